// Applies the server messages decoded from each input to one fresh game
// state, in order: the input is a series of chunks, each a 2-byte
// little-endian length and that many bytes of one message payload. Whatever
// a server sends must leave the client without a crash, a hang or a
// sanitizer report.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "tw/client/game/apply_server_message.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/protocol/s2c.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tw::client;
  GameState gs = make_game_state(IgnoreList{}, HotbarStore{}, AudioSettings{});
  std::size_t at = 0;
  while (at + 2 <= size) {
    const std::size_t len = static_cast<std::size_t>(data[at]) | (static_cast<std::size_t>(data[at + 1]) << 8);
    at += 2;
    const std::size_t take = len < size - at ? len : size - at;
    auto decoded = tw::protocol::decode_s2c(tw::protocol::ByteView(data + at, take));
    at += take;
    if (decoded.has_value()) apply_server_message(gs, std::move(*decoded));
  }
  return 0;
}
