// Building the regions on several threads: every task runs once, a failing
// task's exception reaches the caller, and a machine that refuses to start
// threads still gets the whole world, built on the threads it has.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "../../src/model/work_crew.hpp"
#include "tw/testing/sample_world.hpp"
#include "tw/world/loader.hpp"

namespace tw::world {
namespace {

// Starts `allowed` threads, then fails as an exhausted system does.
ThreadStart failing_after(unsigned allowed, std::atomic<unsigned>& started) {
  return [allowed, &started](std::function<void()> body) {
    if (started.load() >= allowed) throw std::system_error(EAGAIN, std::generic_category(), "thread");
    ++started;
    return std::thread(std::move(body));
  };
}

bool same_region(const Region& a, const Region& b) {
  if (a.heights.size() != b.heights.size() || a.ground != b.ground) return false;
  if (std::memcmp(a.heights.data(), b.heights.data(), a.heights.size() * sizeof(float)) != 0) return false;
  if (a.landmarks.size() != b.landmarks.size()) return false;
  for (std::size_t i = 0; i < a.landmarks.size(); ++i) {
    const Landmark& x = a.landmarks[i];
    const Landmark& y = b.landmarks[i];
    if (x.kind != y.kind || std::memcmp(&x.pos, &y.pos, sizeof x.pos) != 0 || x.blocks != y.blocks) return false;
  }
  return true;
}

TEST(ParallelBuild, ThreadsThatCannotStartLeaveTheRestToTheLoader) {
  auto serial = load_world(tw::testing::sample_world_dir(), false, LoadOptions{1, {}});
  ASSERT_TRUE(serial.has_value()) << world_error_text(serial.error());
  for (unsigned allowed : {0u, 2u}) {
    SCOPED_TRACE(allowed);
    std::atomic<unsigned> started{0};
    auto w = load_world(tw::testing::sample_world_dir(), false, LoadOptions{8, failing_after(allowed, started)});
    ASSERT_TRUE(w.has_value()) << world_error_text(w.error());
    EXPECT_EQ(started.load(), allowed);
    ASSERT_EQ(w->regions.size(), serial->regions.size());
    for (std::size_t r = 0; r < w->regions.size(); ++r) {
      EXPECT_TRUE(same_region(w->regions[r], serial->regions[r])) << serial->regions[r].name;
    }
  }
}

TEST(WorkCrew, EveryTaskRunsOnceInEveryRound) {
  for (unsigned helpers : {0u, 3u}) {
    SCOPED_TRACE(helpers);
    detail::WorkCrew crew(helpers, {});
    for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{500}}) {
      std::vector<std::atomic<int>> runs(count);
      crew.run(count, [&](std::size_t i) { ++runs[i]; });
      // The helpers start with the first round.
      EXPECT_EQ(crew.helpers(), helpers);
      for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << "task " << i;
    }
  }
}

TEST(WorkCrew, AFailingTaskStopsTheRoundAndReachesTheCaller) {
  // Alone, the asking thread stops right at the failing task.
  {
    detail::WorkCrew crew(0, {});
    int begun = 0;
    EXPECT_THROW(crew.run(100,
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
  detail::WorkCrew crew(3, {});
  constexpr std::size_t count = 2000;
  std::atomic<int> begun{0};
  std::atomic<bool> failed{false};
  EXPECT_THROW(crew.run(count,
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
  // The crew stays usable.
  std::atomic<int> later{0};
  crew.run(10, [&](std::size_t) { ++later; });
  EXPECT_EQ(later.load(), 10);
}

}  // namespace
}  // namespace tw::world
