#pragma once
// Animation: clips of keyframed translation, rotation and scale curves;
// a graph of clip nodes under a root (each node with a weight); a player per
// animated root that plays nodes with a weight, a speed (0 allowed: the pose
// holds), seeking and repeating once (the last pose holds) or forever; and
// AnimationTransitions for linear cross-fades. Bones are found through
// AnimationTarget (an id made from the chain of names below the player's
// entity). Clip nodes of weight 0 are skipped; a bone with no curve in any
// playing clip keeps its pose.
//
// Systems (PostUpdate): advance_animation_transitions in
// sets::AnimationTransitions; advance_animations then evaluate_animations in
// sets::Animation. A game step between the two sets (which actors animate
// this frame) may pause players, change their speed, or zero the weights of
// players with transitions for one frame (the next transition step restores them).

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tw/engine/assets/assets.hpp"
#include "tw/engine/ecs/entity.hpp"
#include "tw/engine/math/transform.hpp"

namespace tw::engine {

class App;

struct AnimationTargetId {
  std::uint64_t value = 0;
  // From the names of the chain of entities, the player's own first.
  static AnimationTargetId from_names(std::span<const std::string> names);
  friend bool operator==(AnimationTargetId, AnimationTargetId) = default;
  friend bool operator<(AnimationTargetId a, AnimationTargetId b) { return a.value < b.value; }
};

enum class AnimatedProperty : std::uint8_t { Translation, Rotation, Scale };
enum class Interpolation : std::uint8_t { Step, Linear };

struct AnimationCurve {
  AnimationTargetId target;
  AnimatedProperty property = AnimatedProperty::Translation;
  Interpolation interpolation = Interpolation::Linear;
  std::vector<float> times;  // ascending
  std::vector<Vec4> values;  // xyz (translation, scale) or a quaternion
  // The value at time t (held before the first and after the last key).
  Vec4 sample(float t) const;
};

struct AnimationClip {
  float duration = 0.0f;
  std::vector<AnimationCurve> curves;
  void add_curve(AnimationCurve c);
};

using AnimationNodeIndex = std::uint32_t;

struct AnimationGraph {
  struct Node {
    std::optional<Handle<AnimationClip>> clip;  // none for the root and blend nodes
    float weight = 1.0f;
    std::vector<AnimationNodeIndex> children;
    std::optional<AnimationNodeIndex> parent;
  };
  std::vector<Node> nodes{Node{}};
  AnimationNodeIndex root = 0;

  AnimationNodeIndex add_clip(Handle<AnimationClip> clip, float weight, AnimationNodeIndex parent);
  // The graph of clips under the root, each of weight 1, and their node indices in order.
  static std::pair<AnimationGraph, std::vector<AnimationNodeIndex>> from_clips(
      const std::vector<Handle<AnimationClip>>& clips);
  // The node's weight times its ancestors'.
  float effective_weight(AnimationNodeIndex node) const;
};

struct AnimationGraphHandle {
  Handle<AnimationGraph> graph;
};

enum class RepeatAnimation : std::uint8_t { Never, Forever };

struct ActiveAnimation {
  float weight = 1.0f;
  float speed = 1.0f;
  RepeatAnimation repeat_mode = RepeatAnimation::Never;
  float seek_time = 0.0f;  // position in the clip, seconds
  float elapsed = 0.0f;    // playing time, seconds
  bool paused = false;
  std::uint32_t completions = 0;
  bool finished = false;  // a clip played once reached its end (its last pose holds)

  ActiveAnimation& set_weight(float w) {
    weight = w;
    return *this;
  }
  ActiveAnimation& set_speed(float s) {
    speed = s;
    return *this;
  }
  ActiveAnimation& repeat() {
    repeat_mode = RepeatAnimation::Forever;
    return *this;
  }
  ActiveAnimation& set_repeat(RepeatAnimation r) {
    repeat_mode = r;
    return *this;
  }
  ActiveAnimation& seek_to(float t) {
    seek_time = t;
    finished = false;
    return *this;
  }
  ActiveAnimation& pause() {
    paused = true;
    return *this;
  }
  ActiveAnimation& resume() {
    paused = false;
    return *this;
  }
  bool is_finished() const { return finished; }
};

struct AnimationPlayer {
  std::map<AnimationNodeIndex, ActiveAnimation> active;

  // Starts the node from its beginning (restarting it if it plays).
  ActiveAnimation& start(AnimationNodeIndex node);
  // Plays the node, keeping its position when it already plays.
  ActiveAnimation& play(AnimationNodeIndex node);
  void stop(AnimationNodeIndex node) { active.erase(node); }
  void stop_all() { active.clear(); }
  bool is_playing_animation(AnimationNodeIndex node) const { return active.count(node) != 0; }
  ActiveAnimation* animation(AnimationNodeIndex node);
  const ActiveAnimation* animation(AnimationNodeIndex node) const;
  bool all_finished() const;
};

// Cross-fades: play() starts the new node at full weight and fades every
// node that was playing down to 0 over the given time, then stops it.
struct AnimationTransitions {
  struct Transition {
    AnimationNodeIndex node = 0;
    float current_weight = 1.0f;
    float decline_per_second = 0.0f;
  };
  std::optional<AnimationNodeIndex> main_animation;
  std::vector<Transition> transitions;

  ActiveAnimation& play(AnimationPlayer& player, AnimationNodeIndex node, float fade_seconds);
};

// On each animated entity: which curve id drives it and which player plays it.
struct AnimationTarget {
  AnimationTargetId id;
  Entity player;
};

// Advances the fades by `dt` seconds and rewrites the weights they govern: the main animation at 1, each fading
// node at its fade's weight (the system calls this for every entity whose weights differ or that fades).
void advance_transitions(AnimationTransitions& transitions, AnimationPlayer& player, float dt);
// Whether the player's weights already are what the transitions give them (nothing to rewrite).
bool transition_weights_hold(const AnimationTransitions& transitions, const AnimationPlayer& player);
// Advances every active animation by `dt` × its speed; `duration_of` gives a node's clip length.
void advance_player(AnimationPlayer& player, float dt, const AnimationGraph& graph, const Assets<AnimationClip>& clips);

struct AnimationPlugin {
  void build(App& app) const;
};

}  // namespace tw::engine
