#include <cstdio>
#include <string>
#include <variant>

#include <fmt/format.h>

#include "tw/client/core/console.hpp"
#include "tw/client/core/game_log.hpp"
#include "tw/client/net/server_connection.hpp"

namespace tw::client {

void trace_sent_message(const protocol::C2S& message) {
  if (!input_trace_enabled()) return;
  // Movement reports and pings go out many times a second.
  if (std::holds_alternative<protocol::c2s::Move>(message) || std::holds_alternative<protocol::c2s::Ping>(message)) {
    return;
  }
  // The text form masks the Login password.
  print_out_line(fmt::format("trace: t={} send {}", unix_millis(), protocol::c2s_text(message)));
}

}  // namespace tw::client
