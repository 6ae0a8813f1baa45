#pragma once
// The input probe (TW_INPUT_PROBE=1): window and mouse events, the primary
// window's cursor, size, focus and held buttons, interface interaction
// changes, slot presses and the control state, printed to standard error.
#include <string>
#include <unordered_map>

#include "tw/client/control/control_resources.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/ui/windows/ui_action.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/input/button_input.hpp"
#include "tw/engine/input/input_events.hpp"
#include "tw/engine/time/time.hpp"
#include "tw/engine/ui/interaction.hpp"
#include "tw/engine/window/window.hpp"
#include "tw/engine/window/window_events.hpp"

namespace tw::client {

// The head every probe line starts with.
std::string probe_head(std::uint32_t frame);

// The held mouse buttons in list form, e.g. [Left, Right].
std::string held_buttons_text(const engine::ButtonInput<engine::MouseButton>& buttons);
std::string probe_window_text(const engine::Window& window, const engine::ButtonInput<engine::MouseButton>& buttons);
std::string probe_game_text(const GameState& gs, bool over_ui);

void probe_window_events(engine::Res<engine::FrameCount> frame, engine::EventReader<engine::CursorMoved> moved,
                         engine::EventReader<engine::MouseButtonInput> buttons,
                         engine::EventReader<engine::WindowFocused> focus,
                         engine::EventReader<engine::CursorEntered> entered,
                         engine::EventReader<engine::CursorLeft> left);
void probe_primary_window(engine::Res<engine::FrameCount> frame,
                          engine::Query<const engine::Window, engine::With<engine::PrimaryWindow>> windows,
                          engine::Res<engine::ButtonInput<engine::MouseButton>> buttons,
                          engine::Local<std::string> last);
// The label of a button in the interaction lines: its action's printed form, or "no UiAction".
std::string probe_action_label(const ui::UiAction* action);
// The slot-press line after the dispatcher ran: "slot press {entity} Slot({n}) -> after ui_actions: pending {..}
// target {..}".
std::string probe_slot_press_text(engine::Entity e, std::uint64_t slot, const GameState& gs);
void probe_ui_interactions(engine::Res<engine::FrameCount> frame,
                           engine::Query<engine::Entity, const engine::ui::Interaction,
                                         engine::Option<const ui::UiAction>, engine::Changed<engine::ui::Interaction>>
                               changed,
                           engine::RemovedComponents<engine::ui::Interaction> removed,
                           engine::Local<std::unordered_map<engine::Entity, engine::ui::Interaction>> seen);
void probe_slot_presses(engine::Res<engine::FrameCount> frame,
                        engine::Query<engine::Entity, const engine::ui::Interaction, const ui::UiAction,
                                      engine::Changed<engine::ui::Interaction>>
                            changed,
                        engine::Res<GameState> gs);
void probe_game_state(engine::Res<engine::FrameCount> frame, engine::Res<GameState> gs, engine::Res<OverUi> over_ui,
                      engine::Local<std::string> last);

}  // namespace tw::client
