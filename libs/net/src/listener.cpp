#include "tw/net/listener.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace tw::net {

tw::Result<LoopbackListener, std::string> LoopbackListener::open(std::uint16_t port, int backlog) {
  LoopbackListener listener;
  listener.socket_ = TcpSocket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const int fd = listener.socket_.native_handle();
  if (fd < 0) return tw::unexpected(socket_error_text());
  // Lets the port be bound again while old connections on it are still in TIME_WAIT; a refusal is
  // ignored, as listening works without it.
  int on = 1;
  (void)::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  // The error text is built before the listener is destroyed, so closing the socket cannot
  // overwrite errno first.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return tw::unexpected(socket_error_text());
  if (::listen(fd, backlog) != 0) return tw::unexpected(socket_error_text());
  // With port 0 the number is known only after the bind, so the socket is asked for it; a fixed
  // port comes back unchanged.
  socklen_t len = sizeof addr;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return tw::unexpected(socket_error_text());
  listener.port_ = ntohs(addr.sin_port);
  return listener;
}

std::string LoopbackListener::address() const { return "127.0.0.1:" + std::to_string(port_); }

std::optional<TcpSocket> LoopbackListener::accept_one(std::chrono::milliseconds limit) {
  if (!socket_.is_open()) return std::nullopt;
  pollfd p{socket_.native_handle(), POLLIN, 0};
  // Waiting first bounds the accept below; a time-out (0) and a failed poll (-1) both give none.
  if (::poll(&p, 1, static_cast<int>(limit.count())) <= 0) return std::nullopt;
  TcpSocket client(::accept4(socket_.native_handle(), nullptr, nullptr, SOCK_CLOEXEC));
  if (!client.is_open()) return std::nullopt;
  return client;
}

bool LoopbackListener::set_receive_buffer(int bytes) {
  // Set on the listening socket, from which later clients take their size; sockets already
  // accepted keep theirs.
  return ::setsockopt(socket_.native_handle(), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) == 0;
}

}  // namespace tw::net
