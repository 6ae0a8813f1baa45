// The world map window: header, view rule, input and the per-frame system.
#include "tw/client/hud/world_map.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "tw/client/hud/hud_texts.hpp"
#include "tw/client/hud/hud_windows.hpp"
#include "tw/client/maps/map_view.hpp"
#include "tw/client/ui/scroll/scroll.hpp"
#include "tw/client/ui/windows/row_builders.hpp"
#include "tw/client/ui/windows/window_places.hpp"
#include "tw/world/queries.hpp"

namespace tw::client::hud {
namespace {

namespace eui = engine::ui;

// Testing the optional first lets this be called when no window is open at all; it is then false.
bool map_open(const GameState& gs) {
  return gs.open_window && std::holds_alternative<open_window::Map>(*gs.open_window);
}

// The pointer in the viewport's logical pixels from its top-left, while it lies on it.
std::optional<engine::Vec2> pointer_on_viewport(std::optional<engine::Vec2> pointer, const eui::ComputedNode& node,
                                                const eui::UiGlobalTransform& transform) {
  // The rectangle test comes first, so a pointer that is outside the window or off the viewport
  // gives no value, which later code reads as "not over the map".
  if (!pointer || !ui::node_rect_contains(node, transform, *pointer)) return std::nullopt;
  // The lower limit keeps the division below from dividing by zero.
  const float inverse = std::max(node.inverse_scale_factor, 0.000001f);
  // The pointer is in logical pixels while the node's size and centre are physical, so the
  // subtraction happens in physical pixels and the result is scaled back. With an inverse factor
  // of 0.5, a pointer at (300, 200) becomes (600, 400); a node of 800 by 600 centred on (600, 500)
  // has its corner at (200, 200), so the answer is (200, 100).
  const engine::Vec2 physical = *pointer / inverse;
  const engine::Vec2 corner = transform.translation() - node.size * 0.5f;
  return (physical - corner) * inverse;
}

}  // namespace

// A region covers 1024 by 1024 world units and its id counts in those steps, also below zero: id
// (1, -2) spans x 1024 to 2048 and z -2048 to -1024.
Square region_square(const tw::world::Region& region) {
  const float x = 1024.0f * static_cast<float>(region.id.x);
  const float z = 1024.0f * static_cast<float>(region.id.z);
  return {x, z, x + 1024.0f, z + 1024.0f};
}

// Heading 0 looks along negative z, which is north, and a quarter turn up looks along negative x,
// which is west. An axis gets its word once its share passes 0.4 of the length, so a heading
// within about 23.6 degrees of an axis gives one word and those between give two, such as
// "north-west" at 45 degrees. The two shares cannot both be that small, so one word at least
// remains.
std::string facing_words(float heading) {
  const float x = -std::sin(heading);
  const float z = -std::cos(heading);
  const float d = std::sqrt(x * x + z * z);
  const std::string_view ns = z < -0.4f * d ? "north" : z > 0.4f * d ? "south" : "";
  const std::string_view ew = x < -0.4f * d ? "west" : x > 0.4f * d ? "east" : "";
  return fmt::format("{}{}{}", ns, !ns.empty() && !ew.empty() ? "-" : "", ew);
}

std::string map_footer_text(const GameState& gs) {
  return fmt::format("You: {:.0f}, {:.0f}   facing {}   players online: {}", gs.own_pos.x, gs.own_pos.z,
                     facing_words(gs.own_yaw), gs.players_online);
}

// Works on its own copy of the view and returns the next one, so the caller decides whether
// anything is stored. The order matters: zoom first, because the pan steps divide by the new
// scale, then drag, arrow keys and Home, and the clamp last so that it covers them all.
MapViewState step_map_view(MapViewState v, const MapInput& in, std::optional<engine::Vec2> p, float w, float h,
                           const maps::MapBounds& bounds, P2 own) {
  float s = maps::map_scale(v.zoom, w, h, bounds);
  if (p && in.wheel != 0.0f) {
    // Only the sign of the wheel counts, so a frame moves the zoom by one step however far the
    // wheel turned. The pointer position goes in as the point to zoom about.
    const maps::MapView z = maps::zoom_map_view(v.zoom, v.cx, v.cz, p->x, p->y, in.wheel > 0.0f ? 1 : -1, w, h, bounds);
    v.zoom = z.level;
    v.cx = z.centre_x;
    v.cz = z.centre_z;
    s = maps::map_scale(v.zoom, w, h, bounds);
  }
  // A drag has to begin over the viewport, but it goes on while the button is held even if the
  // pointer leaves it. A press elsewhere never sets the flag, so moving onto the map with the
  // button down does not pan.
  if (in.left_pressed && p) v.dragging = true;
  if (in.left_held && v.dragging) {
    // The centre moves against the mouse so that the map moves with it. At 0.5 pixels per unit, 30
    // pixels to the right lower the centre's x by 60 units.
    v.cx -= in.motion.x / s;
    v.cz -= in.motion.y / s;
  } else if (!in.left_held) {
    v.dragging = false;
  }
  // The arrow keys pan only with the pointer on the map and the chat unfocused. Opposite keys
  // cancel out, and dividing by the scale keeps the speed on screen equal at every zoom.
  if (p && !in.chat_focus) {
    const float dx = (in.right ? 1.0f : 0.0f) - (in.left ? 1.0f : 0.0f);
    const float dz = (in.down ? 1.0f : 0.0f) - (in.up ? 1.0f : 0.0f);
    v.cx += dx * MAP_PAN_PX_PER_S * in.dt / s;
    v.cz += dz * MAP_PAN_PX_PER_S * in.dt / s;
  }
  // Home works wherever the pointer is. The clamp below still applies, so near the edge of the
  // world the hero may not end up in the middle.
  if (in.home && !in.chat_focus) {
    v.cx = own.x;
    v.cz = own.z;
  }
  const maps::MapCentre c = maps::clamp_map_centre(v.cx, v.cz, s, w, h, bounds);
  v.cx = c.x;
  v.cz = c.z;
  return v;
}

// Distances are measured in screen pixels, so the reach of the pointer does not change with the
// zoom. The nearest place within MAP_HOVER_PX wins, and at equal distance the earlier one stays.
// The result is an index into pois and holds only for that list.
std::optional<std::size_t> hover_pick(const MapFrame& view, std::span<const maps::MapPoi> pois) {
  if (!view.pointer) return std::nullopt;
  std::optional<std::size_t> best;
  float best_d = 0.0f;
  for (std::size_t j = 0; j < pois.size(); ++j) {
    const engine::Vec2 at = view.screen(pois[j].pos.x, pois[j].pos.z);
    const float d = std::hypot(at.x - view.pointer->x, at.y - view.pointer->y);
    if (d > MAP_HOVER_PX) continue;
    if (!best || d < best_d) {
      best = j;
      best_d = d;
    }
  }
  return best;
}

// Gives the label's horizontal centre, its top and its greatest width. For edges at 100 and 400 in
// a 600 wide view, the width is 292 and the centre 250.
LabelPlace label_place(const MapFrame& view, const Square& q) {
  const float l = view.screen(q.min_x, 0.0f).x;
  const float r = view.screen(q.max_x, 0.0f).x;
  const float m = std::max(r - l - 8.0f, 40.0f);
  const float lo = std::max(l, 0.0f);
  const float hi = std::min(r, view.w);
  // The test also guards std::clamp, which needs its lower limit not to exceed the upper one. When
  // too little of the region is visible for the full width, the label takes the middle of the
  // visible part: edges at -200 and 300 give 150.
  const float x = m <= hi - lo ? std::clamp((l + r) / 2.0f, lo + m / 2.0f, hi - m / 2.0f) : (lo + hi) / 2.0f;
  // The label sits 6 pixels under the region's top edge and sticks 6 pixels under the viewport's
  // top while the region scrolls up. The last limit, 40 pixels above the region's lower edge,
  // pushes it out together with its region.
  const float top = std::min(std::max(view.screen(0.0f, q.min_z).y + 6.0f, 6.0f), view.screen(0.0f, q.max_z).y - 40.0f);
  return {x, top, m};
}

// The offset runs between minus one tile and zero, so the layer starts at or before the region's
// corner. With a tile of 256 after 10 seconds, the first layer's x is 90 - 256 = -166, and the
// second's is -140, raised to 116 and then lowered to -140.
engine::Vec2 mist_offset(bool second, double seconds, float tile) {
  const engine::Vec2 speed = second ? engine::Vec2{-14.0f, 6.0f} : engine::Vec2{9.0f, 4.0f};
  auto axis = [&](float v) {
    // The product is taken in double so that the drift stays smooth after a long running time.
    // std::fmod keeps the sign of its first argument, hence the correction for negative speeds.
    double r = std::fmod(static_cast<double>(v) * seconds, static_cast<double>(tile));
    if (r < 0.0) r += tile;
    return static_cast<float>(r) - tile;
  };
  return {axis(speed.x), axis(speed.y)};
}

// The tip stands right of and below the pointer, but its left edge stays 240 pixels short of the
// right border: in an 800 wide view a pointer at x 700 gives 560, not 714.
engine::Vec2 tooltip_place(engine::Vec2 p, float w, float h) {
  return {std::max(std::min(p.x + 14.0f, w - 240.0f), 0.0f), std::min(p.y + 12.0f, h - 24.0f)};
}

engine::Entity spawn_map_text(engine::ChildSpawner& spawner) {
  return spawner.spawn(eui::Node{}, eui::Text::plain("", 13.0f, MUTED), MapFooterText{}).id();
}

void update_world_map(
    engine::Option<engine::Res<WorldHandle>> world, engine::Res<engine::ButtonInput<engine::KeyCode>> keys,
    engine::Res<engine::ButtonInput<engine::MouseButton>> mouse, engine::Res<engine::AccumulatedMouseScroll> wheel,
    engine::Res<engine::AccumulatedMouseMotion> motion, engine::Res<engine::Time> time,
    engine::Option<engine::Res<ChatFocus>> chat_focus,
    engine::Query<const engine::Window, engine::With<engine::PrimaryWindow>> windows,
    engine::Query<engine::Entity, MapViewport, const eui::ComputedNode, const eui::UiGlobalTransform> viewports,
    engine::Option<engine::Res<ui::UiImages>> registry, engine::ResMut<GameState> gs,
    engine::Option<engine::ResMut<MapImages>> images, engine::ResMut<ui::ImageStore> store,
    engine::ResMut<OverMap> over_map,
    engine::Query<eui::Text, engine::With<MapFooterText>, engine::Without<MapTooltipText>> footers,
    engine::Query<eui::Text, engine::With<MapTooltipText>> tooltip_texts, MarkQuery marks, engine::Commands commands,
    engine::Local<bool> was_open) {
  // Cleared before any early return, so a closed or unready map never leaves the flag set from an
  // earlier frame.
  over_map.set_if_changed(OverMap{false});
  if (!map_open(*gs)) {
    // Closing the window in the middle of a drag must end it, or the next opening would start out
    // dragging.
    if (gs->map_dragging) gs.write().map_dragging = false;
    *was_open = false;
    return;
  }
  if (!*was_open) {
    // Each opening starts centred on the own hero.
    *was_open = true;
    gs.write().map_centre.reset();
  }
  if (!world || !images) return;
  const tw::world::World& w = *world.get()->world;
  MapImages& map_images = (*images).write();
  if (upload_map_image(map_images, store.write(), w, gs->region_states)) gs.write().dirty = true;
  // Poi marks keep an index into this list, so the list has to keep the order it had when the
  // marks were built.
  const std::vector<maps::MapPoi> pois = maps::region_marks(w.regions, gs->region_states);

  if (auto footer = footers.begin(); footer != footers.end()) {
    engine::Mut<eui::Text> text = *footer;
    set_text_if_changed(text, map_footer_text(*gs));
  }

  if (viewports.count() != 1) return;
  auto [viewport, state, node, transform] = *viewports.single();
  // The marks are queued through commands and are not there to be placed yet, so this frame ends
  // here. A respawned viewport starts again with built at 0 and gets its own marks.
  if (state->built == 0) {
    state.write().built = 1;
    const ui::UiImages* reg = registry ? registry.get() : nullptr;
    commands.entity(viewport).with_children(
        [&](engine::ChildSpawner& s) { build_map_marks(s, *gs, w, map_images, reg, pois); });
    return;
  }
  const engine::Vec2 size = node.size * node.inverse_scale_factor;
  // Skips frames in which the viewport has no usable size, as before its first layout.
  if (size.x < 10.0f || size.y < 10.0f) return;
  const std::optional<maps::MapBounds> bounds = maps::map_bounds(w);
  if (!bounds) return;

  std::optional<engine::Vec2> pointer;
  if (auto window = windows.single()) pointer = ui::pointer_in(*window);
  const std::optional<engine::Vec2> p = pointer_on_viewport(pointer, node, transform);
  over_map.set_if_changed(OverMap{p.has_value()});

  MapInput in;
  in.wheel = wheel->delta.y;
  in.left_pressed = mouse->just_pressed(engine::MouseButton::left());
  in.left_held = mouse->pressed(engine::MouseButton::left());
  in.motion = motion->delta;
  using engine::KeyCode;
  in.left = keys->pressed(KeyCode::ArrowLeft);
  in.right = keys->pressed(KeyCode::ArrowRight);
  in.up = keys->pressed(KeyCode::ArrowUp);
  in.down = keys->pressed(KeyCode::ArrowDown);
  in.home = keys->just_pressed(KeyCode::Home);
  in.chat_focus = chat_focus && chat_focus->value;
  in.dt = time->delta_seconds();

  const float s0 = maps::map_scale(gs->map_zoom, size.x, size.y, *bounds);
  const P2 centre = gs->map_centre.value_or(gs->own_pos);
  // The stored centre is clamped again before input is applied, because the viewport may have
  // changed size and the hero's own position was never clamped.
  const maps::MapCentre start = maps::clamp_map_centre(centre.x, centre.z, s0, size.x, size.y, *bounds);
  const MapViewState v = step_map_view(MapViewState{gs->map_zoom, start.x, start.z, gs->map_dragging}, in, p, size.x,
                                       size.y, *bounds, gs->own_pos);
  const std::optional<P2> stored = P2{v.cx, v.cz};
  // An idle map leaves GameState unwritten. The first frame after opening has no stored centre, so
  // it writes one; from then on the view stays there and does not follow the walking hero.
  if (gs->map_centre != stored || gs->map_zoom != v.zoom || gs->map_dragging != v.dragging) {
    GameState& g = gs.write();
    g.map_centre = stored;
    g.map_zoom = v.zoom;
    g.map_dragging = v.dragging;
  }

  std::optional<Square> own_region;
  if (const tw::world::Region* r = tw::world::region_containing(w, gs->own_pos.x, gs->own_pos.z)) {
    own_region = region_square(*r);
  }
  // The scale is computed anew because the step above may have changed the zoom.
  MapFrame view{size.x, size.y, maps::map_scale(v.zoom, size.x, size.y, *bounds), v.cx, v.cz, p, *bounds};
  place_map_marks(marks, view, *gs, map_images, pois, own_region, time->elapsed_seconds(), hover_pick(view, pois),
                  tooltip_texts);
}

}  // namespace tw::client::hud

namespace tw::client::ui {

void build_world_map_header(WindowBuilder& b, const GameState& gs) {
  heading(b, "World map");
  b.spec.map_footer = true;
  footer_button(b, "Centre on me (Home)", UiAction{action::MapCentre{}});
  footer_button(b, gs.map_legend ? "Hide legend" : "Legend", UiAction{action::MapLegend{}});
  engine::ui::Node viewport;
  viewport.width = engine::ui::percent(100.0f);
  viewport.height = engine::ui::px(hud::MAP_VIEWPORT_HEIGHT);
  // The raster and the marks can reach far beyond the viewport when zoomed in, so they are cut at
  // its edge.
  viewport.overflow = engine::ui::Overflow::clip();
  // The 0 says that no marks are built yet; update_world_map fills the node on its next run with
  // the map open.
  b.body.spawn(viewport, engine::ui::BackgroundColor{hud::MAP_BACKGROUND}, hud::MapViewport{0});
}

}  // namespace tw::client::ui
