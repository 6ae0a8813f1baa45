/*
 * Draws name plates over actors and short floating texts, both as absolutely positioned UI nodes
 * projected from world space. Each frame update_plates works out which actors want a plate,
 * removes and creates plates to match, then refreshes label, colours, font size and position of
 * those already in the world. PlateMap links actor ids to plate entities between frames and must
 * change in step with the spawns and despawns. Floating texts need no map: each carries its own
 * start time and anchor, and is despawned when its time is up.
 */
#include "tw/client/actors/plates.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_set>

#include <fmt/format.h>

#include "tw/client/actors/actor_visuals.hpp"
#include "tw/client/models/model_choice.hpp"
#include "tw/common/plane.hpp"

namespace tw::client {
namespace {

namespace eui = engine::ui;
using engine::Color;

const eui::TextShadow SHADOW{Color::srgba(0.0f, 0.0f, 0.0f, 0.85f), engine::Vec2{1.0f, 1.0f}};
constexpr Color RED_KARMA = Color::srgb(0.78431374f, 0.22745098f, 0.22745098f);

// Heights are for a model at scale 1; plate_anchor_height multiplies them by the chosen scale. An
// unlisted model gives no value and falls back to a fixed height there.
std::optional<float> plate_height_of(std::string_view model) {
  if (model == "rogue") return 2.25f;
  if (model == "knight") return 2.47f;
  if (model == "barbarian") return 2.4f;
  if (model == "mage") return 2.72f;
  if (model == "hero_plate" || model == "hero_robes" || model == "hero_cleric") return 1.0f;
  return std::nullopt;
}

// A camera without a projection component is treated as having the default perspective. An empty
// result means the point has no place in the viewport, and callers must handle that.
std::optional<engine::Vec2> project(const PlateCamera& cam, engine::Vec3 p) {
  const engine::PerspectiveProjection proj = cam.projection ? *cam.projection : engine::PerspectiveProjection{};
  return engine::world_to_viewport(*cam.camera, proj, *cam.transform, p);
}

}  // namespace

// The player's own actor gets no plate. Monsters and bags show one within 25 units, other kinds
// within 70, and a targeted monster keeps its plate at any distance. The limits are exclusive, so
// a bag at exactly 25 has none.
bool wants_plate(const GameState& gs, protocol::EntityId id, const EntityEntry& entry) {
  if (gs.own_id && *gs.own_id == id) return false;
  const float d = ground_distance(entry.state.pos, gs.own_pos);
  // The last branch takes every kind not named before it, so a newly added kind would get the 70
  // unit range.
  return std::visit(
      [&](const auto& k) {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, protocol::entity_kind::Monster>) {
          return d < 25.0f || (gs.target && *gs.target == id);
        } else if constexpr (std::is_same_v<K, protocol::entity_kind::Bag>) {
          return d < 25.0f;
        } else {
          return d < 70.0f;
        }
      },
      entry.info.kind);
}

// The result is a height above the ground, not a world y. A monster of size 1 gives 2.7; a knight
// at scale 1 gives 2.47 + 0.1 = 2.57.
float plate_anchor_height(const protocol::EntityInfo& info) {
  if (std::holds_alternative<protocol::entity_kind::Monster>(info.kind)) return info.size * 2.4f + 0.3f;
  if (std::holds_alternative<protocol::entity_kind::Bag>(info.kind)) return 0.9f;
  std::optional<ModelChoice> choice = model_for_actor(info.kind, info.main_hand);
  if (!choice) return 2.25f;
  if (auto h = plate_height_of(choice->model)) return choice->scale * *h + 0.1f;
  return 2.25f;
}

