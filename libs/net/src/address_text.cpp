/*
 * Splits "host:port" text at its last colon, reads the port as plain decimal digits and takes the
 * brackets off an IPv6 host, so that host and port can go to the resolver apart.
 */
#include "address_text.hpp"

#include <optional>

namespace tw::net::detail {
namespace {

std::optional<std::uint16_t> parse_port(std::string_view text) {
  // Five digits at most keep the sum below 100000, so it cannot overflow: "70000" passes here and
  // fails the range check below.
  if (text.empty() || text.size() > 5) return std::nullopt;
  std::uint32_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (v > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(v);
}

}  // namespace

tw::Result<HostPort, std::string> split_host_port(std::string_view host_and_port) {
  // An IPv6 host has colons of its own, so the last one counts: "[::1]:80" gives "[::1]" and 80.
  const auto colon = host_and_port.rfind(':');
  if (colon == std::string_view::npos) return tw::unexpected(std::string("invalid socket address"));
  HostPort out;
  out.host = std::string(host_and_port.substr(0, colon));
  const auto port = parse_port(host_and_port.substr(colon + 1));
  if (!port) return tw::unexpected(std::string("invalid port value"));
  out.port = *port;
  if (out.host.size() >= 2 && out.host.front() == '[' && out.host.back() == ']') {
    out.host = out.host.substr(1, out.host.size() - 2);
  }
  return out;
}

}  // namespace tw::net::detail
