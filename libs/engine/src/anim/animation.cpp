/*
 * Moves animation players forward in time and writes their blended pose into the Transform of the
 * target entities. Each run in PostUpdate lowers the weights of fading animations, moves the seek
 * time of running ones, then samples their curves at that time and mixes the values by weight. The
 * shared state is AnimationPlayer::active: fades write weights and stop nodes there, advancing
 * writes times, and evaluation reads both. Evaluation has to follow advancing, or the pose would
 * lag behind the seek times. Graphs and clips not found in their Assets are skipped.
 */
#include "tw/engine/anim/animation.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "tw/engine/app/app.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/time/time.hpp"

namespace tw::engine {

AnimationTargetId AnimationTargetId::from_names(std::span<const std::string> names) {
  // FNV-1a over the names, each followed by a separator no name contains.
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const std::string& n : names) {
    for (unsigned char c : n) {
      h ^= c;
      h *= 0x100000001b3ull;
    }
    // Without the separator, the names "ab", "c" and "a", "bc" would feed the same bytes and share
    // one id.
    h ^= 0xffu;
    h *= 0x100000001b3ull;
  }
  return AnimationTargetId{h};
}

Vec4 AnimationCurve::sample(float t) const {
  if (times.empty() || values.empty()) return Vec4{};
  std::size_t n = std::min(times.size(), values.size());
  // Written as a negated comparison so that a NaN time also ends here, at the first key, instead
  // of reaching the search.
  if (!(t > times[0])) return values[0];
  if (t >= times[n - 1]) return values[n - 1];
  // With times 0, 1, 3 and t = 2 the search stops at 3, so i is 2 and f is (2 - 1) / 2 = 0.5. The
  // two clamps above keep i between 1 and n - 1.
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
  return a + (b - a) * f;
}

void AnimationClip::add_curve(AnimationCurve c) {
  // Reads the last key as the latest one, so the keys must be in ascending time order. A shorter
  // curve leaves the duration as it is.
  if (!c.times.empty()) duration = std::max(duration, c.times.back());
  curves.push_back(std::move(c));
}

AnimationNodeIndex AnimationGraph::add_clip(Handle<AnimationClip> clip, float weight, AnimationNodeIndex parent) {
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
  for (const auto& c : clips) indices.push_back(g.add_clip(c, 1.0f, g.root));
  return {std::move(g), std::move(indices)};
}

// Multiplies the node's own weight with those of its ancestors: 0.5 under a parent of 0.5 and a
// root of 1 gives 0.25. An index outside the graph gives 1. The guard ends the walk if the parent
// links form a loop.
float AnimationGraph::effective_weight(AnimationNodeIndex node) const {
  float w = 1.0f;
  std::size_t guard = 0;
  for (std::optional<AnimationNodeIndex> n = node; n && *n < nodes.size() && guard <= nodes.size();
       n = nodes[*n].parent, ++guard) {
    w *= nodes[*n].weight;
  }
  return w;
}

// Starts over even when the node is already running: time, weight and the other settings return to
// their defaults.
ActiveAnimation& AnimationPlayer::start(AnimationNodeIndex node) {
  ActiveAnimation& a = active[node];
  a = ActiveAnimation{};
  return a;
}

// Unlike start, keeps the progress of a node that is already active; an inactive one is added with
// defaults.
ActiveAnimation& AnimationPlayer::play(AnimationNodeIndex node) { return active[node]; }

ActiveAnimation* AnimationPlayer::animation(AnimationNodeIndex node) {
  auto it = active.find(node);
  return it == active.end() ? nullptr : &it->second;
}

const ActiveAnimation* AnimationPlayer::animation(AnimationNodeIndex node) const {
  auto it = active.find(node);
  return it == active.end() ? nullptr : &it->second;
}

// Also true when nothing is active. advance_player never sets the flag on an animation that
// repeats forever.
bool AnimationPlayer::all_finished() const {
  return std::all_of(active.begin(), active.end(), [](const auto& kv) { return kv.second.finished; });
}

