/*
 * Pins down how a channel ends: values already sent still arrive in order after the sender is
 * dropped, a send without a receiver returns false, and a blocked receive wakes for a value and
 * for the drop.
 */
#include <gtest/gtest.h>

#include <thread>

#include "tw/client/net/channel.hpp"

namespace tw::client {
namespace {

TEST(Channel, KeepsOrderAndReportsADroppedSenderAfterTheRest) {
  auto [tx, rx] = make_channel<int>();
  EXPECT_TRUE(tx.send(1));
  EXPECT_TRUE(tx.send(2));
  std::optional<int> v;
  EXPECT_EQ(rx.try_receive(v), TryReceive::Value);
  EXPECT_EQ(v, 1);
  { auto gone = std::move(tx); }
  EXPECT_EQ(rx.try_receive(v), TryReceive::Value);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(rx.try_receive(v), TryReceive::Disconnected);
  EXPECT_EQ(rx.receive(), std::nullopt);
}

TEST(Channel, SendFailsOnceTheReceiverIsGone) {
  auto [tx, rx] = make_channel<std::string>();
  std::optional<std::string> v;
  EXPECT_EQ(rx.try_receive(v), TryReceive::Empty);
  { auto gone = std::move(rx); }
  EXPECT_FALSE(tx.send("lost"));
}

TEST(Channel, ABlockedReceiverWakesForAValueAndForTheDrop) {
  auto [tx, rx] = make_channel<int>();
  std::optional<int> first;
  // Starts as 7 so that the empty value at the end must have been written by the second receive.
  std::optional<int> second{7};
  std::thread waiter([&rx = rx, &first, &second] {
    first = rx.receive();
    second = rx.receive();
  });
  tx.send(5);
  { auto gone = std::move(tx); }
  waiter.join();
  EXPECT_EQ(first, 5);
  EXPECT_EQ(second, std::nullopt);
}

}  // namespace
}  // namespace tw::client
