#pragma once
// The small HUD systems that complete the frames: the stamina bar, the
// sitting chip, the swing timer (a ring around slot 0 and a bar under the
// target), and the test that tells whether the pointer is over the
// interface, so that clicks and the wheel reach the interface or the world,
// never both.
#include <optional>

#include "tw/client/game/game_state.hpp"
#include "tw/client/game/input_focus.hpp"
#include "tw/client/hud/hud_components.hpp"
#include "tw/client/ui/scroll/scroll.hpp"
#include "tw/client/ui/windows/window_records.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/math/vec2.hpp"
#include "tw/engine/ui/computed.hpp"
#include "tw/engine/ui/interaction.hpp"
#include "tw/engine/ui/look.hpp"
#include "tw/engine/ui/node.hpp"
#include "tw/engine/window/window.hpp"

namespace tw::client::hud {

// The swing fraction 0..1 while a swing shows, none otherwise.
std::optional<float> swing_fraction(const GameState& gs);
// The bottom-right strip of the hotbar and its keys, in logical pixels.
bool over_hotbar_strip(engine::Vec2 cursor, float width, float height);

void update_stamina_bar(engine::Res<GameState> gs, engine::Query<engine::ui::Node, engine::With<StaminaBox>> boxes,
                        engine::Query<engine::ui::Node, engine::With<StaminaFill>, engine::Without<StaminaBox>> fills);
void update_sit_chip(engine::Res<GameState> gs, engine::Query<engine::ui::Node, engine::With<SitChip>> chips);
void update_swing_bar(
    engine::Res<GameState> gs, engine::Query<engine::ui::Node, engine::With<SwingTrack>> tracks,
    engine::Query<engine::ui::Node, engine::With<SwingFill>, engine::Without<SwingTrack>> fills,
    engine::Query<engine::ui::Node, engine::ui::BorderGradient, engine::With<SwingSweep>, engine::Without<SwingTrack>,
                  engine::Without<SwingFill>>
        rings);

// Tells the window framework to rebuild the hero list when its signature changed.
void flag_signature_change(engine::ResMut<GameState> gs);

void track_pointer_over_ui(
    engine::Query<const engine::Window, engine::With<engine::PrimaryWindow>> windows,
    engine::Query<const engine::ui::ComputedNode, const engine::ui::UiGlobalTransform,
                  engine::Option<const ui::Visibility>, engine::With<ui::WindowRoot>, engine::Without<ui::Closing>>
        roots,
    engine::Query<const engine::ui::ComputedNode, const engine::ui::UiGlobalTransform, engine::With<ui::ChatPanel>>
        chat_panels,
    engine::Query<const engine::ui::Interaction> widgets, engine::ResMut<OverUi> over_ui,
    engine::ResMut<OverUiOrChat> over_ui_or_chat);

}  // namespace tw::client::hud
