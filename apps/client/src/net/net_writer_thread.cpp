// The writer thread: client messages from the outbound channel, framed, in
// bursts: everything queued at the same moment is written, then flushed once.
#include <vector>

#include "tw/client/core/panic.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/protocol/framing.hpp"

namespace tw::client {

namespace {

constexpr std::size_t WRITE_BUFFER_BYTES = 8192;

class BufferedSocketWriter {
 public:
  explicit BufferedSocketWriter(net::TcpSocket& socket) : socket_(socket) { buffer_.reserve(WRITE_BUFFER_BYTES); }
  BufferedSocketWriter(const BufferedSocketWriter&) = delete;
  BufferedSocketWriter& operator=(const BufferedSocketWriter&) = delete;
  // What is still buffered gets one more try; its failure no longer matters.
  ~BufferedSocketWriter() { (void)flush(); }

  bool write(std::span<const std::uint8_t> data) {
    if (buffer_.size() + data.size() > WRITE_BUFFER_BYTES && !flush()) return false;
    if (data.size() >= WRITE_BUFFER_BYTES) return socket_.write_all(data).has_value();
    buffer_.insert(buffer_.end(), data.begin(), data.end());
    return true;
  }

  bool flush() {
    if (buffer_.empty()) return true;
    const bool ok = socket_.write_all(buffer_).has_value();
    buffer_.clear();
    return ok;
  }

 private:
  net::TcpSocket& socket_;
  std::vector<std::uint8_t> buffer_;
};

bool write_message(BufferedSocketWriter& writer, const protocol::C2S& message) {
  auto framed = protocol::frame(protocol::encode_c2s(message));
  if (!framed) panic("encode C2S: " + framed.error().message);
  return writer.write(*framed);
}

}  // namespace

void net_writer_thread(net::TcpSocket socket, ChannelReceiver<protocol::C2S> outbound) {
  BufferedSocketWriter writer(socket);
  for (;;) {
    std::optional<protocol::C2S> message = outbound.receive();
    if (!message) return;  // the game dropped the connection
    if (!write_message(writer, *message)) return;
    std::optional<protocol::C2S> next;
    while (outbound.try_receive(next) == TryReceive::Value) {
      if (!write_message(writer, *next)) return;
    }
    if (!writer.flush()) return;
  }
}

}  // namespace tw::client
