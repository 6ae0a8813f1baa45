/*
 * Draws a small map centred on the player and opens the large map when it is clicked. The first
 * update that finds its resources spawns the nodes, and later ones move them. The map image and
 * the marks slide as the player walks, while the arrow stays in the middle and only turns.
 * Point-of-interest nodes are rebuilt when the region states change, and their index refers to the
 * list kept in MinimapMemory, so nodes and list must be replaced together.
 */
#include "tw/client/hud/minimap.hpp"

#include <algorithm>
#include <variant>

#include "tw/client/hud/hud_nodes.hpp"
#include "tw/client/hud/hud_texts.hpp"
#include "tw/client/maps/map_raster.hpp"
#include "tw/client/maps/minimap_items.hpp"
#include "tw/client/ui/scroll/scroll.hpp"
#include "tw/client/ui/skin/skin.hpp"
#include "tw/client/ui/windows/window_places.hpp"

namespace tw::client::hud {
namespace {

namespace eui = engine::ui;
using engine::ChildSpawner;

constexpr Color MINIMAP_BACKGROUND = Color::srgb_u8(58, 48, 38);
constexpr Color NORTH_RED = Color::srgb_u8(196, 58, 40);
constexpr Color CLOSED_TINT = Color::srgba(0.55f, 0.55f, 0.55f, 0.8f);

// Spawns the root hidden, with a fixed set of children that update_minimap finds again by their
// MiniNode kind and index. The image starts at 1 px and gets its real size once the map bounds are
// known.
void spawn_minimap(engine::Commands& commands, const MapImages& images) {
  eui::Node root = sized(absolute({{}, 80.0f, 10.0f, {}}), eui::px(MINIMAP_SIDE), eui::px(MINIMAP_SIDE));
  root.border = eui::UiRect::all(eui::px(2.0f));
  // The terrain image can be far larger than the square, so whatever lies outside the root has to
  // be cut off.
  root.overflow = eui::Overflow::clip();
  commands
      .spawn(root, eui::BackgroundColor{MINIMAP_BACKGROUND}, eui::BorderColor::all(AMBER),
             eui::BorderRadius::all(14.0f), eui::Interaction::None, ui::Visibility::Hidden, MinimapRoot{})
      .with_children([&](ChildSpawner& m) {
        m.spawn(sized(absolute({0.0f, 0.0f, {}, {}}), eui::px(1.0f), eui::px(1.0f)), picture(images.raster),
                ui::Visibility::Inherited, MiniNode{MiniKind::MapImage, 0});
        // The number of party slots is fixed. Unused slots stay hidden, and members beyond
        // MINIMAP_PARTY_SLOTS get no icon.
        for (std::size_t i = 0; i < MINIMAP_PARTY_SLOTS; ++i) {
          m.spawn(sized(absolute({0.0f, 0.0f, {}, {}}), eui::px(16.0f), eui::px(16.0f)), picture(images.party),
                  ui::Visibility::Hidden, MiniNode{MiniKind::PartySlot, i});
        }
        m.spawn(sized(absolute({0.0f, 0.0f, {}, {}}), eui::px(16.0f), eui::px(16.0f)), picture(images.fallen_pack),
                ui::Visibility::Hidden, MiniNode{MiniKind::FallenPack, 0});
        m.spawn(sized(absolute({0.0f, 0.0f, {}, {}}), eui::px(20.0f), eui::px(20.0f)), picture(images.arrow),
                eui::UiTransform{}, ui::Visibility::Hidden, MiniNode{MiniKind::Me, 0});
        m.spawn(absolute({74.0f, 1.0f, {}, {}}), body_text("N", 13.0f, NORTH_RED), hud_shadow());
      });
}

// Tries the icon made for the kind, then its fallback. The result is empty when the registry has
// neither.
std::optional<ui::ImageRef> poi_icon(const ui::UiImages& registry, maps::PoiKind kind) {
  if (auto image = ui::ui_image(registry, maps::poi_icon_key(kind))) return image;
  return ui::ui_image(registry, maps::poi_fallback_icon_key(kind));
}

}  // namespace

// The player's own position lands in the middle of the square. A point whose x is 10 greater lies
// 10 * MINIMAP_PX_PER_M to the right, and a greater z lies further down. Nothing is rotated or
// limited to the square, so distant points give coordinates outside it.
engine::Vec2 minimap_point(P2 point, P2 player) {
  return {MINIMAP_SIDE / 2.0f + (point.x - player.x) * MINIMAP_PX_PER_M,
          MINIMAP_SIDE / 2.0f + (point.z - player.z) * MINIMAP_PX_PER_M};
}

void update_minimap(
    engine::Res<GameState> gs, engine::Option<engine::Res<WorldHandle>> world,
    engine::Option<engine::Res<ui::UiImages>> registry, engine::Option<engine::ResMut<MapImages>> images,
    engine::ResMut<ui::ImageStore> store, engine::Commands commands,
    engine::Query<engine::Entity, eui::Node, ui::Visibility, engine::With<MinimapRoot>> roots,
    engine::Query<engine::Entity, const MiniNode, eui::Node, ui::Visibility, engine::Option<eui::UiTransform>,
                  engine::Without<MinimapRoot>>
        nodes,
    engine::Query<const Hud, const eui::ComputedNode> hud_texts, engine::Local<MinimapMemory> memory) {
  // The handle can exist while its world is still null, so both are tested before anything is
  // drawn.
  if (!world || !registry || !images || !world.get()->world) return;
  auto root = roots.begin();
  if (root == roots.end()) {
    // Spawning goes through commands, so the new nodes are left to a later call, which finds the
    // root and fills them.
    spawn_minimap(commands, (*images).write());
    return;
  }
  auto [root_entity, root_node, root_visibility] = *root;
  const GameState& state = *gs;
  if (state.phase != GamePhase::World) {
    set_visible(root_visibility, false);
    return;
  }
  set_visible(root_visibility, true);

  for (auto [hud, computed] : hud_texts) {
    if (hud.kind != HudKind::Region) continue;
    // Keeps the minimap below the region text, however tall that gets. The computed height is
    // first converted to the unit of px(): a height of 40 with an inverse scale of 0.5 gives 20 +
    // 16 = 36.
    const float top = computed.size.y * computed.inverse_scale_factor + 16.0f;
    if (root_node->top != eui::px(top)) root_node.write().top = eui::px(top);
    break;
  }

  const tw::world::World& w = *world.get()->world;
  MapImages& map_images = (*images).write();
  upload_map_image(map_images, store.write(), w, state.region_states);

  MinimapMemory& mem = *memory;
  // True on the first run and after a change of the region states. The marks are then computed
  // anew, the old nodes removed and one node spawned per mark, with j as the link between the two.
  if (!mem.states || *mem.states != state.region_states) {
    mem.states = state.region_states;
    mem.pois = maps::region_marks(w.regions, state.region_states);
    for (auto [e, mini, node, visibility, transform] : nodes) {
      if (mini.kind == MiniKind::Poi) commands.entity(e).despawn_recursive();
    }
    const ui::UiImages& reg = *registry.get();
    commands.entity(root_entity).with_children([&](ChildSpawner& m) {
      for (std::size_t j = 0; j < mem.pois.size(); ++j) {
        auto poi = m.spawn(sized(absolute({0.0f, 0.0f, {}, {}}), eui::px(16.0f), eui::px(16.0f)),
                           ui::Visibility::Hidden, MiniNode{MiniKind::Poi, j});
        // A mark without an icon still gets its node, so the indices stay aligned with mem.pois.
        // Closed places are tinted grey, others keep their colours.
        if (auto icon = poi_icon(reg, mem.pois[j].kind)) {
          poi.insert(picture(*icon, mem.pois[j].closed != 0 ? CLOSED_TINT : Color::srgb(1.0f, 1.0f, 1.0f)));
        }
      }
    });
    // The node query still reflects the old marks, whose indices don't belong to the new list, so
    // placing waits for the next call.
    return;
  }

  const std::vector<maps::MinimapItem> items = maps::nearby_minimap_entities(state, mem.pois);
  const std::vector<P2> party = maps::party_positions(items);
  // Holds one flag per mark, set for those reported as nearby. The node loop below then needs only
  // a lookup by index.
  std::vector<bool> poi_near(mem.pois.size(), false);
  std::optional<P2> pack;
  for (const maps::MinimapItem& item : items) {
    if (const auto* poi = std::get_if<maps::MinimapPoi>(&item)) {
      if (poi->index < poi_near.size()) poi_near[poi->index] = true;
    } else if (const auto* p = std::get_if<maps::MinimapFallenPack>(&item)) {
      // There is one icon for a fallen pack, so if several are reported the last one wins.
      pack = P2{p->x, p->z};
    }
  }
  const std::optional<maps::MapBounds> bounds = maps::map_bounds(w);
  const P2 me = state.own_pos;
  for (auto [e, mini, node, visibility, transform] : nodes) {
    switch (mini.kind) {
      case MiniKind::MapImage: {
        if (!bounds) break;
        // Places the corner with the smallest x and z; the rest follows from the size. As the
        // player's x grows, the image moves left by the same distance in pixels. Without bounds
        // the node is left as it was.
        const engine::Vec2 at = minimap_point(P2{bounds->min_x, bounds->min_z}, me);
        place(node, at.x, at.y);
        const eui::Val width = eui::px((bounds->max_x - bounds->min_x) * MINIMAP_PX_PER_M);
        const eui::Val height = eui::px((bounds->max_z - bounds->min_z) * MINIMAP_PX_PER_M);
        if (node->width != width || node->height != height) {
          eui::Node& n = node.write();
          n.width = width;
          n.height = height;
        }
        break;
      }
      case MiniKind::Me:
        // The arrow is 20 px wide, so at 70 its centre stays at 80 while the map moves beneath it.
        // It turns by the negated yaw.
        place(node, 70.0f, 70.0f);
        set_visible(visibility, true);
        if (transform && (*transform)->rotation != -state.own_yaw) transform->write().rotation = -state.own_yaw;
        break;
      case MiniKind::PartySlot:
        if (mini.index < party.size()) {
          const engine::Vec2 at = minimap_point(party[mini.index], me);
          // Subtracts half of the 16 px icon so that its centre, not its corner, marks the spot.
          // The other icons do the same.
          place(node, at.x - 8.0f, at.y - 8.0f);
        }
        set_visible(visibility, mini.index < party.size());
        break;
      case MiniKind::Poi: {
        // The index is checked first, because poi_near has exactly as many entries as mem.pois.
        const bool shown = mini.index < mem.pois.size() && poi_near[mini.index];
        if (shown) {
          const engine::Vec2 at = minimap_point(mem.pois[mini.index].pos, me);
          place(node, at.x - 8.0f, at.y - 8.0f);
        }
        set_visible(visibility, shown);
        break;
      }
      case MiniKind::FallenPack:
        if (pack) {
          const engine::Vec2 at = minimap_point(*pack, me);
          place(node, at.x - 8.0f, at.y - 8.0f);
        }
        set_visible(visibility, pack.has_value());
        break;
    }
  }
}

// Opens the map window when the minimap is pressed. The query passes only changed interactions, so
// holding the button down doesn't trigger it again.
void on_minimap_click(
    engine::Query<const engine::Window, engine::With<engine::PrimaryWindow>> windows,
    engine::Query<const eui::ComputedNode, const eui::UiGlobalTransform, engine::With<ui::WindowRoot>,
                  engine::Without<ui::Closing>>
        window_roots,
    engine::Query<const eui::Interaction, engine::With<MinimapRoot>, engine::Changed<eui::Interaction>> clicks,
    engine::ResMut<GameState> gs) {
  bool pressed = false;
  for (const eui::Interaction& state : clicks) {
    if (state == eui::Interaction::Pressed) {
      pressed = true;
      break;
    }
  }
  if (!pressed) return;
  std::optional<engine::Vec2> pointer;
  if (auto window = windows.single()) pointer = ui::pointer_in(*window);
  // The overlap test needs both a window root that isn't closing and a known pointer position. If
  // either is missing, the press counts for the minimap.
  if (auto root = window_roots.single(); root && pointer) {
    auto [node, transform] = *root;
    // The click belongs to the open window above the minimap.
    if (ui::node_rect_contains(node, transform, *pointer)) return;
  }
  // With the map already open, this returns before write(), so the state isn't touched. Any other
  // open window is replaced by the map.
  if (gs->open_window && std::holds_alternative<open_window::Map>(*gs->open_window)) return;
  GameState& state = gs.write();
  state.open_window = open_window::Map{};
  state.dirty = true;
}

}  // namespace tw::client::hud