PlateLook plate_look(const EntityEntry& entry, std::uint8_t own_level) {
  const protocol::EntityInfo& info = entry.info;
  const std::uint16_t flags = entry.state.flags;
  // A bag keeps the bare name as its label, and the background stays white for everything but red
  // karma.
  PlateLook look{info.name, Color::WHITE(), Color::WHITE()};
  if (std::holds_alternative<protocol::entity_kind::Monster>(info.kind)) {
    look.label = fmt::format("{} Lv{}", info.name, info.level);
    // The difference is signed. For a player of level 10, monsters up to level 4 are grey, 5 to 7
    // blue, 8 to 12 white, 13 to 15 yellow, and 16 or more red.
    const int d = static_cast<int>(info.level) - static_cast<int>(own_level);
    if (d < -5) {
      look.colour = Color::srgb(0.55f, 0.55f, 0.55f);
    } else if (d < -2) {
      look.colour = Color::srgb(0.35f, 0.65f, 1.0f);
    } else if (d < 3) {
      look.colour = Color::srgb(1.0f, 1.0f, 1.0f);
    } else if (d <= 5) {
      look.colour = Color::srgb(1.0f, 0.85f, 0.2f);
    } else {
      look.colour = Color::srgb(1.0f, 0.25f, 0.2f);
    }
  } else if (std::holds_alternative<protocol::entity_kind::Npc>(info.kind)) {
    look.label = fmt::format("{}\n<{}>", info.name, info.caption);
    look.colour = Color::srgb(0.6f, 0.85f, 1.0f);
  } else if (std::holds_alternative<protocol::entity_kind::Bag>(info.kind)) {
    look.colour = Color::srgb(1.0f, 0.8f, 0.4f);
  } else {
    switch (entry.state.karma) {
      case protocol::Karma::White: look.colour = Color::srgb(0.95f, 0.95f, 0.95f); break;
      case protocol::Karma::Purple: look.colour = Color::srgb(0.78f, 0.45f, 1.0f); break;
      case protocol::Karma::Red:
        look.colour = RED_KARMA;
        look.background = RED_KARMA;
        break;
    }
    // This replaces the whole label, so it must come before the suffixes below. They then land
    // after the name, on the second line.
    if (!info.caption.empty() && (flags & ENTITY_OWN_SHOP) != 0)
      look.label = fmt::format("[{}]\n{}", info.caption, info.name);
    if ((flags & ENTITY_LYING) != 0) look.label += " Zzz";
    if ((flags & 0x08) != 0) look.label += " (escaping)";
    // Lying and dead both suppress the sitting suffix, while the other suffixes can add up.
    if ((flags & ENTITY_SEATED) != 0 && (flags & (ENTITY_LYING | ENTITY_DEAD)) == 0) look.label += " (sitting)";
  }
  return look;
}

// The size is 14 up to distance 20 and falls to 11 at 70. At 45, t is 0.5 and the size 12.5.
// Rounding to half points keeps small camera moves from rewriting the text each frame.
float plate_font_size(float camera_distance) {
  const float t = std::clamp((camera_distance - 20.0f) / 50.0f, 0.0f, 1.0f);
  return std::round(2.0f * (14.0f - 3.0f * t)) / 2.0f;
}

// Stays at 1 for the first 0.4 s, then falls evenly: 0.5 at 0.9 s and 0 at 1.4 s. Past that it
// would turn negative, so update_float_texts despawns the text first.
float float_text_alpha(float t) { return std::min(1.4f - t, 1.0f); }

