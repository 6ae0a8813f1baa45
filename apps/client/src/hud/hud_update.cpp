/*
 * Copies the current GameState into the HUD nodes. Outside the World phase it hides the roots and
 * stops, so the nodes below keep their last contents until play resumes. In the world it goes
 * through the target frame, texts, bars, hotbar slots and chat rows, taking the values from the
 * text and bar functions. Texts, colours and widths are compared with what the node holds before
 * anything is written.
 */
#include "tw/client/hud/hud_update.hpp"

#include "tw/client/control/hotbar_activation.hpp"
#include "tw/client/hud/hud_nodes.hpp"
#include "tw/client/hud/hud_texts.hpp"
#include "tw/client/ui/scroll/scroll.hpp"

namespace tw::client::hud {
namespace {

namespace eui = engine::ui;

void set_colour_if_changed(engine::Mut<eui::Text>& text, Color colour) {
  // Works on the first span only and does nothing when there is none. Callers therefore set the
  // text first, since that is what creates the span.
  if (text->spans.empty() || text->spans[0].color == colour) return;
  text.write().spans[0].color = colour;
}

void update_chat_row(const GameState& gs, std::pair<std::uint64_t, std::uint64_t> window, std::size_t row,
                     engine::Mut<eui::Text>& text, engine::Mut<eui::Node>& node, engine::Mut<eui::BackgroundColor>& fill,
                     engine::Mut<eui::BorderColor>& border) {
  const auto [begin, end] = window;
  ChatRowLook look;
  // The window is half open. With a window of 40 to 45, row 4 shows message 44 and row 5 is
  // hidden. This test must come before gs.chat is indexed; a hidden row is filled from the default
  // look.
  const bool shown = begin + row < end;
  if (shown) look = chat_row_look(gs.chat[static_cast<std::size_t>(begin + row)]);
  set_text_if_changed(text, look.text);
  set_colour_if_changed(text, look.colour);
  set_display(node, shown);
  fill.set_if_changed(eui::BackgroundColor{look.system ? SYSTEM_BOX_FILL : CLEAR});
  border.set_if_changed(eui::BorderColor::all(look.system ? SYSTEM_BOX_BORDER : CLEAR));
}

}  // namespace

// The Without filters keep queries that write the same component from matching the same entity, as
// with Text in texts, slot_texts and chat_rows. A new query writing Text, Node or Visibility needs
// matching filters.
void update_hud(
    engine::Res<GameState> gs, engine::Query<ui::Visibility, engine::With<HudRoot>> roots,
    engine::Query<ui::Visibility, engine::With<PartyBox>, engine::Without<HudRoot>> party_boxes,
    engine::Query<ui::Visibility, engine::With<CastBox>, engine::Without<HudRoot>, engine::Without<PartyBox>>
        cast_boxes,
    engine::Query<eui::Node, engine::With<TargetFrame>> target_frames, engine::Query<const Hud, eui::Text> texts,
    engine::Query<const Bar, eui::Node, engine::Without<TargetFrame>> bars,
    engine::Query<const SlotText, eui::Text, engine::Without<Hud>> slot_texts,
    engine::Query<const ChatLine, eui::Text, eui::Node, eui::BackgroundColor, eui::BorderColor, engine::Without<Hud>,
                  engine::Without<SlotText>, engine::Without<Bar>, engine::Without<TargetFrame>>
        chat_rows) {
  const GameState& state = *gs;
  const bool world = state.phase == GamePhase::World;
  for (auto v : roots) set_visible(v, world);
  if (!world) return;

  // Asks for the entity as well as the id, the same condition as in target_entity, so the frame
  // disappears once the target leaves the entity map.
  const bool has_target = state.target && state.entities.count(*state.target) != 0;
  for (auto node : target_frames) set_display(node, has_target);

  for (auto [hud, text] : texts) {
    const std::string value = hud_text(hud.kind, state);
    if (hud.kind == HudKind::Party) {
      for (auto v : party_boxes) set_visible(v, !state.own_stats.party.empty());
    } else if (hud.kind == HudKind::Cast) {
      for (auto v : cast_boxes) set_visible(v, !value.empty());
    }
    // The text goes in before the colour: an empty node gets its span here, and
    // set_colour_if_changed would skip it otherwise.
    set_text_if_changed(text, value);
    if (const std::optional<Color> colour = hud_text_colour(hud.kind, state)) set_colour_if_changed(text, *colour);
  }

  for (auto [bar, node] : bars) {
    const eui::Val width = eui::percent(bar_percent(bar.kind, state));
    if (node->width != width) node.write().width = width;
  }

  // The hotbar is put together once for all slots, and not at all when no slot text exists.
  if (!slot_texts.is_empty()) {
    const HotbarSlots hotbar = current_hotbar(state);
    for (auto [slot, text] : slot_texts) set_text_if_changed(text, slot_count_text(slot.slot, state, hotbar));
  }

  // One range serves all rows, so they show consecutive messages from the same scroll position.
  const auto window = ui::visible_chat_range(state.chat.size(), state.chat_scroll);
  for (auto [line, text, node, fill, border] : chat_rows) {
    update_chat_row(state, window, line.row, text, node, fill, border);
  }
}

}  // namespace tw::client::hud
