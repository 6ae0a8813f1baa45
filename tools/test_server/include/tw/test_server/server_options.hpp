#pragma once
// The test server's command line:
//   --world DIR        world folder (default "world")
//   --port N           loopback port; 0 (the default) picks a free one
//   --max-seconds S    the server ends after this long (default 60, at most 3600)
//   --tick-ms N        time between snapshots (default 100, 1 to 10000)
//   --hero NAME        a hero the account starts with (repeatable, at most 7)
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tw/common/result.hpp"

namespace tw::test_server {

inline constexpr std::size_t MAX_HEROES = 7;

struct ServerOptions {
  std::filesystem::path world = "world";
  std::uint16_t port = 0;
  double max_seconds = 60.0;
  std::uint32_t tick_ms = 100;
  std::vector<std::string> heroes;
  bool shop = false;
};

// The options after the program name; a message naming the bad option.
tw::Result<ServerOptions, std::string> parse_server_options(const std::vector<std::string>& args);

}  // namespace tw::test_server