namespace {

// The ids of the entries that show a plate this frame.
std::unordered_set<std::uint64_t> plate_set(const GameState& gs) {
  std::unordered_set<std::uint64_t> wanted;
  for (const auto& [id, entry] : gs.entities) {
    if (wants_plate(gs, id, entry)) wanted.insert(id.value);
  }
  return wanted;
}

// Plates of actors outside the set go, with their text.
void remove_unwanted_plates(engine::Commands& commands, PlateMap& map,
                            const std::unordered_set<std::uint64_t>& wanted) {
  for (auto it = map.plates.begin(); it != map.plates.end();) {
    if (wanted.count(it->first) == 0) {
      // The recursive despawn takes the text child along. The map entry goes in the same step; if
      // it stayed, create_plates would take the actor as served and never give it a new plate.
      commands.entity(it->second).despawn_recursive();
      it = map.plates.erase(it);
    } else {
      ++it;
    }
  }
}

// A plate for each actor of the set that has none; placed from the next frame on.
void create_plates(engine::Commands& commands, PlateMap& map, const std::unordered_set<std::uint64_t>& wanted,
                   engine::Handle<engine::Image> bg) {
  for (std::uint64_t id : wanted) {
    if (map.plates.count(id) != 0) continue;
    eui::Node node;
    node.position_type = eui::PositionType::Absolute;
    node.padding = eui::UiRect::px(8.0f, 8.0f, 4.0f, 4.0f);
    eui::ImageNode image;
    image.image = bg;
    image.mode = eui::ImageMode::Sliced;
    image.slicer = eui::TextureSlicer::all(8.0f);
    // The negative z index puts plates behind interface nodes at the default level.
    auto root = commands.spawn(node, eui::GlobalZIndex{-1}, std::move(image), engine::Visibility::Inherited, Plate{id});
    // The text starts empty and is filled by update_plate_nodes, which looks for it as the plate's
    // first child. Any other child must be added after it.
    commands.spawn(eui::Node{}, eui::Text::plain("", 14.0f, Color::WHITE()), SHADOW, PlateText{}).set_parent(root.id());
    // Recorded at once although the spawn is only queued, so the next frame finds the actor
    // already served.
    map.plates.emplace(id, root.id());
  }
}

// Each plate over its actor: label, colours and size written only when they change.
void update_plate_nodes(PlateQuery& plates, PlateTextQuery& plate_texts, const GameState& gs,
                        const engine::Option<engine::Res<WorldHandle>>& world, const PlateCamera& cam,
                        engine::Handle<engine::Image> bg) {
  const engine::Vec3 eye = cam.transform->translation();
  const std::uint8_t own_level = gs.own_stats.level;
  for (auto [e, plate, node, visibility, children, computed, image] : plates) {
    auto it = gs.entities.find(protocol::EntityId{plate.id});
    // A plate can outlive its actor's entry until the queued despawn is carried out, so a missing
    // entry is expected here.
    if (it == gs.entities.end() || children == nullptr || children->entities.empty()) continue;
    auto text = plate_texts.get(children->entities.front());
    if (!text) continue;
    const EntityEntry& entry = it->second;
    // The plate follows the interpolated pose, so it moves smoothly between snapshots. The range
    // check in wants_plate uses the plain state position instead.
    const InterpolatedPose pose = interpolate_snapshot(entry, gs.clock);
    const float h = plate_anchor_height(entry.info);
    const engine::Vec3 p{pose.pos.x, ground_height(world, pose.pos.x, pose.pos.z) + h, pose.pos.z};
    auto at = project(cam, p);
    if (!at) {
      // The plate is only hidden, since its actor is still in range; it shows again as soon as the
      // projection succeeds.
      visibility.set_if_changed(engine::Visibility::Hidden);
      continue;
    }
    visibility.set_if_changed(engine::Visibility::Inherited);
    const PlateLook look = plate_look(entry, own_level);
    auto& t = *text;
    const eui::Text& cur = *t;
    const float size = plate_font_size(engine::length(eye - p));
    const bool same_text = !cur.spans.empty() && cur.spans[0].text == look.label;
    const bool same_size = !cur.spans.empty() && cur.spans[0].font_size == size;
    // The text is copied and set only when something differs, so an unchanged plate does not count
    // as changed every frame. An empty span list also leads here, and gets its first span below.
    if (!same_text || !same_size || cur.spans.empty() || !(cur.spans[0].color == look.colour)) {
      eui::Text next = cur;
      if (next.spans.empty()) next.spans.emplace_back();
      next.spans[0].color = look.colour;
      if (!same_text) next.spans[0].text = look.label;
      if (!same_size) next.spans[0].font_size = size;
      t.set(std::move(next));
    }
    // The image handle is compared too, so plates made before the skin was loaded pick up the
    // backdrop later.
    if (!(image->color == look.background) || image->image != bg) {
      auto& img = image.write();
      img.color = look.background;
      img.image = bg;
    }
    float w = 0.0f;
    float hgt = 0.0f;
    if (computed != nullptr) {
      // The computed size is scaled to the units used for left and top. It comes from an earlier
      // layout, and a plate without one counts as zero sized.
      w = computed->size.x * computed->inverse_scale_factor;
      hgt = computed->size.y * computed->inverse_scale_factor;
    }
    eui::Node n = *node;
    // Centres the plate on the point and puts its lower edge 2 px above it. For a point at 400,
    // 300 and a plate of 120 by 30, left is 340 and top 268.
    n.left = eui::px(at->x - w / 2.0f);
    n.top = eui::px(at->y - hgt - 2.0f);
    node.set_if_changed(n);
  }
}

// The floating texts sent this frame become text nodes.
void spawn_float_texts(engine::Commands& commands, engine::EventReader<FloatTextRequest>& new_texts) {
  for (const FloatTextRequest& r : new_texts.read()) {
    eui::Node node;
    node.position_type = eui::PositionType::Absolute;
    commands.spawn(node, eui::Text::plain(r.text, 20.0f, r.colour), SHADOW,
                   FloatText{r.born, r.anchor.x, r.anchor.y, r.anchor.z});
  }
}

// Floating texts rise 1.5 m/s and fade out over their last second.
void update_float_texts(engine::Commands& commands, FloatTextQuery& float_texts, double clock,
                        const engine::Option<engine::Res<WorldHandle>>& world, const PlateCamera& cam) {
  for (auto [e, ft, node, text] : float_texts) {
    const float t = static_cast<float>(clock - ft.start);
    if (t > 1.4f) {
      commands.entity(e).despawn();
      continue;
    }
    // The anchor's y is an offset above the ground, which is looked up again each frame. The rise
    // is computed from age rather than accumulated, reaching 2.1 units at 1.4 s.
    const engine::Vec3 w{ft.x, ground_height(world, ft.x, ft.z) + ft.y + 1.5f * t, ft.z};
    if (auto at = project(cam, w)) {
      eui::Node n = *node;
      n.left = eui::px(at->x - 10.0f);
      n.top = eui::px(at->y);
      node.set_if_changed(n);
    }
    if (!text->spans.empty()) {
      const float a = float_text_alpha(t);
      // Comparing first avoids marking the text as changed while its alpha holds steady.
      if (text->spans[0].color.a != a) text.write().spans[0].color.a = a;
    }
  }
}

}  // namespace

