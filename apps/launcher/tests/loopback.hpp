#pragma once
// Loopback ports for the launcher's probe tests. A listening port never
// accepts, which is all a probe needs to see a server answer; a port that is
// only bound refuses every connection, and stays taken while the test runs.
#include <cstdint>

namespace tw::launcher::testing {

class LoopbackPort {
 public:
  explicit LoopbackPort(bool listening);
  ~LoopbackPort();
  LoopbackPort(const LoopbackPort&) = delete;
  LoopbackPort& operator=(const LoopbackPort&) = delete;
  std::uint16_t port() const { return port_; }

 private:
  std::intptr_t socket_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace tw::launcher::testing
