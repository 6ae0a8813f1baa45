/*
 * Works out animation state from plain data, with no world or systems involved. A clip's curves
 * are sampled by time, a graph turns its parent links into effective weights, and a player keeps
 * time and weight for each active node. AnimationTransitions::play moves the former main animation
 * to a list of fades; advance_transitions turns that list into player weights, and advance_player
 * moves the seek times. The transitions name nodes by index and look them up in the player on use,
 * so a node that is no longer active does no harm to a fade.
 */
#include <algorithm>
#include <cmath>

#include "tw/engine/anim/animation.hpp"

namespace tw::engine {

AnimationTargetId AnimationTargetId::from_names(std::span<const std::string> names) {
  // FNV-1a over the names, each followed by a separator no name contains.
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const std::string& n : names) {
    for (char ch : n) {
      h ^= static_cast<unsigned char>(ch);
      h *= 0x100000001b3ull;
    }
    // Marks the end of a name, so where one name stops and the next begins changes the id. An
    // empty list yields the starting value.
    h ^= 0xffu;
    h *= 0x100000001b3ull;
  }
  return AnimationTargetId{h};
}

Vec4 AnimationCurve::sample(float t) const {
  if (times.empty() || values.empty()) return Vec4{};
  std::size_t n = std::min(times.size(), values.size());
  if (!(t > times[0])) return values[0];
  if (t >= times[n - 1]) return values[n - 1];
  // Searching for the first key after t means that, of several keys at the same time, the last one
  // is used as the left end.
  auto it = std::upper_bound(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(n), t);
  auto i = static_cast<std::size_t>(it - times.begin());  // times[i-1] <= t < times[i]
  const Vec4& a = values[i - 1];
  const Vec4& b = values[i];
  if (interpolation == Interpolation::Step) return a;
  float span = times[i] - times[i - 1];
  float f = span > 0.0f ? (t - times[i - 1]) / span : 0.0f;
  if (property == AnimatedProperty::Rotation) {
    Quat q = Quat{a.x, a.y, a.z, a.w}.slerp(Quat{b.x, b.y, b.z, b.w}, f);
    return Vec4{q.x, q.y, q.z, q.w};
  }
  // For keys at 0 and 1 with values 0 and 8, t = 0.25 gives 2.
  return a + (b - a) * f;
}

void AnimationClip::add_curve(AnimationCurve c) {
  if (!c.times.empty()) duration = std::max(duration, c.times.back());
  curves.push_back(std::move(c));
}

AnimationNodeIndex AnimationGraph::add_clip(Handle<AnimationClip> clip, float weight, AnimationNodeIndex parent) {
  // Taken before the push, when the size equals the index the new node will get.
  auto index = static_cast<AnimationNodeIndex>(nodes.size());
  Node n;
  n.clip = clip;
  n.weight = weight;
  n.parent = parent;
  nodes.push_back(n);
  if (parent < nodes.size()) nodes[parent].children.push_back(index);
  return index;
}

std::pair<AnimationGraph, std::vector<AnimationNodeIndex>> AnimationGraph::from_clips(
    const std::vector<Handle<AnimationClip>>& clips) {
  AnimationGraph g;
  std::vector<AnimationNodeIndex> indices;
  // The indices come out in the order of the clips, so indices[i] plays clips[i]. All are children
  // of the root at weight 1.
  for (const auto& c : clips) indices.push_back(g.add_clip(c, 1.0f, g.root));
  return {std::move(g), std::move(indices)};
}

float AnimationGraph::effective_weight(AnimationNodeIndex node) const {
  float w = 1.0f;
  std::size_t guard = 0;
  // The count of steps is bounded because a loop in the parent links would otherwise never end.
  for (std::optional<AnimationNodeIndex> n = node; n && *n < nodes.size() && guard <= nodes.size();
       n = nodes[*n].parent, ++guard) {
    w *= nodes[*n].weight;
  }
  return w;
}

ActiveAnimation& AnimationPlayer::start(AnimationNodeIndex node) {
  ActiveAnimation& a = active[node];
  a = ActiveAnimation{};
  return a;
}

ActiveAnimation& AnimationPlayer::play(AnimationNodeIndex node) { return active[node]; }

