/*
 * Updates the stamina bar, the sit chip and the swing display from GameState, marks the state
 * dirty when the character list signature changes, and works out whether the pointer is over the
 * interface. The gauge systems only change nodes that already exist, and the width and display
 * helpers write only on a real difference. swing_fraction feeds both swing displays, the sweep
 * ring and the track, so the two agree within a run.
 */
#include "tw/client/hud/hud_gauges.hpp"

#include <algorithm>
#include <cmath>

#include "tw/client/hud/hud_nodes.hpp"
#include "tw/client/hud/hud_texts.hpp"
#include "tw/client/ui/windows/hero_rules.hpp"

namespace tw::client::hud {
namespace {

namespace eui = engine::ui;

void set_width(engine::Mut<eui::Node>& node, float percent) {
  const eui::Val want = eui::percent(percent);
  if (node->width != want) node.write().width = want;
}

}  // namespace

std::optional<float> swing_fraction(const GameState& gs) {
  // The swing record keeps the server's latest timer: its time left when it
  // was seen, and the length of one swing.
  const SwingBarState& sw = gs.swing;
  const bool present = sw.state != SwingState::Unset;
  const float period = sw.last_second;
  // The negated comparison also turns away a NaN period.
  if (!present || !sw.last_active || !(period > 0.0f) || gs.phase != GamePhase::World) return std::nullopt;
  const double since = std::max(gs.clock - sw.last_seen, 0.0);
  // With a period of 2, 1.5 left when seen and 0.5 passed since, f is 1 - 1.0 / 2 = 0.5.
  const float f = 1.0f - (sw.last_first - static_cast<float>(since)) / period;
  // clamp would let a NaN through, so it is caught first.
  return std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
}

// The strip is the bottom right 800 by 74: in a 1920 by 1080 window, x above 1120 and y above
// 1006. It has to cover the bar built by spawn_hotbar, whose slots reach 64 up from the bottom.
bool over_hotbar_strip(engine::Vec2 cursor, float width, float height) {
  return cursor.x > width - 800.0f && cursor.y > height - 74.0f;
}

void update_stamina_bar(engine::Res<GameState> gs, engine::Query<eui::Node, engine::With<StaminaBox>> boxes,
                        engine::Query<eui::Node, engine::With<StaminaFill>, engine::Without<StaminaBox>> fills) {
  const float x = std::isnan(gs->own_stats.stamina) ? 0.0f : std::clamp(gs->own_stats.stamina, 0.0f, 100.0f);
  // The box shows only while stamina is below 100; NaN was turned into 0 and so shows an empty
  // bar.
  for (auto node : boxes) set_display(node, gs->phase == GamePhase::World && x < 100.0f);
  for (auto node : fills) set_width(node, x);
}

void update_sit_chip(engine::Res<GameState> gs, engine::Query<eui::Node, engine::With<SitChip>> chips) {
  const EntityEntry* own = own_entity(*gs);
  const bool sitting = gs->phase == GamePhase::World && own != nullptr && is_sitting(own->state.flags);
  for (auto node : chips) set_display(node, sitting);
}

void update_swing_bar(
    engine::Res<GameState> gs, engine::Query<eui::Node, engine::With<SwingTrack>> tracks,
    engine::Query<eui::Node, engine::With<SwingFill>, engine::Without<SwingTrack>> fills,
    engine::Query<eui::Node, eui::BorderGradient, engine::With<SwingSweep>, engine::Without<SwingTrack>,
                  engine::Without<SwingFill>>
        rings) {
  const std::optional<float> f = swing_fraction(*gs);
  for (auto [node, gradient] : rings) {
    set_display(node, f.has_value());
    gradient.set_if_changed(swing_sweep_gradient(f.value_or(0.0f)));
  }
  // The ring needs only a running swing, while the track also needs a target that is still among
  // the entities.
  const bool bar = f && gs->target && gs->entities.count(*gs->target) != 0;
  for (auto node : tracks) set_display(node, bar);
  for (auto node : fills) set_width(node, bar ? *f * 100.0f : 0.0f);
}

void flag_signature_change(engine::ResMut<GameState> gs) {
  if (gs->dirty) return;
  if (ui::character_list_signature(*gs) != gs->char_list_signature) gs.write().dirty = true;
}

void track_pointer_over_ui(
    engine::Query<const engine::Window, engine::With<engine::PrimaryWindow>> windows,
    engine::Query<const eui::ComputedNode, const eui::UiGlobalTransform, engine::Option<const ui::Visibility>,
                  engine::With<ui::WindowRoot>, engine::Without<ui::Closing>>
        roots,
    engine::Query<const eui::ComputedNode, const eui::UiGlobalTransform, engine::With<ui::ChatPanel>> chat_panels,
    engine::Query<const eui::Interaction> widgets, engine::ResMut<OverUi> over_ui,
    engine::ResMut<OverUiOrChat> over_ui_or_chat) {
  auto window = windows.single();
  // Without a primary window both flags keep their old values; with a window but no pointer in it,
  // both become false.
  if (!window) return;
  const engine::Window& w = *window;
  bool ui = false;
  bool chat = false;
  if (const std::optional<engine::Vec2> pointer = ui::pointer_in(w)) {
    const engine::Vec2 c = *pointer;
    bool over_window = false;
    if (roots.count() == 1) {
      auto [node, transform, visibility] = *roots.single();
      over_window = ui::node_contains_cursor(c, &node, &transform, visibility);
    }
    bool over_widget = false;
    for (const eui::Interaction& state : widgets) over_widget = over_widget || state != eui::Interaction::None;
    if (auto panel = chat_panels.single()) {
      auto [node, transform] = *panel;
      chat = node.visible && ui::node_contains_cursor(c, &node, &transform, nullptr);
    }
    ui = over_window || over_hotbar_strip(c, w.width(), w.height()) || over_widget;
  }
  over_ui.set_if_changed(OverUi{ui});
  // The chat panel counts only in this second flag, so a pointer over chat alone leaves OverUi
  // false.
  over_ui_or_chat.set_if_changed(OverUiOrChat{ui || chat});
}

}  // namespace tw::client::hud
