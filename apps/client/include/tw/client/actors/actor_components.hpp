#pragma once
// The records of the actors: the shared meshes and materials, which entity
// of the game shows through which root, and the components on roots, rings,
// pillars and model scenes.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tw/client/models/model_choice.hpp"
#include "tw/client/models/model_tables.hpp"
#include "tw/engine/assets/handle.hpp"
#include "tw/engine/ecs/entity.hpp"
#include "tw/engine/render/material.hpp"
#include "tw/engine/render/mesh.hpp"

namespace tw::client {

struct ActorAssets {
  engine::Handle<engine::Mesh> capsule;
  engine::Handle<engine::Mesh> sphere;
  engine::Handle<engine::Mesh> cube;
  engine::Handle<engine::Mesh> cone;
  engine::Handle<engine::Mesh> pillar;
  engine::Handle<engine::StandardMaterial> glow;
  engine::Handle<engine::StandardMaterial> wood;
  std::unordered_map<std::string, engine::Handle<engine::StandardMaterial>> named;
};

// Game entity id → the actor root that shows it.
struct ActorVisuals {
  std::unordered_map<std::uint64_t, engine::Entity> roots;
};

struct Visual {
  std::uint64_t id = 0;
};
// sRGB multiplier for every material under the root; channels may exceed 1.
struct Tint {
  std::array<float, 4> rgba{1.0f, 1.0f, 1.0f, 1.0f};
};
struct HeroWeapons {
  std::span<const HeroWeapon> weapons;
};
struct Pillar {};
struct TargetRing {};
struct EngagedRing {
  engine::Handle<engine::StandardMaterial> material;
};
// Gear node names that stay visible on a model root.
struct Gear {
  std::vector<std::string> names;
};
// On each attached hero weapon scene.
struct HeroWeapon3d {};

// How a chosen clip plays.
enum class ClipPlay : std::uint8_t { Loop, Once, Lie, Still, Fit, Swing };

struct ClipPick {
  ClipPlay play = ClipPlay::Loop;
  float seconds = 0.0f;  // Fit only
  std::string_view clip;
  friend bool operator==(const ClipPick&, const ClipPick&) = default;
};

// Animation state of a model root.
struct Animated {
  std::optional<float> swing_interval;
  double last_swing = 0.0;
  std::optional<ClipPick> current;
  std::string model;
  std::optional<engine::Entity> player;
  ModelFamily family;
};

}  // namespace tw::client
