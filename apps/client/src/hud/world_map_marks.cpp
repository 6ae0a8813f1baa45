// What the world map shows inside its viewport: built once per viewport,
// placed every frame from the current view. Nothing is spawned or despawned
// while the window stays open.
#include <array>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tw/client/hud/hud_nodes.hpp"
#include "tw/client/hud/hud_texts.hpp"
#include "tw/client/hud/world_map.hpp"
#include "tw/client/maps/region_state.hpp"
#include "tw/world/queries.hpp"

namespace tw::client::hud {
namespace {

namespace eui = engine::ui;
using engine::ChildSpawner;

constexpr Color MIST_BLUE = Color::srgb(0.78f, 0.84f, 0.92f);
constexpr Color COMPASS_RED = Color::srgb_u8(196, 58, 40);
constexpr Color PANEL = Color::srgba(0.06f, 0.05f, 0.04f, 0.88f);
constexpr Color LABEL_BOX = Color::srgba(0.06f, 0.05f, 0.04f, 0.62f);
constexpr Color EMPTY_DISC = Color::srgba(0.08f, 0.06f, 0.04f, 0.7f);
constexpr Color CLOSED_TINT = Color::srgba(0.55f, 0.55f, 0.55f, 0.8f);
constexpr Color WHITE = Color::srgb(1.0f, 1.0f, 1.0f);

// Callers that pass 0 either replace the size with automatic or percent values or leave it to
// place_map_marks, which sets it from the view.
eui::Node box(float w, float h) {
  eui::Node n;
  n.position_type = eui::PositionType::Absolute;
  n.width = eui::px(w);
  n.height = eui::px(h);
  return n;
}

// A width of zero or less means "fill the parent", and the height is then ignored; the place icons
// use this to fill their 32 pixel box.
eui::Node sized_node(float w, float h) {
  eui::Node n;
  if (w > 0.0f) {
    n.width = eui::px(w);
    n.height = eui::px(h);
  } else {
    n.width = eui::percent(100.0f);
    n.height = eui::percent(100.0f);
  }
  return n;
}

// The tag by which place_map_marks recognises a node. Only some fields matter for each kind: the
// square for veils, mist and labels, second for mist, the index for places and the member id for
// party members; the rest keep their defaults.
MapMark mark_of(MarkKind kind, Square square = {}, bool second = false, std::size_t index = 0, EntityId member = {}) {
  MapMark m;
  m.kind = kind;
  m.square = square;
  m.second = second;
  m.index = index;
  m.member = member;
  return m;
}

// The icon of a kind of place: its own key, else the fallback key; and whether the own key was found.
std::optional<ui::ImageRef> poi_icon(const ui::UiImages* registry, maps::PoiKind kind, bool* own = nullptr) {
  // Without a registry the function returns before it touches own, so a caller that passes the
  // pointer has to set its flag beforehand.
  if (registry == nullptr) return std::nullopt;
  if (auto image = ui::ui_image(*registry, maps::poi_icon_key(kind))) {
    if (own) *own = true;
    return image;
  }
  if (own) *own = false;
  return ui::ui_image(*registry, maps::poi_fallback_icon_key(kind));
}

// A sealed region returns early, so neither its role nor its levels are given away. An open
// hunting region with the band 3 to 8 reads "hunting, levels 3-8", and Quiet adds a second line to
// whatever the role gave.
std::string region_description(const tw::world::Region& region, protocol::RegionState state) {
  if (state == protocol::RegionState::Sealed) return "sealed: nobody can walk in";
  std::string d;
  switch (region.role) {
    case tw::world::RegionRole::Town:
      d = "town";
      break;
    case tw::world::RegionRole::Road:
      d = "road";
      break;
    case tw::world::RegionRole::Hunting:
      d = region.level_band
              ? fmt::format("hunting, levels {}-{}", region.level_band->first, region.level_band->second)
              : std::string("hunting");
      break;
  }
  if (state == protocol::RegionState::Quiet) d = fmt::format("{}\nQuiet \u2014 walk in only", d);
  return d;
}

// The box sizes itself to its text, so its width is unknown at this point. It gets a UiTransform
// for that reason: place_map_marks shifts it left by half the computed width to centre it.
void spawn_region_label(ChildSpawner& s, const tw::world::Region& region, protocol::RegionState state, bool own) {
  eui::Node n = box(0.0f, 0.0f);
  n.width = eui::Val::auto_();
  n.height = eui::Val::auto_();
  n.flex_direction = eui::FlexDirection::Column;
  n.padding = eui::UiRect::px(5.0f, 5.0f, 2.0f, 2.0f);
  const bool sealed = state == protocol::RegionState::Sealed;
  std::string description = region_description(region, state);
  if (own) description = fmt::format("{}\nyou are here", description);
  // The hero's own region takes precedence over the sealed colour, but a sealed region keeps its
  // name hidden even when the hero stands in it.
  const Color name_colour = own ? AMBER : sealed ? MIST_BLUE : PARCHMENT;
  s.spawn(n, eui::BackgroundColor{LABEL_BOX}, eui::UiTransform{}, ui::Visibility::Inherited,
          mark_of(MarkKind::RegionLabel, region_square(region), false, 0, {}))
      .with_children([&](ChildSpawner& l) {
        l.spawn(eui::Node{}, eui::Text::plain(sealed ? "Behind the Veil" : region.name, 13.0f, name_colour));
        l.spawn(eui::Node{}, eui::Text::plain(std::move(description), 11.0f, MUTED));
      });
}

void spawn_legend_row(ChildSpawner& legend, std::optional<ui::ImageRef> icon, std::string_view text) {
  eui::Node row;
  row.column_gap = eui::px(6.0f);
  row.align_items = eui::AlignItems::Center;
  legend.spawn(row).with_children([&](ChildSpawner& r) {
    if (icon) r.spawn(sized_node(16.0f, 16.0f), picture(*icon));
    r.spawn(eui::Node{}, eui::Text::plain(std::string(text), 11.0f, PARCHMENT));
  });
}

// Compares before writing, because this runs each frame for several marks and a still view should
// leave their nodes untouched.
void resize(engine::Mut<eui::Node>& node, float width, float height) {
  if (node->width != eui::px(width) || node->height != eui::px(height)) {
    eui::Node& n = node.write();
    n.width = eui::px(width);
    n.height = eui::px(height);
  }
}

// The corner goes through the view's projection while the sides need only the scale: a region of
// 1024 units at 0.25 pixels per unit becomes 256 pixels wide.
void place_square(engine::Mut<eui::Node>& node, const MapFrame& view, const Square& q) {
  const engine::Vec2 at = view.screen(q.min_x, q.min_z);
  place(node, at.x, at.y);
  resize(node, view.s * (q.max_x - q.min_x), view.s * (q.max_z - q.min_z));
}

}  // namespace


// Spawns the nodes with sizes and positions that are mostly provisional; place_map_marks sets the
// real ones from the view. No mark is given a stacking value, so the spawn order is the only order
// they have: raster, veils, outline, places, labels, moving marks, then frame, compass, tooltip
// and legend. What is decided here from the region states, the party and the places is not decided
// again during placement.
void build_map_marks(ChildSpawner& s, const GameState& gs, const tw::world::World& world, const MapImages& images,
                     const ui::UiImages* registry, std::span<const maps::MapPoi> pois) {
  const auto inherited = ui::Visibility::Inherited;
  const auto hidden = ui::Visibility::Hidden;
  // One pixel is only a starting size; the raster is stretched over the world's bounds when it is
  // placed.
  s.spawn(box(1.0f, 1.0f), picture(images.raster), inherited, mark_of(MarkKind::Raster));

  for (const tw::world::Region& region : world.regions) {
    if (maps::effective_region_state(region, gs.region_states) != protocol::RegionState::Sealed) continue;
    const Square q = region_square(region);
    eui::Node veil = box(0.0f, 0.0f);
    // The mist inside is larger than its region and drifts, so the veil has to cut it off at the
    // region's border.
    veil.overflow = eui::Overflow::clip();
    s.spawn(veil, inherited, mark_of(MarkKind::Veil, q)).with_children([&](ChildSpawner& v) {
      // Two layers of different strength drift in different directions; the second flag picks both
      // the picture here and the speed in mist_offset.
      for (bool second : {false, true}) {
        eui::ImageNode mist = picture(second ? images.veil2 : images.veil, WHITE.with_alpha(second ? 0.55f : 0.8f));
        // Tiling is what hides the jump when an offset wraps, since the picture repeats after
        // exactly one tile.
        mist.mode = eui::ImageMode::Tiled;
        v.spawn(box(0.0f, 0.0f), mist, inherited, mark_of(MarkKind::Mist, q, second));
      }
    });
  }

  eui::Node own = box(0.0f, 0.0f);
  own.border = eui::UiRect::all(eui::px(2.0f));
  // Starts hidden because its square is not known here; placement shows it while the hero stands
  // in a region.
  s.spawn(own, eui::BorderColor::all(AMBER), hidden, mark_of(MarkKind::OwnRegion));

  for (std::size_t j = 0; j < pois.size(); ++j) {
    // Stays false when there is no registry, so such a place still gets its dark disc.
    bool own_key = false;
    const std::optional<ui::ImageRef> icon = poi_icon(registry, pois[j].kind, &own_key);
    eui::Node n = box(32.0f, 32.0f);
    auto poi = s.spawn(n, eui::BorderRadius::all(16.0f), hidden, mark_of(MarkKind::Poi, {}, false, j));
    if (!own_key) {
      // A place without an icon of its own gets a disc behind the fallback picture, with padding
      // so that the disc shows around it. The insert replaces the whole node, so the copy must
      // carry the size and the absolute position too.
      eui::Node padded = n;
      padded.padding = eui::UiRect::all(eui::px(2.0f));
      poi.insert(padded, eui::BackgroundColor{EMPTY_DISC});
    }
    // When neither key gives a picture, the bare disc still marks the place.
    if (icon) {
      poi.with_children([&](ChildSpawner& c) {
        c.spawn(sized_node(0.0f, 0.0f), picture(*icon, pois[j].closed != 0 ? CLOSED_TINT : WHITE));
      });
    }
  }

  const tw::world::Region* own_region = tw::world::region_containing(world, gs.own_pos.x, gs.own_pos.z);
  for (const tw::world::Region& region : world.regions) {
    // Regions are compared by address, which works because region_containing looks in the same
    // world. A null result matches no region, and then no label says "you are here".
    spawn_region_label(s, region, maps::effective_region_state(region, gs.region_states), &region == own_region);
  }

  for (const protocol::PartyMember& m : gs.own_stats.party) {
    // The hero is drawn as the arrow, so the own entry in the party gets no mark. Before the own
    // id is known, nobody is skipped.
    if (gs.own_id && m.id == *gs.own_id) continue;
    s.spawn(box(images.party_size, images.party_size), picture(images.party), hidden,
            mark_of(MarkKind::Member, {}, false, 0, m.id));
  }
  s.spawn(box(images.fallen_pack_size, images.fallen_pack_size), picture(images.fallen_pack), hidden,
          mark_of(MarkKind::FallenPack));
  s.spawn(box(24.0f, 24.0f), picture(images.pin), hidden, mark_of(MarkKind::Pin));
  // The arrow needs a transform because placement turns it with the hero's yaw.
  s.spawn(box(images.arrow_size, images.arrow_size), picture(images.arrow), eui::UiTransform{}, inherited,
          mark_of(MarkKind::Me));

  // The distance of compass and legend from the viewport's edge; it is doubled when a frame
  // picture is drawn there.
  const float e = images.frame ? 16.0f : 8.0f;
  if (images.frame) {
    eui::ImageNode frame = picture(*images.frame);
    frame.mode = eui::ImageMode::Sliced;
    frame.slicer = eui::TextureSlicer::all(32.0f);
    eui::Node n = box(0.0f, 0.0f);
    n.width = eui::percent(100.0f);
    n.height = eui::percent(100.0f);
    s.spawn(n, frame);
  }
  eui::Node compass = box(0.0f, 0.0f);
  compass.width = eui::Val::auto_();
  compass.height = eui::Val::auto_();
  compass.right = eui::px(e);
  compass.top = eui::px(e - 2.0f);
  compass.flex_direction = eui::FlexDirection::Column;
  compass.align_items = eui::AlignItems::Center;
  s.spawn(compass).with_children([&](ChildSpawner& c) {
    // The red N is added only to a compass that did not come from a file, and the picture is 8
    // pixels smaller then.
    if (images.compass_from_file) {
      c.spawn(sized_node(64.0f, 64.0f), picture(images.compass));
    } else {
      c.spawn(eui::Node{}, eui::Text::plain("N", 14.0f, COMPASS_RED));
      c.spawn(sized_node(56.0f, 56.0f), picture(images.compass));
    }
  });

  eui::Node tip = box(0.0f, 0.0f);
  tip.width = eui::Val::auto_();
  tip.height = eui::Val::auto_();
  tip.padding = eui::UiRect::px(6.0f, 6.0f, 3.0f, 3.0f);
  s.spawn(tip, eui::BackgroundColor{PANEL}, hidden, mark_of(MarkKind::Tooltip)).with_children([](ChildSpawner& t) {
    // The text is a child node with a component of its own, because placement moves the box
    // through its mark but fills the words through a separate query.
    t.spawn(eui::Node{}, eui::Text::plain("", 12.0f, PARCHMENT), MapTooltipText{});
  });

  eui::Node legend = box(0.0f, 0.0f);
  legend.width = eui::Val::auto_();
  legend.height = eui::Val::auto_();
  legend.left = eui::px(e);
  legend.bottom = eui::px(e);
  legend.flex_direction = eui::FlexDirection::Column;
  legend.padding = eui::UiRect::all(eui::px(6.0f));
  legend.row_gap = eui::px(2.0f);
  // Set from the current flag so that the first frame is right; after that, placement follows the
  // flag without rebuilding anything.
  s.spawn(legend, eui::BackgroundColor{PANEL}, gs.map_legend ? inherited : hidden, mark_of(MarkKind::Legend))
      .with_children([&](ChildSpawner& l) {
        using maps::PoiKind;
        spawn_legend_row(l, images.arrow, "You (facing)");
        // The rows are listed by hand, so a new kind of place needs an entry here and a larger
        // array size.
        constexpr std::array<std::pair<PoiKind, std::string_view>, 9> places{{{PoiKind::TownSquare, "Town square"},
                                                                               {PoiKind::Shrine, "Shrine"},
                                                                               {PoiKind::Gatekeeper, "Gatekeeper"},
                                                                               {PoiKind::Warehouse, "Warehouse"},
                                                                               {PoiKind::Smith, "Smith"},
                                                                               {PoiKind::Grocer, "Grocer"},
                                                                               {PoiKind::NoticeBoard, "Notice board"},
                                                                               {PoiKind::DropPoint, "Drop point"},
                                                                               {PoiKind::HuntingGround, "Hunting spot"}}};
        for (const auto& [kind, text] : places) spawn_legend_row(l, poi_icon(registry, kind), text);
        spawn_legend_row(l, images.party, "Party member (in view)");
        spawn_legend_row(l, images.fallen_pack, "Your fallen pack");
        spawn_legend_row(l, images.pin, "Notice-board pin");
        // Rows without a picture explain things the map shows by colour or outline, for which
        // there is no icon.
        spawn_legend_row(l, std::nullopt, "Gold outline: your region");
        spawn_legend_row(l, images.veil, "Mist: behind the Veil");
        spawn_legend_row(l, std::nullopt, "Grey: Quiet, walk in only");
      });
}


// Moves, resizes and shows or hides the marks that already exist, one case per kind. Positions
// come from view.screen, and marks with a fixed size are shifted so that the right point of the
// picture lands on the spot. Marks whose source is an optional value are hidden while it is empty
// and keep their last position.
void place_map_marks(MarkQuery& marks, const MapFrame& view, const GameState& gs, const MapImages& images,
                     std::span<const maps::MapPoi> pois, std::optional<Square> own_region, double seconds,
                     std::optional<std::size_t> hovered,
                     engine::Query<eui::Text, engine::With<MapTooltipText>>& tip_texts) {
  for (auto [mark, node, visibility, transform, computed] : marks) {
    switch (mark.kind) {
      case MarkKind::Raster:
        place_square(node, view, Square{view.bounds.min_x, view.bounds.min_z, view.bounds.max_x, view.bounds.max_z});
        break;
      case MarkKind::Veil:
        place_square(node, view, mark.square);
        break;
      case MarkKind::Mist: {
        const engine::Vec2 at = mist_offset(mark.second, seconds, images.veil_tile);
        place(node, at.x, at.y);
        // Two extra tiles cover the drift. With a veil of 256 pixels and a tile of 128 the mist is
        // 512 wide and starts between -128 and 0, so its far edge never comes nearer than 384.
        resize(node, view.s * (mark.square.max_x - mark.square.min_x) + 2.0f * images.veil_tile,
               view.s * (mark.square.max_z - mark.square.min_z) + 2.0f * images.veil_tile);
        break;
      }
      case MarkKind::OwnRegion:
        if (own_region) place_square(node, view, *own_region);
        set_visible(visibility, own_region.has_value());
        break;
      case MarkKind::RegionLabel: {
        const LabelPlace at = label_place(view, mark.square);
        place(node, at.x, at.top);
        if (node->max_width != eui::px(at.max_width)) node.write().max_width = eui::px(at.max_width);
        if (transform && computed) {
          // The computed size is physical and comes from the last layout, so it is converted
          // first: 180 pixels at an inverse factor of 0.5 are 90 logical ones, and the label moves
          // left by 45. After its text box changes width, the shift catches up once the new size
          // has been computed.
          const float half = computed->size.x * computed->inverse_scale_factor / 2.0f;
          if ((*transform)->translation.x != -half) transform->write().translation.x = -half;
        }
        break;
      }
      case MarkKind::Poi: {
        // The index was fixed when the marks were built; the check keeps it from reading past a
        // list that has since become shorter.
        if (mark.index >= pois.size()) break;
        const engine::Vec2 at = view.screen(pois[mark.index].pos.x, pois[mark.index].pos.z);
        place(node, at.x - 16.0f, at.y - 16.0f);
        // An icon disappears as soon as its centre leaves the viewport, even if part of its 32
        // pixels would still fit.
        set_visible(visibility, !(at.x < 0.0f || at.y < 0.0f || at.x > view.w || at.y > view.h));
        break;
      }
      case MarkKind::Me: {
        const engine::Vec2 at = view.screen(gs.own_pos.x, gs.own_pos.z);
        place(node, at.x - images.arrow_size / 2.0f, at.y - images.arrow_size / 2.0f);
        // The arrow points north; it turns the way the hero faces.
        if (transform && (*transform)->rotation != -gs.own_yaw) transform->write().rotation = -gs.own_yaw;
        break;
      }
      case MarkKind::Member: {
        const std::optional<P2> pos = entity_position(gs, mark.member);
        // A member whose position GameState does not hold is hidden, not left standing at the last
        // known spot.
        if (pos) {
          const engine::Vec2 at = view.screen(pos->x, pos->z);
          place(node, at.x - images.party_size / 2.0f, at.y - images.party_size / 2.0f);
        }
        set_visible(visibility, pos.has_value());
        break;
      }
      case MarkKind::FallenPack:
        if (gs.pack_spot) {
          const engine::Vec2 at = view.screen(gs.pack_spot->x, gs.pack_spot->z);
          place(node, at.x - images.fallen_pack_size / 2.0f, at.y - images.fallen_pack_size / 2.0f);
        }
        set_visible(visibility, gs.pack_spot.has_value());
        break;
      case MarkKind::Pin:
        if (gs.board_mark) {
          const engine::Vec2 at = view.screen(gs.board_mark->pos.x, gs.board_mark->pos.z);
          // The pin box is 24 pixels square. Unlike the other marks it is not centred: the middle
          // of its lower edge, less one pixel, stands on the spot.
          place(node, at.x - 12.0f, at.y - 23.0f);
        }
        set_visible(visibility, gs.board_mark.has_value());
        break;
      case MarkKind::Tooltip:
        // The index is checked against the list before the label is read, and the text is written
        // only if it differs.
        if (hovered && view.pointer && *hovered < pois.size()) {
          const engine::Vec2 at = tooltip_place(*view.pointer, view.w, view.h);
          place(node, at.x, at.y);
          for (engine::Mut<eui::Text> text : tip_texts) set_text_if_changed(text, pois[*hovered].label);
        }
        set_visible(visibility, hovered.has_value() && view.pointer.has_value());
        break;
      case MarkKind::Legend:
        set_visible(visibility, gs.map_legend);
        break;
    }
  }
}

}  // namespace tw::client::hud
