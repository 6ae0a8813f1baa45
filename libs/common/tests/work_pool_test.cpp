// The work pool: every task runs once in every round, and a failing task
// stops the round and its exception reaches the caller.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tw/common/work_pool.hpp"

namespace tw {
namespace {

TEST(WorkPool, EveryTaskRunsOnceInEveryRound) {
  for (unsigned helpers : {0u, 3u}) {
    SCOPED_TRACE(helpers);
    WorkPool crew(helpers, {});
    for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{500}}) {
      std::vector<std::atomic<int>> runs(count);
      crew.parallel_for(count, [&](std::size_t i) { ++runs[i]; });
      // The helpers start with the first round.
      EXPECT_EQ(crew.helpers(), helpers);
      for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << "task " << i;
    }
  }
}

TEST(WorkPool, AFailingTaskStopsTheRoundAndReachesTheCaller) {
  // Alone, the asking thread stops right at the failing task.
  {
    WorkPool crew(0, {});
    int begun = 0;
    EXPECT_THROW(crew.parallel_for(100,
                          [&](std::size_t i) {
                            ++begun;
                            if (i == 10) throw std::runtime_error("bad region");
                          }),
                 std::runtime_error);
    EXPECT_EQ(begun, 11);
  }
  // With helpers, tasks after the failure take a while each, so a round that
  // did not stop would begin every one of them; one that stops begins only
  // the few already taken.
  WorkPool crew(3, {});
  constexpr std::size_t count = 2000;
  std::atomic<int> begun{0};
  std::atomic<bool> failed{false};
  EXPECT_THROW(crew.parallel_for(count,
                        [&](std::size_t i) {
                          ++begun;
                          if (i == 10) {
                            failed = true;
                            throw std::runtime_error("bad region");
                          }
                          if (i > 10) {
                            while (!failed) std::this_thread::yield();
                            std::this_thread::sleep_for(std::chrono::milliseconds(2));
                          }
                        }),
               std::runtime_error);
  EXPECT_LT(begun.load(), static_cast<int>(count) / 2);
  // The pool stays usable.
  std::atomic<int> later{0};
  crew.parallel_for(10, [&](std::size_t) { ++later; });
  EXPECT_EQ(later.load(), 10);
}

}  // namespace
}  // namespace tw