void update_plates(engine::Commands commands, engine::Res<GameState> game,
                   engine::EventReader<FloatTextRequest> new_texts, engine::Option<engine::Res<WorldHandle>> world,
                   engine::Option<engine::Res<ui::SkinTextures>> skin,
                   PlateCameraQuery cameras, PlateQuery plates, PlateTextQuery plate_texts, FloatTextQuery float_texts,
                   engine::Local<PlateMap> map) {
  // Exactly one 3D camera, else nothing this frame.
  auto only = cameras.single();
  if (!only) return;
  const auto& [cam_ref, cam_tf_ref, cam_proj] = *only;
  // This holds pointers into the query's result, so it must not be kept beyond this call. The
  // projection pointer may be null, which project handles.
  const PlateCamera cam{&cam_ref, &cam_tf_ref, cam_proj};
  // The skin's text plate, nine-sliced; before the skin is loaded plates show no backdrop.
  const engine::Handle<engine::Image> bg = skin ? (*skin)->text_plate : engine::Handle<engine::Image>{};

  // The set is built once so that removal and creation agree on it. Plates created in this call
  // are not yet in the plates query and get their label and position in a later frame.
  const std::unordered_set<std::uint64_t> wanted = plate_set(*game);
  remove_unwanted_plates(commands, *map, wanted);
  create_plates(commands, *map, wanted, bg);
  update_plate_nodes(plates, plate_texts, *game, world, cam, bg);
  spawn_float_texts(commands, new_texts);
  update_float_texts(commands, float_texts, game->clock, world, cam);
}

}  // namespace tw::client
