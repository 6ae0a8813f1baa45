#pragma once
// The platform's socket handle: a descriptor on POSIX systems, a SOCKET on
// Windows (where sockets are not files and close differently).
#include <cstdint>

namespace tw::net {

#ifdef _WIN32
using SocketHandle = std::uintptr_t;
inline constexpr SocketHandle NO_SOCKET = ~SocketHandle{0};
#else
using SocketHandle = int;
inline constexpr SocketHandle NO_SOCKET = -1;
#endif

// Closes a socket handle (the platform's own call).
void close_socket(SocketHandle handle);

// An owned socket handle: closed when its owner goes, moved but never copied.
class UniqueSocket {
 public:
  UniqueSocket() = default;
  explicit UniqueSocket(SocketHandle handle) : handle_(handle) {}
  UniqueSocket(UniqueSocket&& other) noexcept : handle_(other.release()) {}
  UniqueSocket& operator=(UniqueSocket&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueSocket(const UniqueSocket&) = delete;
  UniqueSocket& operator=(const UniqueSocket&) = delete;
  ~UniqueSocket() { reset(); }

  SocketHandle get() const { return handle_; }
  bool is_open() const { return handle_ != NO_SOCKET; }
  void reset(SocketHandle handle = NO_SOCKET) {
    if (handle_ != NO_SOCKET) close_socket(handle_);
    handle_ = handle;
  }
  SocketHandle release() {
    const SocketHandle h = handle_;
    handle_ = NO_SOCKET;
    return h;
  }

 private:
  SocketHandle handle_ = NO_SOCKET;
};

}  // namespace tw::net
