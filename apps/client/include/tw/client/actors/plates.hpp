#pragma once
// Name plates over nearby actors and floating combat texts: interface nodes
// placed each frame by projecting a world point through the 3D camera.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "tw/client/core/app_resources.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/ui/skin/skin.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/math/transform.hpp"
#include "tw/engine/render/camera.hpp"
#include "tw/engine/render/visibility.hpp"
#include "tw/engine/ui/computed.hpp"
#include "tw/engine/ui/image_node.hpp"
#include "tw/engine/ui/look.hpp"
#include "tw/engine/ui/node.hpp"
#include "tw/engine/ui/text.hpp"

namespace tw::client {

struct Plate {
  std::uint64_t id = 0;
};
struct PlateText {};
struct FloatText {
  double start = 0.0;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

struct PlateMap {
  std::unordered_map<std::uint64_t, engine::Entity> plates;
};

// Whether the entry shows a plate, by kind and horizontal distance from the own hero.
bool wants_plate(const GameState& gs, protocol::EntityId id, const EntityEntry& entry);
// Height of the label anchor above the ground.
float plate_anchor_height(const protocol::EntityInfo& info);
struct PlateLook {
  std::string label;
  engine::Color colour;
  engine::Color background;
};
PlateLook plate_look(const EntityEntry& entry, std::uint8_t own_level);
float plate_font_size(float camera_distance);
// Alpha of a floating text t seconds after its start.
float float_text_alpha(float t);

struct PlateCamera {
  const engine::Camera* camera = nullptr;
  const engine::GlobalTransform* transform = nullptr;
  const engine::PerspectiveProjection* projection = nullptr;
};

using PlateCameraQuery =
    engine::Query<const engine::Camera, const engine::GlobalTransform,
                  engine::Option<const engine::PerspectiveProjection>, engine::With<engine::Camera3d>>;
using PlateQuery = engine::Query<engine::Entity, const Plate, engine::ui::Node, engine::Visibility,
                                 engine::Option<const engine::Children>, engine::Option<const engine::ui::ComputedNode>,
                                 engine::ui::ImageNode, engine::Without<FloatText>>;
using PlateTextQuery = engine::Query<engine::ui::Text, engine::With<PlateText>, engine::Without<FloatText>>;
using FloatTextQuery = engine::Query<engine::Entity, const FloatText, engine::ui::Node, engine::ui::Text,
                                     engine::Without<Plate>, engine::Without<PlateText>>;

// Runs, in order: camera, plate set, removal, creation, plate update,
// floating-text creation, floating-text update.
void update_plates(engine::Commands commands, engine::Res<GameState> game,
                   engine::EventReader<FloatTextRequest> new_texts, engine::Option<engine::Res<WorldHandle>> world,
                   engine::Option<engine::Res<ui::SkinTextures>> skin,
                   PlateCameraQuery cameras, PlateQuery plates, PlateTextQuery plate_texts, FloatTextQuery float_texts,
                   engine::Local<PlateMap> map);

}  // namespace tw::client
