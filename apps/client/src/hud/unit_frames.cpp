// The own frame and the target frame: their spawners, the status line, the
// level texts, and the system that drives portraits, status chip and toast.
#include "tw/client/hud/unit_frames.hpp"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "tw/catalog/item.hpp"
#include "tw/client/hud/hud_nodes.hpp"
#include "tw/client/hud/hud_texts.hpp"
#include "tw/client/ui/skin/typography.hpp"
#include "tw/client/ui/skin/ui_images.hpp"

namespace tw::client::hud {
namespace {

namespace eui = engine::ui;
using engine::ChildSpawner;
using engine::Entity;

// Stands for "no HudKind" in the std::uint8_t parameters below, so no HudKind used there may have
// the value 255.
constexpr std::uint8_t NO_KIND = 255;
constexpr Color STAMINA_COLOUR = Color::srgb_u8(184, 200, 90);

// The two gradient colours of a gauge and its outer height in pixels, border and padding included.
struct GaugeStyle {
  Color top;
  Color bottom;
  float height = 0.0f;
};
constexpr GaugeStyle HP_GAUGE{Color::srgb_u8(194, 90, 74), Color::srgb_u8(138, 46, 46), 14.0f};
constexpr GaugeStyle MP_GAUGE{Color::srgb_u8(74, 111, 176), Color::srgb_u8(46, 74, 128), 12.0f};
constexpr GaugeStyle XP_GAUGE{Color::srgb_u8(217, 164, 65), Color::srgb_u8(143, 107, 30), 10.0f};

// With a kind the text also gets a Hud component naming its slot, and is spawned empty by the
// callers here. Fixed words such as "Sitting" pass nullopt.
void spawn_typed(ChildSpawner& s, eui::Node node, std::string text, const ui::Typed& type, Color colour,
                 std::optional<HudKind> kind) {
  ui::TypedText t = ui::typed_text(std::move(text), type, colour);
  auto e = s.spawn(std::move(node), std::move(t.text), t.typed);
  if (kind) e.insert(Hud{*kind});
}

// The portrait starts hidden with an empty image; update_target_frame shows it once there is a
// picture for its entity.
void spawn_portrait(ChildSpawner& parent, float left, float top, float size, PortraitKind kind) {
  eui::Node n = sized(absolute({left - 1.0f, top - 1.0f, {}, {}}), eui::px(size), eui::px(size));
  n.display = eui::Display::None;
  n.padding = eui::UiRect::all(eui::px(1.0f));
  n.border = eui::UiRect::all(eui::px(2.0f));
  parent.spawn(n, eui::BorderColor::all(BRONZE), eui::BorderRadius::all(4.0f),
               eui::BackgroundColor{Color::srgba(1.0f, 1.0f, 1.0f, 0.10f)}, eui::ImageNode{}, Portrait{kind});
}

// Puts name and level on the left and, if right names a kind, a third text at the other end. With
// NO_KIND the third text is left out and the level is muted, as in the own frame.
void spawn_frame_texts(ChildSpawner& parent, HudKind name, HudKind level, std::uint8_t right) {
  eui::Node row;
  row.height = eui::px(20.0f);
  row.align_items = eui::AlignItems::Center;
  row.justify_content = eui::JustifyContent::SpaceBetween;
  parent.spawn(row).with_children([&](ChildSpawner& r) {
    eui::Node group;
    group.align_items = eui::AlignItems::Center;
    group.column_gap = eui::px(6.0f);
    // A minimum width of 0 lets the group shrink below its content when the row is tight.
    group.min_width = eui::px(0.0f);
    r.spawn(group).with_children([&](ChildSpawner& g) {
      spawn_typed(g, {}, "", ui::STRONG_TYPE, PARCHMENT, name);
      spawn_typed(g, {}, "", ui::BODY_TYPE, right == NO_KIND ? MUTED : PARCHMENT, level);
    });
    if (right != NO_KIND) spawn_typed(r, {}, "", ui::BODY_TYPE, PARCHMENT, static_cast<HudKind>(right));
  });
}

void spawn_value_plate(ChildSpawner& parent, float gauge_height, std::string text, std::uint8_t kind) {
  eui::Node n;
  // The 4 pixels are the track's border and padding, 1 + 1 at the top and again at the bottom, so
  // a 14 pixel gauge holds a 10 pixel plate.
  n.height = eui::px(gauge_height - 4.0f);
  n.align_items = eui::AlignItems::Center;
  n.padding = eui::UiRect::px(3.0f, 3.0f, 0.0f, 0.0f);
  parent.spawn(n, eui::BorderRadius::all(2.0f), eui::BackgroundColor{INK.with_alpha(0.8f)}, ValuePlate{})
      .with_children([&](ChildSpawner& p) {
        auto label = p.spawn(eui::Node{}, body_text(std::move(text), 11.0f, PARCHMENT, gauge_height - 4.0f));
        if (kind != NO_KIND) label.insert(Hud{static_cast<HudKind>(kind)});
      });
}

// Builds a track with its fill and, unless value is NO_KIND, a label plate on the left and a value
// plate on the right. Returns the track's entity. grow lets the gauge take up the free width of a
// row.
Entity spawn_gauge(ChildSpawner& parent, const GaugeStyle& style, BarKind bar, std::string label, std::uint8_t value,
                   float grow = 0.0f) {
  eui::Node track = sized(eui::Node{}, eui::percent(100.0f), eui::px(style.height));
  track.flex_grow = grow;
  track.padding = eui::UiRect::all(eui::px(1.0f));
  track.border = eui::UiRect::all(eui::px(1.0f));
  auto t = parent.spawn(track, eui::BorderColor::all(BRONZE), eui::BorderRadius::all(4.0f),
                        eui::BackgroundColor{INK}, GaugeTrack{});
  t.with_children([&](ChildSpawner& g) {
    eui::LinearGradient fill;
    fill.angle = 3.14159265f;
    fill.stops = {{style.top, 0.0f, 0.5f}, {style.bottom, 1.0f, 0.5f}};
    g.spawn(sized(eui::Node{}, eui::percent(100.0f), eui::percent(100.0f)), eui::BackgroundGradient{{fill}}, Bar{bar});
    // This leaves only the lambda; the fill is already spawned, and the label goes unused.
    if (value == NO_KIND) return;
    // The overlay is placed absolutely over the fill, so the plates take no room from the bar.
    eui::Node overlay = absolute({0.0f, 0.0f, 0.0f, 0.0f});
    overlay.align_items = eui::AlignItems::Center;
    overlay.justify_content = eui::JustifyContent::SpaceBetween;
    overlay.padding = eui::UiRect::px(2.0f, 2.0f, 0.0f, 0.0f);
    g.spawn(overlay).with_children([&](ChildSpawner& o) {
      spawn_value_plate(o, style.height, std::move(label), NO_KIND);
      spawn_value_plate(o, style.height, "", value);
    });
  });
  return t.id();
}

// A hidden chip of the status and toast rows.
ui::PanelBundle chip_panel() {
  eui::Node n;
  n.display = eui::Display::None;
  n.align_items = eui::AlignItems::Center;
  n.padding = eui::UiRect::px(6.0f, 6.0f, 2.0f, 2.0f);
  n.column_gap = eui::px(6.0f);
  return ui::panel_bundle(1.0f, 4.0f, n);
}

// A column at a fixed place and width whose height follows its content; gap is the space between
// rows.
eui::Node text_column(float left, float top, float width, float gap) {
  eui::Node n = absolute({left, top, {}, {}});
  n.width = eui::px(width);
  n.flex_direction = eui::FlexDirection::Column;
  n.row_gap = eui::px(gap);
  return n;
}

// Worn items at 20 % durability or less: (durability, name), worst first.
std::vector<std::pair<std::uint32_t, std::string>> worn_out(const GameState& gs) {
  std::vector<std::pair<std::uint32_t, std::string>> out;
  for (const auto& [slot, item] : gs.inventory_worn) {
    // Full durability is 1000, so 200 is still listed (20000 is not above 20000) and 201 is not.
    // The 64-bit product cannot overflow.
    if (std::uint64_t{item.durability} * 100 > std::uint64_t{1000} * 20) continue;
    const catalog::ItemDef* def = catalog::item_def(item.def);
    // An item missing from the catalogue is shown by its id.
    out.emplace_back(item.durability, def != nullptr ? def->name : item.def);
  }
  // Pairs sort by durability first and then by name, so the worst item is at the front and ties
  // are alphabetical.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

// Joins the hero's current troubles and effects into one line in a fixed order. An empty result
// means there is nothing to tell, and update_target_frame hides the status chip on it.
std::string status_line_parts(const GameState& gs) {
  const SelfStats& s = gs.own_stats;
  std::vector<std::string> parts;
  // Without a known capacity the load is left out, which also avoids dividing by zero.
  if (s.capacity > 0) {
    const double r = static_cast<double>(s.load) / static_cast<double>(s.capacity);
    // Tested from the heaviest down, so one word at most is added: 85 of 100 reads "Badly slowed",
    // while exactly 80 is still "Slowed".
    if (r >= 1.0) {
      parts.emplace_back("Overloaded");
    } else if (r > 0.8) {
      parts.emplace_back("Badly slowed");
    } else if (r > 0.66) {
      parts.emplace_back("Slowed");
    }
  }
  const auto worn = worn_out(gs);
  if (!worn.empty()) {
    // Only the worst item is named; with three worn items the text ends in " +2".
    const std::string more = worn.size() == 1 ? std::string() : fmt::format(" +{}", worn.size() - 1);
    const auto& [durability, name] = worn.front();
    // Integer division rounds down, so 157 shows 15%. The word "broken" is kept for exactly 0.
    parts.push_back(durability == 0 ? fmt::format("{} broken{}", name, more)
                                    : fmt::format("{} {}% durability{}", name, durability * 100 / 1000, more));
  }
  if (s.stamina < 100.0f) parts.push_back(fmt::format("Stamina {:.0f} %", s.stamina));
  if (s.arrival_weakness > 0.0f) parts.push_back(fmt::format("Arrival weakness {:.0f}%", s.arrival_weakness * 100.0f));
  for (const protocol::EffectView& e : s.active_effects) parts.push_back(fmt::format("{} {:.0f}s", e.kind, e.seconds));
  if (s.karma != 0) parts.push_back(fmt::format("PK {} (karma {})", s.pk_count, s.karma));
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "  \u00B7  ") + p;
  return out;
}

// Monsters also show the signed difference to the hero: level 12 seen from level 10 gives "Lv 12
// (+2)", and equal levels give "(+0)". Bags have no level, so their text is empty.
std::string level_text(const protocol::EntityKind& kind, std::uint8_t level, std::uint8_t own_level) {
  if (std::holds_alternative<protocol::entity_kind::Monster>(kind)) {
    return fmt::format("Lv {} ({:+})", level, int{level} - int{own_level});
  }
  if (std::holds_alternative<protocol::entity_kind::Bag>(kind)) return {};
  return fmt::format("Lv {}", level);
}

// Spawns the panel with portrait, names and gauges, and below it the row of chips. The stamina bar
// and both chips start hidden and are found again by their marker components.
void spawn_own_frame(ChildSpawner& hud, ui::ImageRef sit_icon) {
  ui::PanelBundle panel = ui::panel_bundle(1.0f, 4.0f, sized(absolute({8.0f, 8.0f, {}, {}}), eui::px(288.0f),
                                                              eui::px(112.0f)));
  ui::spawn_panel(hud, std::move(panel)).insert(OwnFrame{}).with_children([](ChildSpawner& f) {
    ui::spawn_frame_lines(f);
    spawn_portrait(f, 16.0f, 16.0f, 64.0f, PortraitKind::Own);
    f.spawn(text_column(87.0f, 11.0f, 192.0f, 4.0f)).with_children([](ChildSpawner& c) {
      spawn_frame_texts(c, HudKind::OwnName, HudKind::OwnLevel, NO_KIND);
      spawn_gauge(c, HP_GAUGE, BarKind::OwnHp, "HP", static_cast<std::uint8_t>(HudKind::OwnHp));
      spawn_gauge(c, MP_GAUGE, BarKind::OwnMp, "MP", static_cast<std::uint8_t>(HudKind::OwnMp));
      eui::Node stamina = sized(eui::Node{}, eui::percent(100.0f), eui::px(4.0f));
      stamina.display = eui::Display::None;
      c.spawn(stamina, eui::BackgroundColor{INK}, StaminaBox{}).with_children([](ChildSpawner& b) {
        b.spawn(sized(eui::Node{}, eui::percent(100.0f), eui::percent(100.0f)), eui::BackgroundColor{STAMINA_COLOUR},
                StaminaFill{});
      });
      eui::Node xp_row;
      xp_row.align_items = eui::AlignItems::Center;
      xp_row.column_gap = eui::px(6.0f);
      c.spawn(xp_row).with_children([](ChildSpawner& r) {
        // The experience gauge has no plates; it grows to fill the row beside its text.
        spawn_gauge(r, XP_GAUGE, BarKind::Xp, "", NO_KIND, 1.0f);
        eui::Node xp_text;
        xp_text.width = eui::px(72.0f);
        ui::TypedText t = ui::typed_text("", ui::BODY_TYPE, PARCHMENT);
        // The fixed width with right alignment keeps the gauge from changing length as the number
        // changes.
        t.text.justify = eui::Justify::Right;
        r.spawn(xp_text, std::move(t.text), t.typed, Hud{HudKind::Xp});
      });
    });
  });
  // The panel ends at 8 + 112 = 120, so the chips start 4 pixels below it. A hidden chip takes no
  // space, and the other moves up to the left edge.
  eui::Node row = absolute({8.0f, 124.0f, {}, {}});
  row.column_gap = eui::px(4.0f);
  hud.spawn(row).with_children([&](ChildSpawner& r) {
    ui::spawn_panel(r, chip_panel()).insert(SitChip{}).with_children([&](ChildSpawner& chip) {
      eui::ImageNode icon;
      icon.image = sit_icon;
      chip.spawn(sized(eui::Node{}, eui::px(16.0f), eui::px(16.0f)), icon);
      spawn_typed(chip, {}, "Sitting", ui::BODY_TYPE, PARCHMENT, std::nullopt);
    });
    ui::spawn_panel(r, chip_panel()).insert(StateChip{}).with_children([](ChildSpawner& chip) {
      spawn_typed(chip, {}, "", ui::BODY_TYPE, PARCHMENT, HudKind::Status);
    });
  });
}

void spawn_target_frame(ChildSpawner& hud) {
  eui::Node n = sized(absolute({{}, 8.0f, {}, {}}), eui::px(360.0f), eui::px(64.0f));
  // Centres the frame: its left edge goes to the middle and then back by 180, half of the 360
  // width. Change the two together.
  n.left = eui::percent(50.0f);
  n.margin.left = eui::px(-180.0f);
  n.display = eui::Display::None;
  ui::spawn_panel(hud, ui::panel_bundle(1.0f, 4.0f, n)).insert(TargetFrame{}).with_children([](ChildSpawner& f) {
    ui::spawn_frame_lines(f);
    spawn_portrait(f, 8.0f, 8.0f, 48.0f, PortraitKind::Target);
    f.spawn(text_column(63.0f, 7.0f, 288.0f, 2.0f)).with_children([](ChildSpawner& c) {
      spawn_frame_texts(c, HudKind::TargetName, HudKind::TargetLevel, static_cast<std::uint8_t>(HudKind::TargetHint));
      spawn_gauge(c, HP_GAUGE, BarKind::TargetHp, "HP", static_cast<std::uint8_t>(HudKind::TargetHp));
      eui::Node swing = sized(eui::Node{}, eui::percent(100.0f), eui::px(3.0f));
      swing.display = eui::Display::None;
      c.spawn(swing, eui::BackgroundColor{Color::srgba(0.91f, 0.886f, 0.839f, 0.12f)}, SwingTrack{})
          .with_children([](ChildSpawner& t) {
            // The swing fill starts at zero width inside its hidden track.
            t.spawn(sized(eui::Node{}, eui::percent(0.0f), eui::percent(100.0f)), eui::BackgroundColor{AMBER},
                    SwingFill{});
          });
    });
  });
  // 76 is the frame's lower edge, 8 + 64, plus a gap of 4. The row spans the full width so that
  // the toast is centred under the frame.
  eui::Node row = absolute({{}, 76.0f, {}, {}});
  row.width = eui::percent(100.0f);
  row.justify_content = eui::JustifyContent::Center;
  hud.spawn(row).with_children([](ChildSpawner& r) {
    ui::spawn_panel(r, chip_panel()).insert(NoTargetToast{}).with_children([](ChildSpawner& chip) {
      spawn_typed(chip, {}, "No target.", ui::BODY_TYPE, PARCHMENT, std::nullopt);
    });
  });
}

// Refreshes the status chip, the toast and both portraits. The Without filters keep the three
// queries from matching the same entity, since each of them changes Node.
void update_target_frame(
    engine::Res<GameState> gs, engine::Option<engine::Res<ui::UiImages>> images,
    engine::Query<eui::Node, engine::With<StateChip>> chips,
    engine::Query<eui::Node, engine::With<NoTargetToast>, engine::Without<StateChip>> toasts,
    engine::Query<const Portrait, eui::ImageNode, eui::Node, engine::Without<StateChip>, engine::Without<NoTargetToast>>
        portraits) {
  if (gs->phase != GamePhase::World) return;
  for (auto node : chips) set_display(node, !status_line_parts(*gs).empty());
  // Shows for 1.5 s from the stored time: set at 10.0, it is gone at 11.5. A time still ahead of
  // the clock does not show yet, and picking a target hides it at once.
  const bool toast = !gs->target && gs->no_target_toast_at && *gs->no_target_toast_at <= gs->clock &&
                     gs->clock - *gs->no_target_toast_at < 1.5;
  for (auto node : toasts) set_display(node, toast);
  // The portraits need the images, but the chip and the toast are already up to date by now.
  if (!images) return;
  for (auto [portrait, image, node] : portraits) {
    std::optional<EntityId> id = portrait.kind == PortraitKind::Target ? gs->target : gs->own_id;
    // Stays null without an id or when the entity is not known; then there is no picture and the
    // portrait is hidden.
    const EntityEntry* entry = nullptr;
    if (id) {
      const auto it = gs->entities.find(*id);
      if (it != gs->entities.end()) entry = &it->second;
    }
    const std::optional<ui::ImageRef> picture =
        entry != nullptr ? ui::target_frame_image(*images.get(), entry->info.kind) : std::nullopt;
    // Written only when the picture differs, so an unchanged portrait is not marked as changed
    // every frame.
    if (picture && image->image != *picture) image.write().image = *picture;
    set_display(node, picture.has_value());
  }
}

}  // namespace tw::client::hud
