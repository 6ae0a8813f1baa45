/*
 * Carries TCP streams over POSIX sockets: text is resolved to a list of addresses, one of them is
 * connected under a deadline, and the resulting blocking socket is read and written. Failures come
 * back as the system's message text, built from errno right after the failing call. A duplicate is
 * a second descriptor on the same connection, so a shutdown through one ends the stream for the
 * others, while a close affects only its own descriptor.
 */
#include "tw/net/socket.hpp"

#include "address_text.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#ifndef MSG_NOSIGNAL
// As 0 the flag changes nothing in send, so the same call compiles everywhere.
#define MSG_NOSIGNAL 0  // platforms without it use SO_NOSIGPIPE below
#endif

namespace tw::net {

namespace {

// The platform's message for an error number, safe to ask from any thread.
std::string error_text(int code) { return std::system_category().message(code); }

// Does nothing where the option is not defined; there the send flag does the work.
void keep_from_raising_sigpipe([[maybe_unused]] int fd) {
#ifdef SO_NOSIGPIPE
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
}

bool set_blocking(int fd, bool blocking) {
  // The flags are read first and only the one bit is changed, so other status flags on the
  // descriptor survive.
  const int flags = ::fcntl(fd, F_GETFL, 0);
  if (flags < 0) return false;
  const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
  return ::fcntl(fd, F_SETFL, wanted) == 0;
}

}  // namespace

// Reads errno, so it must run before any other call that could change it.
std::string socket_error_text() { return error_text(errno); }

void close_socket(SocketHandle handle) { ::close(handle); }

void TcpSocket::shutdown_both() {
  // This acts on the connection and not on the descriptor, which is why readers blocked on a
  // duplicate wake too; the shared flag is not needed here.
  if (fd_.is_open()) (void)::shutdown(fd_.get(), SHUT_RDWR);
}

tw::Result<TcpSocket, std::string> TcpSocket::duplicate() const {
  // The copy takes the lowest free descriptor and is closed on exec, in one step, so a fork in
  // another thread cannot leak it.
  const int copy = ::fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return tw::unexpected(socket_error_text());
  return TcpSocket(copy);
}

bool TcpSocket::set_no_delay() {
  int on = 1;
  return ::setsockopt(fd_.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0;
}

bool TcpSocket::wait_readable(std::chrono::milliseconds limit) const {
  pollfd p{fd_.get(), POLLIN, 0};
  // A negative time-out would make poll wait for ever, so it is raised to 0, which only looks and
  // returns. An error from poll counts as not readable.
  return ::poll(&p, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(limit.count(), 0))) > 0;
}

tw::Result<std::size_t, std::string> TcpSocket::read_some(std::span<std::uint8_t> out) {
  for (;;) {
    const ssize_t n = ::recv(fd_.get(), out.data(), out.size(), 0);
    if (n >= 0) return static_cast<std::size_t>(n);
    // A signal arrived before any data, so nothing is lost by asking again.
    if (errno == EINTR) continue;
    return tw::unexpected(socket_error_text());
  }
}

tw::Result<void, std::string> TcpSocket::write_all(std::span<const std::uint8_t> data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // The kernel may take only part: of 10 bytes it takes 4, done becomes 4, and the next call
    // offers the remaining 6.
    const ssize_t n = ::send(fd_.get(), data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return tw::unexpected(socket_error_text());
    }
    // No progress without an error would otherwise loop for ever.
    if (n == 0) return tw::unexpected(std::string("failed to write whole buffer"));
    done += static_cast<std::size_t>(n);
  }
  return {};
}

tw::Result<std::vector<ResolvedAddress>, std::string> resolve_address(std::string_view host_and_port) {
  auto target = detail::split_host_port(host_and_port);
  if (!target) return tw::unexpected(target.error());

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type the resolver would list the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string port_text = std::to_string(target->port);
  const int rc = ::getaddrinfo(target->host.c_str(), port_text.c_str(), &hints, &found);
  if (rc != 0) {
    // Resolver codes have their own numbering and texts; only this one says that the reason is in
    // errno.
    if (rc == EAI_SYSTEM) return tw::unexpected(socket_error_text());
    return tw::unexpected(std::string(::gai_strerror(rc)));
  }
  // The list belongs to the resolver, so the addresses are copied out before it is freed.
  std::vector<ResolvedAddress> out = detail::copy_addresses(found);
  ::freeaddrinfo(found);
  return out;
}

tw::Result<TcpSocket, std::string> connect_with_timeout(const ResolvedAddress& address,
                                                        std::chrono::milliseconds timeout) {
  const auto* sa = reinterpret_cast<const sockaddr*>(address.storage.data());
  TcpSocket sock(::socket(sa->sa_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!sock.is_open()) return tw::unexpected(socket_error_text());
  const int fd = sock.native_handle();
  keep_from_raising_sigpipe(fd);
  // A blocking connect would wait as long as the system likes; non-blocking, it returns at once
  // and poll keeps the time.
  if (!set_blocking(fd, false)) return tw::unexpected(socket_error_text());
  if (::connect(fd, sa, static_cast<socklen_t>(address.length)) != 0) {
    // Both mean that the connection is still being made in the background; an interrupted connect
    // must not be called again, only waited for.
    if (errno != EINPROGRESS && errno != EINTR) return tw::unexpected(socket_error_text());
    pollfd p{fd, POLLOUT, 0};
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      // The rest is worked out anew on each round: a signal 300 ms into a 1000 ms limit leaves
      // about 700 ms, not another 1000.
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      // Fractions are cut off, so 0.4 ms left counts as 0. This also keeps a negative value, an
      // endless wait, away from poll.
      if (left.count() <= 0) return tw::unexpected(error_text(ETIMEDOUT));
      const int rc = ::poll(&p, 1, static_cast<int>(left.count()));
      if (rc > 0) break;
      if (rc == 0) return tw::unexpected(error_text(ETIMEDOUT));
      if (errno != EINTR) return tw::unexpected(socket_error_text());
    }
    // The socket becomes writable when the attempt fails as well; only SO_ERROR tells success (0)
    // from a refusal.
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return tw::unexpected(socket_error_text());
    if (err != 0) return tw::unexpected(error_text(err));
  }
  // Reads and writes treat EAGAIN as a failure, so the socket must block again before it is handed
  // out.
  if (!set_blocking(fd, true)) return tw::unexpected(socket_error_text());
  return sock;
}

}  // namespace tw::net
