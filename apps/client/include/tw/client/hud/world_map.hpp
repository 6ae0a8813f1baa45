#pragma once
// The world map window: the header the window framework builds (title,
// footer buttons, the viewport), the view that survives between openings,
// the rule that turns world metres into viewport pixels, the input (wheel
// zoom, drag, arrow keys, Home), and the one system that keeps the marks in
// place every frame.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "tw/client/core/app_resources.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/game/input_focus.hpp"
#include "tw/client/hud/map_image_store.hpp"
#include "tw/client/maps/map_raster.hpp"
#include "tw/client/maps/region_marks.hpp"
#include "tw/client/ui/windows/window_records.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ecs/hierarchy.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/input/button_input.hpp"
#include "tw/engine/input/input_events.hpp"
#include "tw/engine/input/key_code.hpp"
#include "tw/engine/math/vec2.hpp"
#include "tw/engine/time/time.hpp"
#include "tw/engine/ui/computed.hpp"
#include "tw/engine/ui/image_node.hpp"
#include "tw/engine/ui/look.hpp"
#include "tw/engine/ui/node.hpp"
#include "tw/engine/ui/text.hpp"
#include "tw/engine/window/window.hpp"

namespace tw::client::hud {

inline constexpr float MAP_VIEWPORT_HEIGHT = 430.0f;
inline constexpr engine::Color MAP_BACKGROUND = engine::Color::srgb_u8(58, 48, 38);
inline constexpr float MAP_PAN_PX_PER_S = 420.0f;
inline constexpr float MAP_HOVER_PX = 19.2f;

// 0 while the map's contents are not built, 1 once they are.
struct MapViewport {
  std::uint8_t built = 0;
};
struct MapFooterText {};
struct MapTooltipText {};

// A region's square in world metres (the same four numbers as the map's bounds).
using Square = maps::MapBounds;
Square region_square(const tw::world::Region& region);

enum class MarkKind : std::uint8_t {
  Raster = 0,
  RegionLabel = 1,
  OwnRegion = 2,
  Veil = 3,
  Mist = 4,
  Poi = 5,
  Me = 6,
  Member = 7,
  FallenPack = 8,
  Pin = 9,
  Tooltip = 10,
  Legend = 11,
};
// What a node under the viewport is, with the payload of its kind.
struct MapMark {
  MarkKind kind = MarkKind::Raster;
  Square square;        // RegionLabel, Veil, Mist
  bool second = false;  // Mist
  std::size_t index = 0;  // Poi
  EntityId member{};      // Member
};

// The view of one frame: viewport size, scale, centre, pointer.
struct MapFrame {
  float w = 0.0f;
  float h = 0.0f;
  float s = 1.0f;
  float cx = 0.0f;
  float cz = 0.0f;
  std::optional<engine::Vec2> pointer;  // viewport pixels, while over the map
  maps::MapBounds bounds;
  engine::Vec2 screen(float x, float z) const { return {w / 2.0f + s * (x - cx), h / 2.0f + s * (z - cz)}; }
};

// "north-east", "south", …; empty for no heading at all.
std::string facing_words(float heading);
std::string map_footer_text(const GameState& gs);

// The input of one frame as the map sees it.
struct MapInput {
  float wheel = 0.0f;
  bool left_pressed = false;  // began this frame
  bool left_held = false;
  engine::Vec2 motion;
  bool left = false, right = false, up = false, down = false;
  bool home = false;  // began this frame
  bool chat_focus = false;
  float dt = 0.0f;
};
struct MapViewState {
  std::uint8_t zoom = 0;
  float cx = 0.0f;
  float cz = 0.0f;
  bool dragging = false;
};
// Applies the wheel, the drag, the arrow keys and Home; the centre comes back clamped.
MapViewState step_map_view(MapViewState view, const MapInput& in, std::optional<engine::Vec2> pointer, float w,
                           float h, const maps::MapBounds& bounds, P2 own);

// The place of interest within reach of the pointer, nearest first, earlier on a tie.
std::optional<std::size_t> hover_pick(const MapFrame& view, std::span<const maps::MapPoi> pois);

// Where a region's label goes: its centre x, its top and its maximum width.
struct LabelPlace {
  float x = 0.0f;
  float top = 0.0f;
  float max_width = 0.0f;
};
LabelPlace label_place(const MapFrame& view, const Square& q);
// The offset of a drifting mist layer, in [-tile, 0).
engine::Vec2 mist_offset(bool second, double seconds, float tile);
// The tooltip's top-left for a pointer.
engine::Vec2 tooltip_place(engine::Vec2 pointer, float w, float h);

// The map's footer line, which the window framework puts into the footer of
// a window whose spec asks for it (the header is in hud_windows.hpp).
engine::Entity spawn_map_text(engine::ChildSpawner& spawner);

// The marks: built once per viewport, placed every frame.
void build_map_marks(engine::ChildSpawner& viewport, const GameState& gs, const tw::world::World& world,
                     const MapImages& images, const ui::UiImages* registry, std::span<const maps::MapPoi> pois);

using MarkQuery =
    engine::Query<const MapMark, engine::ui::Node, ui::Visibility, engine::Option<engine::ui::UiTransform>,
                  engine::Option<const engine::ui::ComputedNode>>;
void place_map_marks(MarkQuery& marks, const MapFrame& view, const GameState& gs, const MapImages& images,
                     std::span<const maps::MapPoi> pois, std::optional<Square> own_region, double seconds,
                     std::optional<std::size_t> hovered, engine::Query<engine::ui::Text, engine::With<MapTooltipText>>& tip);

void update_world_map(
    engine::Option<engine::Res<WorldHandle>> world, engine::Res<engine::ButtonInput<engine::KeyCode>> keys,
    engine::Res<engine::ButtonInput<engine::MouseButton>> mouse, engine::Res<engine::AccumulatedMouseScroll> wheel,
    engine::Res<engine::AccumulatedMouseMotion> motion, engine::Res<engine::Time> time,
    engine::Option<engine::Res<ChatFocus>> chat_focus,
    engine::Query<const engine::Window, engine::With<engine::PrimaryWindow>> windows,
    engine::Query<engine::Entity, MapViewport, const engine::ui::ComputedNode, const engine::ui::UiGlobalTransform>
        viewports,
    engine::Option<engine::Res<ui::UiImages>> registry, engine::ResMut<GameState> gs,
    engine::Option<engine::ResMut<MapImages>> images, engine::ResMut<ui::ImageStore> store,
    engine::ResMut<OverMap> over_map,
    engine::Query<engine::ui::Text, engine::With<MapFooterText>, engine::Without<MapTooltipText>> footers,
    engine::Query<engine::ui::Text, engine::With<MapTooltipText>> tooltip_texts, MarkQuery marks,
    engine::Commands commands, engine::Local<bool> was_open);

}  // namespace tw::client::hud
