#pragma once
// The chat line in the world: Enter opens it, typed characters go into it,
// Enter sends it (or runs its slash command), Escape throws it away. Enter
// with the line closed answers an open confirmation or asks to respawn.
// The login and hero screens type through the login form's own system; in
// those phases the keyboard belongs to typed text all the same.
#include <span>
#include <vector>

#include "tw/client/game/game_state.hpp"
#include "tw/client/game/input_focus.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/input/button_input.hpp"
#include "tw/engine/input/input_events.hpp"
#include "tw/engine/input/key_code.hpp"

namespace tw::client::hud {

inline constexpr std::size_t CHAT_TEXT_LIMIT = 200;

// Whether the key was already held when this frame's events began: the
// frame's first event of that key decides (a release, or a repeated press:
// yes; a fresh press: no); without one the keyboard state answers.
bool key_pressed(std::span<const engine::KeyboardInput> events, const engine::ButtonInput<engine::KeyCode>* keys,
                 engine::KeyCode code);

struct ChatKeysResult {
  bool focus = false;         // the keys of this frame belonged to typed text
  std::vector<C2S> messages;  // to send, in order
};
// One frame of key events against the game state.
ChatKeysResult chat_line_keys(GameState& gs, std::span<const engine::KeyboardInput> events);

void submit_chat_line(engine::EventReader<engine::KeyboardInput> keys, engine::ResMut<GameState> gs,
                      engine::ResMut<ChatFocus> focus, engine::Res<ServerConnection> connection);

}  // namespace tw::client::hud
