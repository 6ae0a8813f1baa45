// The TCP stream on Winsock. Winsock starts once per process, on the first
// use of any socket call here; sockets never raise signals on Windows.
#include "tw/net/socket.hpp"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>

#include "address_text.hpp"
#include "winsock_start.hpp"

namespace tw::net {

namespace {

// Winsock's error numbers are Windows system error numbers, so the system category has texts for
// them.
std::string error_text(int code) { return std::system_category().message(code); }

bool set_blocking(SOCKET s, bool blocking) {
  // Winsock's switch is the reverse of the parameter: 1 turns blocking off.
  u_long non_blocking = blocking ? 0 : 1;
  return ::ioctlsocket(s, static_cast<long>(FIONBIO), &non_blocking) == 0;
}

}  // namespace

bool start_winsock() {
  // A static local is initialised once even when several threads arrive together; the others wait
  // for the result. A failure is kept as well and not tried again.
  static const bool started = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

std::string socket_error_text() { return error_text(::WSAGetLastError()); }

void close_socket(SocketHandle handle) { ::closesocket(static_cast<SOCKET>(handle)); }

void TcpSocket::shutdown_both() {
  // The flag is set before the shutdown, so a reader woken by the shutdown already finds it set.
  // It is empty until the socket has been duplicated.
  if (shut_down_) shut_down_->store(true);
  if (fd_.is_open()) (void)::shutdown(static_cast<SOCKET>(fd_.get()), SD_BOTH);
}

tw::Result<TcpSocket, std::string> TcpSocket::duplicate() const {
  WSAPROTOCOL_INFOW info{};
  // A Winsock handle is copied in two steps: the connection is described for a target process,
  // here this one, and a new socket is then opened from that description.
  if (::WSADuplicateSocketW(static_cast<SOCKET>(fd_.get()), ::GetCurrentProcessId(), &info) != 0) {
    return tw::unexpected(socket_error_text());
  }
  const SOCKET copy = ::WSASocketW(FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, &info, 0,
                                   WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  if (copy == INVALID_SOCKET) return tw::unexpected(socket_error_text());
  // The first duplicate makes the flag and later ones share it, as does a duplicate of a
  // duplicate, so a shutdown through one handle reaches them all. It is made only after the copy
  // has succeeded.
  if (!shut_down_) shut_down_ = std::make_shared<std::atomic<bool>>(false);
  TcpSocket out(static_cast<SocketHandle>(copy));
  out.shut_down_ = shut_down_;
  return out;
}

bool TcpSocket::set_no_delay() {
  BOOL on = TRUE;
  return ::setsockopt(static_cast<SOCKET>(fd_.get()), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on),
                      sizeof on) == 0;
}

bool TcpSocket::wait_readable(std::chrono::milliseconds limit) const {
  WSAPOLLFD p{static_cast<SOCKET>(fd_.get()), POLLRDNORM, 0};
  // A negative limit would mean waiting without end, so it becomes 0, a look without waiting.
  // Errors give false.
  return ::WSAPoll(&p, 1, static_cast<INT>(std::max<std::chrono::milliseconds::rep>(limit.count(), 0))) > 0;
}

tw::Result<std::size_t, std::string> TcpSocket::read_some(std::span<std::uint8_t> out) {
  // A shutdown through another handle does not end a waiting recv here: wait
  // for data in slices, and end the stream once the socket is shut down.
  if (shut_down_) {
    WSAPOLLFD p{static_cast<SOCKET>(fd_.get()), POLLRDNORM, 0};
    for (;;) {
      // Tested before each slice, so a shutdown by another handle is noticed after about 50 ms at
      // most, and looks to the caller like the normal end of the stream.
      if (shut_down_->load()) return std::size_t{0};
      p.revents = 0;
      const int rc = ::WSAPoll(&p, 1, 50);
      if (rc < 0) return tw::unexpected(socket_error_text());
      // Data, the peer's end of stream and a socket error all leave the loop; recv below tells
      // them apart.
      if (rc > 0) break;
    }
    // The shutdown itself may be what ended the wait; this second look turns that into an end of
    // stream where recv could report an error.
    if (shut_down_->load()) return std::size_t{0};
  }
  // Winsock takes the length as an int, so a larger buffer is cut to 1 GiB; a short read is
  // allowed anyway.
  const int want = static_cast<int>(std::min<std::size_t>(out.size(), 1u << 30));
  const int n = ::recv(static_cast<SOCKET>(fd_.get()), reinterpret_cast<char*>(out.data()), want, 0);
  if (n >= 0) return static_cast<std::size_t>(n);
  return tw::unexpected(socket_error_text());
}

tw::Result<void, std::string> TcpSocket::write_all(std::span<const std::uint8_t> data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // Each call offers at most 1 GiB to fit an int, so 3 GiB needs at least three rounds. What a
    // call leaves over is offered again from the new position.
    const int want = static_cast<int>(std::min<std::size_t>(data.size() - done, 1u << 30));
    const int n = ::send(static_cast<SOCKET>(fd_.get()), reinterpret_cast<const char*>(data.data() + done), want, 0);
    if (n == SOCKET_ERROR) return tw::unexpected(socket_error_text());
    // Stops a loop that would otherwise make no progress.
    if (n == 0) return tw::unexpected(std::string("failed to write whole buffer"));
    done += static_cast<std::size_t>(n);
  }
  return {};
}

tw::Result<std::vector<ResolvedAddress>, std::string> resolve_address(std::string_view host_and_port) {
  auto target = detail::split_host_port(host_and_port);
  if (!target) return tw::unexpected(target.error());
  // The text is checked first, so a malformed address is reported without starting Winsock; the
  // lookup itself needs it running.
  if (!start_winsock()) return tw::unexpected(socket_error_text());

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Limits the answer to stream sockets, so an address is not repeated for other socket types.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string port_text = std::to_string(target->port);
  const int rc = ::getaddrinfo(target->host.c_str(), port_text.c_str(), &hints, &found);
  // On Windows getaddrinfo returns ordinary Winsock error numbers, so they need no separate table
  // of texts.
  if (rc != 0) return tw::unexpected(error_text(rc));
  // Copied before the resolver's list is freed, since its entries point into that list.
  std::vector<ResolvedAddress> out = detail::copy_addresses(found);
  ::freeaddrinfo(found);
  return out;
}

tw::Result<TcpSocket, std::string> connect_with_timeout(const ResolvedAddress& address,
                                                        std::chrono::milliseconds timeout) {
  if (!start_winsock()) return tw::unexpected(socket_error_text());
  sockaddr_storage sa_storage{};
  // The stored bytes carry no alignment guarantee, so they are copied into a properly aligned
  // structure before being read as an address; the bound keeps the copy inside it.
  std::memcpy(&sa_storage, address.storage.data(), std::min<std::size_t>(address.length, sizeof sa_storage));
  const auto* sa = reinterpret_cast<const sockaddr*>(&sa_storage);
  const SOCKET raw = ::WSASocketW(sa->sa_family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                  WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  if (raw == INVALID_SOCKET) return tw::unexpected(socket_error_text());
  // Owned from here on, so each failure below closes the socket on return.
  TcpSocket sock(static_cast<SocketHandle>(raw));
  // Non-blocking lets connect return at once and leaves the time limit to the poll below.
  if (!set_blocking(raw, false)) return tw::unexpected(socket_error_text());
  if (::connect(raw, sa, static_cast<int>(address.length)) != 0) {
    // This code is the normal answer for a connection still being made; any other is a real
    // failure.
    if (::WSAGetLastError() != WSAEWOULDBLOCK) return tw::unexpected(socket_error_text());
    // Refusal shows up as an exception on the socket, success as writable.
    WSAPOLLFD p{raw, POLLWRNORM, 0};
    // A fixed end point, from which each wait takes what is left in whole milliseconds; less than
    // one counts as timed out.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return tw::unexpected(error_text(WSAETIMEDOUT));
      const int rc = ::WSAPoll(&p, 1, static_cast<INT>(left.count()));
      if (rc > 0) break;
      if (rc == 0) return tw::unexpected(error_text(WSAETIMEDOUT));
      return tw::unexpected(socket_error_text());
    }
    // Being woken does not mean being connected: the socket's own error says how the attempt
    // ended, and 0 means no error was recorded.
    int err = 0;
    int len = sizeof err;
    if (::getsockopt(raw, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&err), &len) != 0) {
      return tw::unexpected(socket_error_text());
    }
    if (err != 0) return tw::unexpected(error_text(err));
    // Covers an attempt that poll marks as failed although the socket recorded no error; it is
    // reported as a refusal.
    if ((p.revents & (POLLERR | POLLHUP)) != 0) return tw::unexpected(error_text(WSAECONNREFUSED));
  }
  // Callers get a blocking socket, which read_some and write_all rely on, as they would return a
  // would-block result as an error.
  if (!set_blocking(raw, true)) return tw::unexpected(socket_error_text());
  return sock;
}

}  // namespace tw::net
