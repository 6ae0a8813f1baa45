// The reader thread: frames from the socket, decoded, onto the inbound
// channel, until the connection ends, the game lets go of the channel, or the
// game falls too far behind.
#include <algorithm>
#include <cstring>
#include <vector>

#include "tw/client/net/server_connection.hpp"
#include "tw/protocol/framing.hpp"

namespace tw::client {

namespace {

constexpr std::size_t READ_BUFFER_BYTES = 8192;

class BufferedSocketReader {
 public:
  explicit BufferedSocketReader(net::TcpSocket& socket) : socket_(socket), buffer_(READ_BUFFER_BYTES) {}

  tw::Result<void, protocol::IoError> read_exact(std::span<std::uint8_t> out) {
    std::size_t filled = 0;
    while (filled < out.size()) {
      if (begin_ == end_) {
        // A request at least as large as the buffer skips it.
        const bool direct = out.size() - filled >= buffer_.size();
        auto got = direct ? socket_.read_some(out.subspan(filled)) : socket_.read_some(buffer_);
        if (!got) return tw::unexpected(protocol::IoError{protocol::IoErrorKind::Other, got.error()});
        if (*got == 0) {
          return tw::unexpected(protocol::IoError{protocol::IoErrorKind::UnexpectedEof, "unexpected end of file"});
        }
        if (direct) {
          filled += *got;
          continue;
        }
        begin_ = 0;
        end_ = *got;
      }
      const std::size_t n = std::min(end_ - begin_, out.size() - filled);
      std::memcpy(out.data() + filled, buffer_.data() + begin_, n);
      begin_ += n;
      filled += n;
    }
    return {};
  }

 private:
  net::TcpSocket& socket_;
  std::vector<std::uint8_t> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

}  // namespace

void net_reader_thread(net::TcpSocket socket, ChannelSender<NetEvent> inbound, std::size_t inbound_limit) {
  BufferedSocketReader reader(socket);
  const protocol::ReadExact read_exact = [&reader](std::span<std::uint8_t> out) { return reader.read_exact(out); };
  for (;;) {
    auto payload = protocol::read_frame(read_exact);
    if (!payload) {
      (void)inbound.send(NetClosed{"connection closed: " + payload.error().message});
      return;
    }
    const std::size_t weight = payload->size();
    if (weight > inbound_limit || inbound.queued_weight() > inbound_limit - weight) {
      (void)inbound.send(NetClosed{inbound_overflow_reason(inbound_limit)});
      // The writer shares the stream: it ends too.
      socket.shutdown_both();
      return;
    }
    auto message = protocol::decode_s2c(*payload);
    if (!message) {
      (void)inbound.send(NetClosed{"bad message from server: " + std::string(message.error().text())});
      return;
    }
    // A refused send means the game dropped this connection: end quietly.
    if (!inbound.send(NetEvent{std::move(*message)}, weight)) return;
  }
}

}  // namespace tw::client
