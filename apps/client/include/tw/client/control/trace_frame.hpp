#pragma once
// The input trace (TW_INPUT_TRACE=1): changes of the open window, the chat
// draft, new chat lines and the own hero's state, printed to standard output.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tw/client/game/game_state.hpp"
#include "tw/engine/ecs/system_param.hpp"

namespace tw::client {

inline constexpr std::size_t TRACE_WINDOW_CHARS = 24;

struct TraceMemory {
  std::uint64_t frame = 0;
  std::string window;
  std::string state;
  std::optional<std::string> draft;
  std::size_t chat_len = 0;
};

// The lines of one frame (without the "trace: t=… frame … " head), and the
// memory brought up to date.
std::vector<std::string> trace_frame_lines(const GameState& gs, TraceMemory& memory);

void print_trace_frame(engine::Res<GameState> gs, engine::Local<TraceMemory> memory);

}  // namespace tw::client
