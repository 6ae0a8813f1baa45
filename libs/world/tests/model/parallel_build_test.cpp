// Building the regions on several threads: a machine that refuses to start
// threads still gets the whole world, built on the threads it has (the work
// pool itself is tested in libs/common).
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

}  // namespace
}  // namespace tw::world
