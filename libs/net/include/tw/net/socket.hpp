#pragma once
// The platform's TCP stream, reduced to what the game's connections need:
// resolve "host:port", connect with a time-out, duplicate the handle for a
// second thread, read, write, shut down. Writes never raise SIGPIPE: a peer
// that has gone away shows up as an error return.
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tw/common/result.hpp"
#include "tw/net/socket_handle.hpp"

namespace tw::net {

// One socket address as the resolver gave it (family, address, port).
struct ResolvedAddress {
  std::array<unsigned char, 128> storage{};
  std::uint32_t length = 0;
};

class TcpSocket {
 public:
  TcpSocket() = default;
  explicit TcpSocket(SocketHandle handle) : fd_(handle) {}

  bool is_open() const { return fd_.is_open(); }
  SocketHandle native_handle() const { return fd_.get(); }

  // A second handle on the same connection; the platform's message on failure.
  tw::Result<TcpSocket, std::string> duplicate() const;
  // Switches Nagle's algorithm off; false when the platform refuses.
  bool set_no_delay();
  // True when a read would not wait: data, the end of the stream or an
  // error arrived within `limit`.
  bool wait_readable(std::chrono::milliseconds limit) const;
  // Up to out.size() bytes; 0 when the peer has ended the stream.
  tw::Result<std::size_t, std::string> read_some(std::span<std::uint8_t> out);
  // Writes everything, however many calls it takes.
  tw::Result<void, std::string> write_all(std::span<const std::uint8_t> data);
  // Ends the stream both ways for every handle on it: a thread blocked in a
  // read or a write on any of them returns at once.
  void shutdown_both();
  // Closes the handle now.
  void close() { fd_.reset(); }

 private:
  UniqueSocket fd_;
  // Set by shutdown_both and seen by every duplicate: where the platform's
  // own shutdown does not wake a reader blocked on another handle (Windows),
  // the reader waits in short slices and looks here between them. Made with
  // the first duplicate, before the handles go to other threads.
  mutable std::shared_ptr<std::atomic<bool>> shut_down_;
};

// The addresses of "host:port" (a literal address needs no lookup; an IPv6
// literal may stand in brackets). A failed lookup gives the platform's
// message; a lookup without result gives an empty list.
tw::Result<std::vector<ResolvedAddress>, std::string> resolve_address(std::string_view host_and_port);

// Connects, giving up after `timeout`; the platform's message on failure.
tw::Result<TcpSocket, std::string> connect_with_timeout(const ResolvedAddress& address,
                                                        std::chrono::milliseconds timeout);

// The text of the last operating-system error of the calling thread.
std::string socket_error_text();

}  // namespace tw::net