ActiveAnimation* AnimationPlayer::animation(AnimationNodeIndex node) {
  auto it = active.find(node);
  return it == active.end() ? nullptr : &it->second;
}

const ActiveAnimation* AnimationPlayer::animation(AnimationNodeIndex node) const {
  auto it = active.find(node);
  return it == active.end() ? nullptr : &it->second;
}

bool AnimationPlayer::all_finished() const {
  return std::all_of(active.begin(), active.end(), [](const auto& kv) { return kv.second.finished; });
}

// Playing the current main animation again restarts it without a fade. With a fade time of zero or
// less the old one is stopped at once.
ActiveAnimation& AnimationTransitions::play(AnimationPlayer& player, AnimationNodeIndex node, float fade_seconds) {
  if (main_animation && *main_animation != node) {
    if (const ActiveAnimation* old = player.animation(*main_animation)) {
      if (fade_seconds > 0.0f) {
        // Starts from the weight the old animation has now, so interrupting a fade causes no jump.
        transitions.push_back(Transition{*main_animation, old->weight, 1.0f / fade_seconds});
      } else {
        player.stop(*main_animation);
      }
    }
  }
  // The node comes back from a fade: it is the main animation again.
  std::erase_if(transitions, [&](const Transition& t) { return t.node == node; });
  main_animation = node;
  return player.start(node);
}

bool transition_weights_hold(const AnimationTransitions& transitions, const AnimationPlayer& player) {
  if (transitions.main_animation) {
    const ActiveAnimation* main = player.animation(*transitions.main_animation);
    if (main && main->weight != 1.0f) return false;
  }
  for (const auto& t : transitions.transitions) {
    const ActiveAnimation* a = player.animation(t.node);
    if (a && a->weight != std::max(t.current_weight, 0.0f)) return false;
  }
  return true;
}

void advance_transitions(AnimationTransitions& transitions, AnimationPlayer& player, float dt) {
  // The main animation plays at full weight; the fading ones at what is left of their fade.
  if (transitions.main_animation) {
    // Set before the fades, and play keeps the main node out of their list, so no fade lowers it
    // again.
    if (ActiveAnimation* main = player.animation(*transitions.main_animation)) main->weight = 1.0f;
  }
  for (auto& t : transitions.transitions) {
    // A fade of 0.2 s declines by 5 per second, so a step of 0.05 s takes a weight of 1 to 0.75.
    t.current_weight -= t.decline_per_second * dt;
    if (ActiveAnimation* a = player.animation(t.node)) a->weight = std::max(t.current_weight, 0.0f);
  }
  std::erase_if(transitions.transitions, [&](const AnimationTransitions::Transition& t) {
    // A small remainder is rounding of the steps that add up to the fade.
    if (t.current_weight > 1e-5f) return false;
    player.stop(t.node);
    return true;
  });
}

void advance_player(AnimationPlayer& player, float dt, const AnimationGraph& graph,
                    const Assets<AnimationClip>& clips) {
  for (auto& [node, a] : player.active) {
    if (a.paused || node >= graph.nodes.size() || !graph.nodes[node].clip) continue;
    const AnimationClip* clip = clips.get(*graph.nodes[node].clip);
    if (!clip) continue;  // still loading: it starts once it arrives
    float step = dt * a.speed;
    a.elapsed += step;
    float d = clip->duration;
    // Only this mode wraps around; the other branch runs once and then holds the end it reached.
    if (a.repeat_mode == RepeatAnimation::Forever) {
      a.seek_time += step;
      if (d > 0.0f) {
        while (a.seek_time >= d) {
          a.seek_time -= d;
          ++a.completions;
        }
        while (a.seek_time < 0.0f) a.seek_time += d;
      } else {
        // A clip without length has nothing to wrap around, so it stays at its start.
        a.seek_time = 0.0f;
      }
    } else if (!a.finished) {
      a.seek_time += step;
      if (a.seek_time >= d) {
        // Clamped to the end so that sampling gives the last pose, however far the step went past
        // it.
        a.seek_time = d;
        a.finished = true;
        ++a.completions;
      } else if (a.seek_time < 0.0f) {
        a.seek_time = 0.0f;
        a.finished = true;
      }
    }
  }
}

}  // namespace tw::engine
