/*
 * Prints what changed in the game state since the last traced frame. Each part is rendered to text
 * or measured, compared with a memory kept between calls, and turned into a line only when it
 * differs. The memory is updated along with the lines, so calling the function again on an
 * unchanged state gives none.
 */
#include "tw/client/control/trace_frame.hpp"

#include <fmt/format.h>

#include "tw/client/core/console.hpp"
#include "tw/client/core/game_log.hpp"
#include "tw/common/utf8.hpp"
#include "tw/protocol/text_form.hpp"

namespace tw::client {
namespace {

std::string channel_name(ChatChannel channel) {
  switch (channel) {
    case ChatChannel::Say: return "Say";
    case ChatChannel::Shout: return "Shout";
    case ChatChannel::Party: return "Party";
    case ChatChannel::Whisper: return "Whisper";
    case ChatChannel::Trade: return "Trade";
    case ChatChannel::System: return "System";
  }
  // Reached only by a value outside the listed channels.
  return "System";
}

std::string window_text(const GameState& gs) {
  if (!gs.open_window) return "None";
  std::string text = open_window_text(*gs.open_window);
  // Cut after 24 characters, never inside one.
  std::size_t pos = 0;
  for (std::size_t chars = 0; chars < TRACE_WINDOW_CHARS && pos < text.size(); ++chars) {
    if (!tw::utf8_next(text, pos)) ++pos;  // a stray byte counts as one character
  }
  text.resize(pos);
  return protocol::text_form(std::optional<std::string>(std::move(text)));
}

}  // namespace

std::vector<std::string> trace_frame_lines(const GameState& gs, TraceMemory& memory) {
  std::vector<std::string> lines;
  std::string window = window_text(gs);
  if (window != memory.window) {
    lines.push_back("window " + window);
    memory.window = std::move(window);
  }
  if (gs.chat_input != memory.draft) {
    lines.push_back("draft " + protocol::text_form(gs.chat_input));
    memory.draft = gs.chat_input;
  }
  if (gs.chat.size() != memory.chat_len) {
    // Only entries beyond the remembered length are printed. If the chat has become shorter the
    // loop does not run, and just the new length is remembered.
    for (std::size_t i = memory.chat_len; i < gs.chat.size(); ++i) {
      const ChatEntry& e = gs.chat[i];
      lines.push_back(fmt::format("chat {} {}: {}", channel_name(e.channel), protocol::text_form(e.author), e.text));
    }
    memory.chat_len = gs.chat.size();
  }
  // Positions are rounded to one decimal, so movement too small to change that digit prints
  // nothing.
  std::string state = fmt::format("pos {:.1f},{:.1f} hp {} mp {} weight {} window_phase {}", gs.own_pos.x, gs.own_pos.z,
                                  gs.own_stats.hp, gs.own_stats.mp, gs.own_stats.load, phase_name(gs.phase));
  if (state != memory.state) {
    lines.push_back(state);
    memory.state = std::move(state);
  }
  return lines;
}

void print_trace_frame(engine::Res<GameState> gs, engine::Local<TraceMemory> memory) {
  if (!input_trace_enabled()) return;
  // Frames count only while tracing is on, and lines from one call share a number.
  memory->frame += 1;
  for (const std::string& line : trace_frame_lines(*gs, *memory)) {
    print_out_line(fmt::format("trace: t={} frame {} {}", unix_millis(), memory->frame, line));
  }
}

}  // namespace tw::client
