/*
 * Checks whether a server can be reached: probe_server has the address resolved, and
 * probe_addresses connects to the results in turn, up to three seconds each, remembering only the
 * latest problem.
 */
#include "probe.hpp"

namespace tw::launcher {

std::optional<std::string> probe_addresses(const std::vector<SocketAddress>& addresses) {
  std::string problem = "no address";
  for (const SocketAddress& address : addresses) {
    auto error = try_connect(address, CONNECT_TIMEOUT);
    if (!error) return std::nullopt;
    problem = *error;
  }
  return problem;
}

std::optional<std::string> probe_server(const std::string& address) {
  auto resolved = resolve_address(address);
  if (!resolved) return "the address " + address + " is not valid: " + resolved.error();
  return probe_addresses(*resolved);
}

}  // namespace tw::launcher
