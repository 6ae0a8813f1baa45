/*
 * Checks a channel's order, the three results of try_receive, what each end sees once the other is
 * gone, and the weight of queued items. An end is dropped by moving it into a local of an inner
 * block, whose closing brace destroys it.
 */
#include <gtest/gtest.h>

#include <thread>

#include <string>

#include "tw/common/channel.hpp"

namespace tw {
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
  // Starts as 7, so the nullopt expected below can only come from the second receive().
  std::optional<int> second{7};
  std::thread waiter([&rx = rx, &first, &second] {
    first = rx.receive();
    second = rx.receive();
  });
  tx.send(5);
  { auto gone = std::move(tx); }
  // first and second may be read only after the join; before it the waiter may still be writing
  // them.
  waiter.join();
  EXPECT_EQ(first, 5);
  EXPECT_EQ(second, std::nullopt);
}

TEST(Channel, KeepsTheWeightOfWhatIsStillQueued) {
  auto [tx, rx] = make_channel<std::string>();
  EXPECT_EQ(tx.queued_weight(), 0u);
  tx.send("abc", 3);
  tx.send("de", 2);
  // Sent without a weight, it adds nothing: 3 + 2 + 0 = 5.
  tx.send("unweighed");
  EXPECT_EQ(tx.queued_weight(), 5u);
  std::optional<std::string> v;
  ASSERT_EQ(rx.try_receive(v), TryReceive::Value);
  EXPECT_EQ(tx.queued_weight(), 2u);
  ASSERT_EQ(rx.receive(), std::optional<std::string>("de"));
  EXPECT_EQ(tx.queued_weight(), 0u);
  // What a dropped receiver left behind weighs nothing any more.
  tx.send("xyz", 3);
  { auto gone = std::move(rx); }
  EXPECT_EQ(tx.queued_weight(), 0u);
}

}  // namespace
}  // namespace tw
