#pragma once
#include <string>

#include "tw/common/result.hpp"

namespace tw::launcher {

struct HostPort {
  std::string host;
  std::string port;
};

// Splits "host:port" at its last colon; "[v6]:port" keeps the brackets off
// the host. The port must be a number from 1 to 65535.
tw::Result<HostPort, std::string> split_address(const std::string& address);

}  // namespace tw::launcher
