#pragma once
// A listening TCP socket on the loopback address, for the test server and
// for tests that play the server by hand. Nothing else may reach it.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "tw/common/result.hpp"
#include "tw/net/socket.hpp"

namespace tw::net {

class LoopbackListener {
 public:
  // Listens on 127.0.0.1:port (0: a free port the system picks); the
  // platform's message on failure.
  static tw::Result<LoopbackListener, std::string> open(std::uint16_t port = 0, int backlog = 4);

  std::uint16_t port() const { return port_; }
  // "127.0.0.1:{port}"
  std::string address() const;
  SocketHandle native_handle() const { return socket_.native_handle(); }
  bool is_open() const { return socket_.is_open(); }
  // Stops listening.
  void close() { socket_.close(); }

  // The next client; none when no client came within the time limit or the
  // accept failed.
  std::optional<TcpSocket> accept_one(std::chrono::milliseconds limit);

  // The receive buffer size that accepted sockets start with (a small one
  // makes a peer that does not read stall the sender quickly).
  bool set_receive_buffer(int bytes);

 private:
  TcpSocket socket_;
  std::uint16_t port_ = 0;
};

}  // namespace tw::net
