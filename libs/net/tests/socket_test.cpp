// The socket layer against a loopback listener: a round trip, refused and
// malformed addresses, writing to a peer that has gone (no SIGPIPE), and a
// shut-down that wakes a thread blocked on another handle of the stream.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tw/net/listener.hpp"
#include "tw/net/socket.hpp"

namespace tw::net {
namespace {

using namespace std::chrono_literals;

// Non-void, so it has to use EXPECT: the ASSERT macros return without a value. After any failure
// the caller gets a default-constructed socket along with the recorded failure.
TcpSocket connect_to(const LoopbackListener& listener) {
  auto found = resolve_address(listener.address());
  EXPECT_TRUE(found.has_value());
  if (!found || found->empty()) return TcpSocket();
  auto sock = connect_with_timeout(found->front(), 2000ms);
  EXPECT_TRUE(sock.has_value()) << (sock ? "" : sock.error());
  return sock ? std::move(*sock) : TcpSocket();
}

TEST(Socket, ConnectsWritesAndReadsThroughTheLoopback) {
  auto listener = LoopbackListener::open();
  ASSERT_TRUE(listener.has_value()) << listener.error();
  EXPECT_NE(listener->port(), 0);
  EXPECT_EQ(listener->address(), "127.0.0.1:" + std::to_string(listener->port()));

  TcpSocket client = connect_to(*listener);
  ASSERT_TRUE(client.is_open());
  EXPECT_TRUE(client.set_no_delay());
  auto server = listener->accept_one(2000ms);
  ASSERT_TRUE(server.has_value());

  // More than one socket buffer's worth, so the write takes several calls.
  std::vector<std::uint8_t> sent(1 << 20);
  // The pattern runs through all 256 byte values before repeating, because 7 and 256 share no
  // factor; at i = 37, 259 is cut to 3. Bytes that arrive shifted or swapped then differ from what
  // was sent.
  for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<std::uint8_t>(i * 7);
  // Writing needs its own thread: once the socket buffers are full, write_all waits for a reader,
  // and that reader is the loop below.
  std::thread writer([&client, &sent] { EXPECT_TRUE(client.write_all(sent).has_value()); });
  std::vector<std::uint8_t> got;
  std::array<std::uint8_t, 65536> chunk{};
  while (got.size() < sent.size()) {
    auto n = server->read_some(chunk);
    ASSERT_TRUE(n.has_value()) << n.error();
    // Zero bytes means the peer ended the stream; without this check the loop would spin forever
    // on an early end.
    ASSERT_GT(*n, 0u);
    got.insert(got.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(*n));
  }
  writer.join();
  EXPECT_EQ(got, sent);

  client.close();
  EXPECT_FALSE(client.is_open());
  // An orderly close is a successful read of 0 bytes, not an error.
  auto end = server->read_some(chunk);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(*end, 0u);
}

TEST(Socket, AddressesThatCannotWork) {
  struct Case {
    const char* address;
    const char* error;  // empty: any platform message
  };
  // The first case has no port separator at all; the others have one but a bad port: one above the
  // 65535 limit, trailing text, and nothing.
  const Case cases[] = {
      {"127.0.0.1", "invalid socket address"},
      {"127.0.0.1:65536", "invalid port value"},
      {"127.0.0.1:4x", "invalid port value"},
      {"127.0.0.1:", "invalid port value"},
  };
  for (const Case& c : cases) {
    auto found = resolve_address(c.address);
    // Success with an empty list also counts as a refusal; the message is compared only when there
    // is an error.
    if (found) {
      EXPECT_TRUE(found->empty()) << c.address;
      continue;
    }
    if (*c.error != '\0') {
      EXPECT_EQ(found.error(), c.error) << c.address;
    }
    EXPECT_FALSE(found.error().empty()) << c.address;
  }
  // The brackets keep the colons of an IPv6 address apart from the one before the port. The
  // address is only resolved, never connected to.
  auto v6 = resolve_address("[::1]:4000");
  ASSERT_TRUE(v6.has_value());
  EXPECT_FALSE(v6->empty());
}

TEST(Socket, ARefusedConnectionIsAnError) {
  // Declared outside the block so that it outlives the listener, whose destruction leaves a port
  // where nobody accepts.
  std::string address;
  {
    auto listener = LoopbackListener::open();
    ASSERT_TRUE(listener.has_value());
    address = listener->address();
  }
  auto found = resolve_address(address);
  ASSERT_TRUE(found && !found->empty());
  auto sock = connect_with_timeout(found->front(), 2000ms);
  ASSERT_FALSE(sock.has_value());
  EXPECT_FALSE(sock.error().empty());
}

TEST(Socket, WritingToAPeerThatLeftFailsWithoutASignal) {
  auto listener = LoopbackListener::open();
  ASSERT_TRUE(listener.has_value());
  TcpSocket client = connect_to(*listener);
  { auto server = listener->accept_one(2000ms); }
  // The first writes may still land in the buffer; a later one must fail,
  // and the default SIGPIPE action would end this test program instead.
  std::vector<std::uint8_t> block(65536, 1);
  bool failed = false;
  // Up to 200 blocks of 64 KiB, with a pause after each success so that word of the closed peer
  // can arrive. The loop ends at the first failure.
  for (int i = 0; i < 200 && !failed; ++i) {
    failed = !client.write_all(block).has_value();
    if (!failed) std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(failed);
}

TEST(Socket, ShuttingDownWakesAReaderOnAnotherHandle) {
  auto listener = LoopbackListener::open();
  ASSERT_TRUE(listener.has_value());
  TcpSocket client = connect_to(*listener);
  auto server = listener->accept_one(2000ms);  // never writes
  ASSERT_TRUE(server.has_value());
  // A second handle on the same connection, so a shut-down through `client` also reaches the read
  // blocked here.
  auto reader_handle = client.duplicate();
  ASSERT_TRUE(reader_handle.has_value());

  std::optional<std::size_t> read_result;
  std::thread reader([&] {
    std::array<std::uint8_t, 16> buf{};
    auto n = reader_handle->read_some(buf);
    // 1000 stands for a failed read; it cannot be a real count, as the buffer holds 16 bytes.
    read_result = n ? *n : 1000;
  });
  // Gives the reader time to block. Should it start later, it still reads 0 from the stream
  // already shut down.
  std::this_thread::sleep_for(20ms);
  client.shutdown_both();
  // The join also makes it sound to look at read_result, which the two threads share without a
  // lock.
  reader.join();
  EXPECT_EQ(read_result, std::optional<std::size_t>(0));
  EXPECT_FALSE(client.write_all(std::vector<std::uint8_t>{1, 2, 3}).has_value());
}

TEST(LoopbackListener, AcceptGivesUpAfterItsTimeLimit) {
  auto listener = LoopbackListener::open();
  ASSERT_TRUE(listener.has_value());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(listener->accept_one(30ms).has_value());
  // 5 ms under the limit asked for, to leave slack for coarse timers.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 25ms);
  listener->close();
  EXPECT_FALSE(listener->is_open());
  EXPECT_FALSE(listener->accept_one(30ms).has_value());
}

}  // namespace
}  // namespace tw::net
