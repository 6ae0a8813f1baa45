/*
 * Holds a TCP port on the loopback address for as long as a LoopbackPort lives. The constructor
 * has bound_socket open the socket and report the port that the system chose; the destructor
 * closes it. Small wrappers hide where Winsock and POSIX sockets differ.
 */
#include "loopback.hpp"

#include <stdexcept>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace tw::launcher::testing {
namespace {

#ifdef _WIN32
using Socket = SOCKET;
void close_socket(Socket s) { closesocket(s); }
bool valid(Socket s) { return s != INVALID_SOCKET; }
void start_sockets() {
  // The static runs WSAStartup once per process and keeps the result, so after a failure each
  // later call throws too.
  static const bool ready = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!ready) throw std::runtime_error("WSAStartup failed");
}
#else
using Socket = int;
void close_socket(Socket s) { ::close(s); }
bool valid(Socket s) { return s >= 0; }
void start_sockets() {}
#endif

// A socket bound to a fresh loopback port, listening when asked.
Socket bound_socket(bool listening, std::uint16_t& port) {
  start_sockets();
  Socket s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (!valid(s)) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname below reads back which one.
  addr.sin_port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || (listening && listen(s, 8) != 0)) {
    // No destructor runs when the constructor throws, so the socket is closed here.
    close_socket(s);
    throw std::runtime_error("bind/listen failed");
  }
  socklen_t len = sizeof addr;
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return s;
}

}  // namespace

LoopbackPort::LoopbackPort(bool listening) { socket_ = static_cast<std::intptr_t>(bound_socket(listening, port_)); }

LoopbackPort::~LoopbackPort() { close_socket(static_cast<Socket>(socket_)); }

}  // namespace tw::launcher::testing
