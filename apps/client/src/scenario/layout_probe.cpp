/*
 * Writes the laid-out hotbar as lines of text, so that positions, font sizes and line counts can
 * be read as numbers beside a screenshot. hotbar_tour_probe takes the pending request out of the
 * world and prints what probe_lines gathers by walking the interface components. Missing data
 * shows up as "-" or "None" and does not stop the report. Slot indexes start at 0 in the
 * components and are printed one higher.
 */
#include "tw/client/scenario/layout_probe.hpp"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "tw/client/core/console.hpp"
#include "tw/client/hud/hud_components.hpp"
#include "tw/client/ui/skin/typography.hpp"
#include "tw/client/ui/windows/ui_action.hpp"
#include "tw/engine/render/camera.hpp"
#include "tw/engine/ui/computed.hpp"
#include "tw/engine/ui/node.hpp"
#include "tw/engine/ui/text.hpp"
#include "tw/engine/ui/ui_plugin.hpp"
#include "tw/protocol/text_form.hpp"

namespace tw::client {

namespace {

namespace eui = engine::ui;
using engine::Entity;
using engine::World;

std::string float_text(float v) {
  std::string out;
  protocol::append_float_text(out, v);
  return out;
}

// The laid-out lines that hold glyphs: one baseline each.
std::size_t laid_out_lines(const eui::TextLayoutInfo* layout) {
  if (layout == nullptr) return 0;
  std::vector<float> baselines;
  for (const eui::PositionedGlyph& g : layout->glyphs) {
    // The exact comparison of floats works as long as the glyphs of a line carry the very same
    // pen.y. Heights 14, 14, 30, 30 give 2 lines; a blank line has no glyphs and is not counted.
    if (std::find(baselines.begin(), baselines.end(), g.pen.y) == baselines.end()) baselines.push_back(g.pen.y);
  }
  return baselines.size();
}

// Walks the entities of a component in storage order.
template <class C, class F>
void each(const World& world, F&& f) {
  const auto* store = world.storage<C>();
  // There may be no storage for the component at all; the walk is then empty.
  if (store == nullptr) return;
  for (std::size_t i = 0; i < store->size(); ++i) f(store->entities()[i], store->value_at(i));
}

// Gives nothing for a missing entity, an entity without an action and an action of another kind.
// It takes an optional so that the result of parent_entity can be passed straight in.
std::optional<std::uint64_t> slot_of(const World& world, std::optional<Entity> e) {
  if (!e) return std::nullopt;
  const ui::UiAction* action = world.get<ui::UiAction>(*e);
  if (action == nullptr) return std::nullopt;
  const auto* slot = std::get_if<ui::action::Slot>(action);
  if (slot == nullptr) return std::nullopt;
  return slot->index;
}

std::string ui_target_text(const World& world) {
  std::optional<std::pair<std::uint32_t, std::uint32_t>> size;
  each<eui::IsDefaultUiCamera>(world, [&](Entity e, const eui::IsDefaultUiCamera&) {
    const engine::Camera* camera = world.get<engine::Camera>(e);
    // Keeps the first default UI camera with a real size; one whose width or height is 0 is passed
    // over.
    if (size || camera == nullptr || camera->physical_width == 0 || camera->physical_height == 0) return;
    size = std::pair{camera->physical_width, camera->physical_height};
  });
  if (!size) return "None";
  return fmt::format("Some(Vec2({}, {}))", float_text(static_cast<float>(size->first)),
                     float_text(static_cast<float>(size->second)));
}

// Also serves for a grandparent: given an entity's parent, it returns the rectangle one level
// further up.
std::string rect_of_parent(const World& world, std::optional<Entity> e) {
  const std::optional<Entity> parent = e ? parent_entity(world, *e) : std::nullopt;
  return parent ? node_rect_text(world, *parent) : std::string("-");
}

}  // namespace

// Gives left, top, right and bottom, worked out from the centre and half the size: centre 100, 50
// and size 40 by 20 give "80.0 40.0 120.0 60.0". The values are in the layout's own pixels, with
// no scale factor applied.
std::string node_rect_text(const World& world, Entity e) {
  const auto* node = world.get<eui::ComputedNode>(e);
  const auto* at = world.get<eui::UiGlobalTransform>(e);
  if (node == nullptr || at == nullptr) return "-";
  const engine::Vec2 c = at->translation();
  const engine::Vec2 half = node->size * 0.5f;
  return fmt::format("{:.1f} {:.1f} {:.1f} {:.1f}", c.x - half.x, c.y - half.y, c.x + half.x, c.y + half.y);
}

// Looks at the node's own display setting alone; a node under a hidden parent still counts as
// displayed.
bool node_displayed(const World& world, Entity e) {
  const auto* node = world.get<eui::Node>(e);
  return node != nullptr && node->display != eui::Display::None;
}

std::optional<Entity> parent_entity(const World& world, Entity e) { return world.parent_of(e); }

std::string text_node_text(const World& world, Entity e) {
  const auto* text = world.get<eui::Text>(e);
  std::string quoted;
  protocol::append_quoted_text(quoted, text != nullptr ? text->joined() : std::string());
  // Reports the font size of the first span; later spans may differ without showing here.
  const std::string font = text != nullptr && !text->spans.empty()
                               ? fmt::format("Some(Px({}))", float_text(text->spans.front().font_size))
                               : std::string("None");
  return fmt::format("{} font {} lines {} shown {} rect {}", quoted, font,
                     laid_out_lines(world.get<eui::TextLayoutInfo>(e)), node_displayed(world, e),
                     node_rect_text(world, e));
}

std::vector<std::string> probe_lines(const World& world, std::string_view name) {
  std::vector<std::string> out;
  const auto* step = world.get_resource<ui::TypeStep>();
  // A missing TypeStep resource is reported as Floor, the same as step 0.
  const bool large = step != nullptr && step->value != 0;
  out.push_back(
      fmt::format("hotbar: {}: type step {}, UI target {}", name, large ? "Large" : "Floor", ui_target_text(world)));

  std::vector<std::pair<std::uint64_t, Entity>> slots;
  each<ui::UiAction>(world, [&](Entity e, const ui::UiAction&) {
    if (const auto i = slot_of(world, e)) slots.emplace_back(*i, e);
  });
  // Storage order says nothing about the position on the bar, so the slots are sorted by index;
  // equal indexes keep their storage order.
  std::stable_sort(slots.begin(), slots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [i, e] : slots) {
    out.push_back(fmt::format("hotbar: {}: slot {} rect {}", name, i + 1, node_rect_text(world, e)));
  }

  each<hud::Keycap>(world, [&](Entity e, const hud::Keycap&) {
    // The slot number comes from the action on the keycap's parent. A keycap whose parent has no
    // slot action is left out of the report.
    const auto i = slot_of(world, parent_entity(world, e));
    if (!i) return;
    // The label is the first child that carries text; without one it stays "-".
    std::string label = "-";
    for (Entity child : world.children_of(e)) {
      if (world.has<eui::Text>(child)) {
        label = text_node_text(world, child);
        break;
      }
    }
    out.push_back(fmt::format("hotbar: {}: keycap {} rect {} label {}", name, *i + 1, node_rect_text(world, e), label));
  });
  each<hud::SlotText>(world, [&](Entity e, const hud::SlotText& t) {
    out.push_back(fmt::format("hotbar: {}: cooldown {} {}", name, t.slot + 1, text_node_text(world, e)));
  });
  each<hud::SlotName>(world, [&](Entity e, const hud::SlotName& n) {
    out.push_back(fmt::format("hotbar: {}: name {} {} clip {}", name, n.slot + 1, text_node_text(world, e),
                              rect_of_parent(world, e)));
  });
  each<hud::EmptySlot>(world, [&](Entity e, const hud::EmptySlot& c) {
    out.push_back(fmt::format("hotbar: {}: empty {} shown {} rect {}", name, c.slot + 1, node_displayed(world, e),
                              node_rect_text(world, e)));
  });
  each<eui::Text>(world, [&](Entity e, const eui::Text& t) {
    const auto* hud_kind = world.get<hud::Hud>(e);
    if (hud_kind != nullptr && hud_kind->kind == hud::HudKind::Region) {
      out.push_back(fmt::format("hotbar: {}: region caption {}", name, text_node_text(world, e)));
    } else if (t.joined() == "Quit the game?") {
      out.push_back(fmt::format("hotbar: {}: dialog title {} bar {}", name, text_node_text(world, e),
                                rect_of_parent(world, parent_entity(world, e))));
    }
  });
  return out;
}

void hotbar_tour_probe(World& world) {
  // Removing the request makes the report run once per picture; in frames without a request
  // nothing is printed. The rectangles are read as they stand now, so the numbers are current only
  // if layout has already run.
  const std::optional<LayoutProbe> probe = world.remove_resource<LayoutProbe>();
  if (!probe) return;
  for (const std::string& line : probe_lines(world, probe->name)) print_out_line(line);
}

}  // namespace tw::client
