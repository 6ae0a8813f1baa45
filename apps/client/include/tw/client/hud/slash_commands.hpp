#pragma once
// What a submitted chat line does: a chat message on the channel its first
// character names, or a slash command that sends a client message, changes a
// local setting or answers in the chat ring. Sending a line adds nothing to
// the ring: lines come back from the server.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tw/client/game/game_state.hpp"

namespace tw::client::hud {

// The first n characters (Unicode scalar values) of a UTF-8 text, or all of it.
std::string take_chars(std::string_view text, std::size_t n);
// The text without its control characters (below 32, and 127 to 159).
std::string strip_control_chars(std::string_view text);
// Number of Unicode scalar values of a UTF-8 text.
std::size_t char_count(std::string_view text);
// The text without its last character (nothing when empty).
void pop_last_char(std::string& text);

// An unsigned 32-bit decimal: an optional "+", then digits only, no overflow.
std::optional<std::uint32_t> parse_u32(std::string_view word);

// The crier the own hero is nearest to, among every crier the client knows.
std::optional<EntityId> nearest_crier(const GameState& gs);

// Runs a submitted line (already taken out of the chat line) and gives the
// client messages to send, in order. Player-facing answers go to the chat ring.
std::vector<C2S> submit_line(GameState& gs, std::string_view line);
// The slash command of a line whose slash is already taken off.
std::vector<C2S> run_slash_command(GameState& gs, std::string_view command);

}  // namespace tw::client::hud
