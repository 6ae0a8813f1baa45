// The storages' growable array: contents survive every kind of growth (the
// heap, the move into pages of its own, growth of those pages by remapping).

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "tw/engine/ecs/entity.hpp"
#include "tw/engine/ecs/pod_array.hpp"

namespace tw::engine {
namespace {

TEST(PodArray, KeepsItsContentsAcrossEveryGrowthAndMove) {
  // 8-byte elements: 300,000 of them pass the size at which the array moves
  // into pages of its own and then grow those pages several times.
  PodArray<Entity> a;
  constexpr std::uint32_t N = 300'000;
  for (std::uint32_t i = 0; i < N; ++i) a.push_back(Entity{i, i ^ 0x5a5au});
  ASSERT_EQ(a.size(), N);
  std::uint32_t wrong = 0;
  for (std::uint32_t i = 0; i < N; ++i) wrong += a[i] == Entity{i, i ^ 0x5a5au} ? 0u : 1u;
  EXPECT_EQ(wrong, 0u);

  PodArray<Entity> moved = std::move(a);
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(moved.size(), N);
  EXPECT_EQ(moved.back(), (Entity{N - 1, (N - 1) ^ 0x5a5au}));
  moved.pop_back();
  EXPECT_EQ(moved.size(), N - 1);
}

TEST(PodArray, GrowToValueInitialisesOnlyTheNewElements) {
  PodArray<std::uint64_t> a;
  a.push_back(7);
  a.grow_to(100'000);  // from the heap straight into pages of its own
  ASSERT_EQ(a.size(), 100'000u);
  EXPECT_EQ(a[0], 7u);
  std::uint64_t sum = 0;
  for (std::uint64_t v : a) sum += v;
  EXPECT_EQ(sum, 7u);
  a.grow_to(10);  // never shrinks
  EXPECT_EQ(a.size(), 100'000u);
}

}  // namespace
}  // namespace tw::engine
