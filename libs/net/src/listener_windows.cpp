// The loopback listener on Winsock.
#include "tw/net/listener.hpp"

#include <winsock2.h>
#include <ws2tcpip.h>

#include "winsock_start.hpp"

namespace tw::net {

tw::Result<LoopbackListener, std::string> LoopbackListener::open(std::uint16_t port, int backlog) {
  // Winsock refuses socket calls until it has been started, so this comes first.
  if (!start_winsock()) return tw::unexpected(socket_error_text());
  LoopbackListener listener;
  const SOCKET raw =
      ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  // A failed call is caught on the raw value, before anything owns the handle.
  if (raw == INVALID_SOCKET) return tw::unexpected(socket_error_text());
  // From here the listener owns the handle, so every early return below closes it.
  listener.socket_ = TcpSocket(static_cast<SocketHandle>(raw));
  // Another program may not take the port over while it is in use.
  BOOL on = TRUE;
  (void)::setsockopt(raw, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  // The message is taken while the listener still holds the socket; its closing comes after and
  // cannot replace the last error.
  if (::bind(raw, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return tw::unexpected(socket_error_text());
  if (::listen(raw, backlog) != 0) return tw::unexpected(socket_error_text());
  // Port 0 is replaced by a real one during the bind, and only the socket knows which.
  int len = sizeof addr;
  if (::getsockname(raw, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return tw::unexpected(socket_error_text());
  // The port comes back in network byte order, as it was given.
  listener.port_ = ntohs(addr.sin_port);
  return listener;
}

std::string LoopbackListener::address() const { return "127.0.0.1:" + std::to_string(port_); }

std::optional<TcpSocket> LoopbackListener::accept_one(std::chrono::milliseconds limit) {
  if (!socket_.is_open()) return std::nullopt;
  const auto raw = static_cast<SOCKET>(socket_.native_handle());
  WSAPOLLFD p{raw, POLLRDNORM, 0};
  // Both a time-out (0) and an error (negative) end here, so accept runs only when a client is
  // reported.
  if (::WSAPoll(&p, 1, static_cast<INT>(limit.count())) <= 0) return std::nullopt;
  const SOCKET client = ::accept(raw, nullptr, nullptr);
  if (client == INVALID_SOCKET) return std::nullopt;
  // The new socket has no shared shutdown flag yet, so its reads block directly in recv until it
  // is duplicated.
  return TcpSocket(static_cast<SocketHandle>(client));
}

bool LoopbackListener::set_receive_buffer(int bytes) {
  // The option sits on the listening socket and is passed on to clients accepted later, so set it
  // before they connect.
  return ::setsockopt(static_cast<SOCKET>(socket_.native_handle()), SOL_SOCKET, SO_RCVBUF,
                      reinterpret_cast<const char*>(&bytes), sizeof bytes) == 0;
}

}  // namespace tw::net