ActiveAnimation& AnimationTransitions::play(AnimationPlayer& player, AnimationNodeIndex node, float fade_seconds) {
  if (main_animation && *main_animation != node) {
    if (const ActiveAnimation* old = player.animation(*main_animation)) {
      if (fade_seconds > 0.0f) {
        // The rate is that of a fade from full weight, so an animation at weight 0.5 with a fade
        // of 0.2 s loses 5 per second and is gone after 0.1 s.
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

// Takes dt off each fade, copies what is left to the player, then stops the nodes whose fade has
// run out. Stopping comes last, so the list and the player drop a node in the same call.
void advance_transitions(AnimationTransitions& transitions, AnimationPlayer& player, float dt) {
  for (auto& t : transitions.transitions) {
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
    // Counts on after a single run has finished, whereas seek_time stays at the end it reached.
    a.elapsed += step;
    float d = clip->duration;
    if (a.repeat_mode == RepeatAnimation::Forever) {
      a.seek_time += step;
      if (d > 0.0f) {
        // One step may cover several rounds: with d = 2, a seek time of 1.5 and a step of 5 give
        // 6.5, which wraps to 0.5 and counts three completions. The test for d > 0 matters, since
        // subtracting zero would never end the loop.
        while (a.seek_time >= d) {
          a.seek_time -= d;
          ++a.completions;
        }
        while (a.seek_time < 0.0f) a.seek_time += d;
      } else {
        a.seek_time = 0.0f;
      }
    } else if (!a.finished) {
      a.seek_time += step;
      // A finished animation stays active at the clip's end, so evaluation goes on holding its
      // last pose.
      if (a.seek_time >= d) {
        a.seek_time = d;
        a.finished = true;
        ++a.completions;
      } else if (a.seek_time < 0.0f) {
        // Playing backwards ends at the start of the clip and is not counted as a completion.
        a.seek_time = 0.0f;
        a.finished = true;
      }
    }
  }
}

namespace {

void advance_animation_transitions(Query<AnimationTransitions, AnimationPlayer> players, Res<Time> time) {
  float dt = time->delta_seconds();
  for (auto [transitions, player] : players) {
    if (transitions.read().transitions.empty()) continue;
    advance_transitions(*transitions, *player, dt);
  }
}

void advance_animations(Query<AnimationPlayer, const AnimationGraphHandle> players, Res<Time> time,
                        Res<Assets<AnimationGraph>> graphs, Res<Assets<AnimationClip>> clips) {
  float dt = time->delta_seconds();
  for (auto [player, gh] : players) {
    if (player.read().active.empty()) continue;
    const AnimationGraph* g = graphs->get(gh.graph);
    if (!g) continue;
    advance_player(*player, dt, *g, *clips);
  }
}

// Running weighted blend of one property (each new value is mixed in by its
// share of the weight so far, so the result is the weighted mean).
struct Blend {
  // Each property has its own weight sum; a sum of zero means that no curve drove it.
  Vec3 translation{};
  float wt = 0.0f;
  Quat rotation{};
  float wr = 0.0f;
  Vec3 scale{};
  float ws = 0.0f;
};

// The weight must be above zero, or the first division would be 0 / 0. Values of weight 1 and then
// 3 mix by 3 / 4, leaving a quarter of the first.
void blend_into(Blend& b, AnimatedProperty p, Vec4 v, float w) {
  switch (p) {
    case AnimatedProperty::Translation:
      b.wt += w;
      b.translation = lerp(b.translation, v.xyz(), w / b.wt);
      break;
    case AnimatedProperty::Scale:
      b.ws += w;
      b.scale = lerp(b.scale, v.xyz(), w / b.ws);
      break;
    case AnimatedProperty::Rotation: {
      Quat q{v.x, v.y, v.z, v.w};
      b.wr += w;
      // The sum equals w on the first rotation, which is taken as it is rather than mixed with the
      // initial value.
      b.rotation = b.wr == w ? q.normalize() : b.rotation.nlerp(q, w / b.wr);
      break;
    }
  }
}

void evaluate_animations(World& world) {
  auto* players = world.storage<AnimationPlayer>();
  auto* targets = world.storage<AnimationTarget>();
  const auto* graphs = world.get_resource<Assets<AnimationGraph>>();
  const auto* clips = world.get_resource<Assets<AnimationClip>>();
  if (!players || !targets || !graphs || !clips || players->size() == 0) return;
  // Bones of each player by target id.
  std::unordered_map<std::uint64_t, std::unordered_map<std::uint64_t, Entity>> bones;
  for (std::size_t i = 0; i < targets->size(); ++i) {
    const AnimationTarget& t = targets->value_at(i);
    // If two targets of one player share an id, emplace keeps the first and the second gets no
    // animation.
    bones[t.player.to_bits()].emplace(t.id.value, targets->entities()[i]);
  }
  std::unordered_map<std::uint64_t, Blend> blends;
  for (std::size_t i = 0; i < players->size(); ++i) {
    Entity pe = players->entities()[i];
    const AnimationPlayer& player = players->value_at(i);
    const auto* gh = world.get<AnimationGraphHandle>(pe);
    const AnimationGraph* graph = gh ? graphs->get(gh->graph) : nullptr;
    auto bit = bones.find(pe.to_bits());
    if (!graph || bit == bones.end() || player.active.empty()) continue;
    blends.clear();
    for (const auto& [node, a] : player.active) {
      if (node >= graph->nodes.size() || !graph->nodes[node].clip) continue;
      // Zero, negative and NaN weights are dropped here, which blend_into relies on.
      float w = a.weight * graph->effective_weight(node);
      if (!(w > 0.0f)) continue;
      const AnimationClip* clip = clips->get(*graph->nodes[node].clip);
      if (!clip) continue;
      for (const AnimationCurve& c : clip->curves) {
        auto bone = bit->second.find(c.target.value);
        if (bone == bit->second.end()) continue;
        blend_into(blends[bone->second.to_bits()], c.property, c.sample(a.seek_time), w);
      }
    }
    for (const auto& [bits, b] : blends) {
      // Unpacks the key made by to_bits, low half first; the two layouts must stay in step.
      Entity e{static_cast<std::uint32_t>(bits & 0xffffffffu), static_cast<std::uint32_t>(bits >> 32)};
      auto* ts = world.storage<Transform>();
      Transform* t = ts ? ts->get(e) : nullptr;
      if (!t) continue;
      // Properties without a contribution keep the value they have, so a clip with rotations alone
      // leaves translation and scale untouched.
      if (b.wt > 0.0f) t->translation = b.translation;
      if (b.wr > 0.0f) t->rotation = b.rotation.normalize();
      if (b.ws > 0.0f) t->scale = b.scale;
      // The write went through the raw storage, so the change is stamped by hand for systems that
      // look for changed Transforms.
      if (auto* ticks = ts->ticks(e)) ticks->changed = world.change_tick();
    }
  }
}

}  // namespace

void AnimationPlugin::build(App& app) const {
  app.init_resource<Assets<AnimationClip>>();
  app.init_resource<Assets<AnimationGraph>>();
  app.add_systems(PostUpdate, sys<advance_animation_transitions>.in_set(sets::AnimationTransitions));
  // The chain makes the pose use the seek times of this same run.
  app.add_systems(PostUpdate, chain(sys<advance_animations>, sys<evaluate_animations>).in_set(sets::Animation));
}

}  // namespace tw::engine
