#pragma once
// What the reader thread hands to the game: a decoded server message, or,
// as its very last event, the reason the connection ended.
#include <string>
#include <variant>

#include "tw/protocol/s2c.hpp"

namespace tw::client {

struct NetClosed {
  std::string reason;  // "connection closed: …" or "bad message from server: …"
  friend bool operator==(const NetClosed&, const NetClosed&) = default;
};

using NetEvent = std::variant<protocol::S2C, NetClosed>;

}  // namespace tw::client
