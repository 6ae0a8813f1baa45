// The animation systems: fades, clocks, and the blended pose written into
// the targets' transforms.

#include <algorithm>
#include <unordered_map>

#include "tw/engine/anim/animation.hpp"
#include "tw/engine/app/app.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/time/time.hpp"

namespace tw::engine {
namespace {

void advance_animation_transitions(Query<AnimationTransitions, AnimationPlayer> players, Res<Time> time) {
  float dt = time->delta_seconds();
  for (auto [transitions, player] : players) {
    // Every player with transitions gets its weights rewritten each frame, not only while it fades: a step
    // after this one may zero them for a frame (to skip that frame's pose), and they must come back.
    if (transitions->transitions.empty() && transition_weights_hold(*transitions, *player)) continue;
    advance_transitions(transitions.write(), player.write(), dt);
  }
}

void advance_animations(Query<AnimationPlayer, const AnimationGraphHandle> players, Res<Time> time,
                        Res<Assets<AnimationGraph>> graphs, Res<Assets<AnimationClip>> clips) {
  float dt = time->delta_seconds();
  for (auto [player, gh] : players) {
    if (player.read().active.empty()) continue;
    const AnimationGraph* g = graphs->get(gh.graph);
    if (!g) continue;
    advance_player(player.write(), dt, *g, *clips);
  }
}

// Running weighted blend of one property (each new value is mixed in by its
// share of the weight so far, so the result is the weighted mean).
struct Blend {
  Vec3 translation{};
  float wt = 0.0f;
  Quat rotation{};
  float wr = 0.0f;
  Vec3 scale{};
  float ws = 0.0f;
};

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
      b.rotation = b.wr == w ? q.normalize() : b.rotation.nlerp(q, w / b.wr);
      break;
    }
  }
}

void evaluate_animations(Query<Entity, const AnimationPlayer, Option<const AnimationGraphHandle>> players,
                         Query<Entity, const AnimationTarget> targets, Query<Transform> transforms,
                         Option<Res<Assets<AnimationGraph>>> graph_store,
                         Option<Res<Assets<AnimationClip>>> clip_store) {
  const Assets<AnimationGraph>* graphs = graph_store.get();
  const Assets<AnimationClip>* clips = clip_store.get();
  if (!graphs || !clips || players.is_empty()) return;
  // Bones of each player by target id.
  std::unordered_map<std::uint64_t, std::unordered_map<std::uint64_t, Entity>> bones;
  targets.for_each([&](Entity e, const AnimationTarget& t) { bones[t.player.to_bits()].emplace(t.id.value, e); });
  if (bones.empty()) return;
  std::unordered_map<std::uint64_t, Blend> blends;
  players.for_each([&](Entity pe, const AnimationPlayer& player, const AnimationGraphHandle* gh) {
    const AnimationGraph* graph = gh ? graphs->get(gh->graph) : nullptr;
    auto bit = bones.find(pe.to_bits());
    if (!graph || bit == bones.end() || player.active.empty()) return;
    blends.clear();
    for (const auto& [node, a] : player.active) {
      if (node >= graph->nodes.size() || !graph->nodes[node].clip) continue;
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
      Entity e{static_cast<std::uint32_t>(bits & 0xffffffffu), static_cast<std::uint32_t>(bits >> 32)};
      auto t = transforms.get(e);
      if (!t) continue;
      Transform& pose = t->write();
      if (b.wt > 0.0f) pose.translation = b.translation;
      if (b.wr > 0.0f) pose.rotation = b.rotation.normalize();
      if (b.ws > 0.0f) pose.scale = b.scale;
    }
  });
}

}  // namespace

void AnimationPlugin::build(App& app) const {
  app.init_resource<Assets<AnimationClip>>();
  app.init_resource<Assets<AnimationGraph>>();
  app.add_systems(PostUpdate, sys<advance_animation_transitions>.in_set(sets::AnimationTransitions));
  app.add_systems(PostUpdate, chain(sys<advance_animations>, sys<evaluate_animations>).in_set(sets::Animation));
}

}  // namespace tw::engine
