/*
 * Cuts an address into host and port text, checking the port digit by digit and returning a
 * readable reason on failure.
 */
#include "address.hpp"

namespace tw::launcher {

tw::Result<HostPort, std::string> split_address(const std::string& address) {
  std::size_t colon = address.rfind(':');
  if (colon == std::string::npos) return tw::unexpected(std::string("no port given"));
  std::string host = address.substr(0, colon);
  std::string port = address.substr(colon + 1);
  // The size test keeps front() and back() off an empty host; "[]" becomes empty and fails next.
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host.empty()) return tw::unexpected(std::string("no host name given"));
  unsigned long value = 0;
  // A longer port may wrap value in the loop, but digits is already false, so it is still refused.
  bool digits = !port.empty() && port.size() <= 5;
  for (char c : port) {
    if (c < '0' || c > '9') {
      digits = false;
      break;
    }
    value = value * 10 + static_cast<unsigned long>(c - '0');
  }
  // Five digits can still be too large, as 70000 is.
  if (!digits || value == 0 || value > 65535)
    return tw::unexpected("the port \"" + port + "\" is not a number from 1 to 65535");
  return HostPort{host, port};
}

}  // namespace tw::launcher
