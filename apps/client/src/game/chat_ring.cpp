#include "tw/client/game/game_state.hpp"

namespace tw::client {

namespace {

std::size_t weight_of(const ChatEntry& entry) { return entry.author.size() + entry.text.size(); }

}  // namespace

void push_chat_line(GameState& gs, ChatChannel channel, std::string author, std::string text) {
  gs.chat.push_back(ChatEntry{channel, std::move(author), std::move(text)});
  while (gs.chat.size() > CHAT_RING_LIMIT) gs.chat.pop_front();
  // A server's lines may be long: the ring is held to a byte budget too.
  std::size_t bytes = 0;
  for (const ChatEntry& entry : gs.chat) bytes += weight_of(entry);
  while (gs.chat.size() > 1 && bytes > CHAT_RING_BYTE_LIMIT) {
    bytes -= weight_of(gs.chat.front());
    gs.chat.pop_front();
  }
  // A reader scrolled back keeps looking at the same lines.
  if (gs.chat_scroll != 0) {
    gs.chat_scroll += 1;
    gs.chat_unseen += 1;
  }
}

void push_system_line(GameState& gs, std::string_view text) {
  push_chat_line(gs, ChatChannel::System, std::string(), std::string(text));
}

void push_system_text(GameState& gs, std::string text) {
  push_chat_line(gs, ChatChannel::System, std::string(), std::move(text));
}

}  // namespace tw::client
