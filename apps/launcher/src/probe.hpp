#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform.hpp"

namespace tw::launcher {

inline constexpr auto CONNECT_TIMEOUT = std::chrono::seconds(3);

// Tries each address in order until one accepts; the last failure's text
// when none does ("no address" for an empty list).
std::optional<std::string> probe_addresses(const std::vector<SocketAddress>& addresses);

// Whether the game server answers; the problem text when it does not.
std::optional<std::string> probe_server(const std::string& address);

}  // namespace tw::launcher
