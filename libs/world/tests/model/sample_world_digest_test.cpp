// The sample world, built serially and in parallel, pinned region by region:
// heights, ground and landmarks, then the world roads. These values come from
// the straightforward point-by-point generator; any change of the build order,
// the work split or the instruction set that moves a single bit fails here.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "region_digests.hpp"
#include "tw/common/float_order.hpp"
#include "tw/common/fnv.hpp"
#include "tw/testing/sample_world.hpp"
#include "tw/world/loader.hpp"

namespace tw::world {
namespace {

using test::ground_digest;
using test::heights_digest;
using test::landmark_digest;

std::uint64_t roads_digest(const World& w) {
  tw::Fnv1a h;
  for (const WorldRoad& road : w.roads) {
    h.u32_le(static_cast<std::uint32_t>(road.points.size()));
    for (const P2& p : road.points) {
      h.u32_le(tw::f32_bits(p.x));
      h.u32_le(tw::f32_bits(p.z));
    }
    h.u32_le(tw::f32_bits(road.width));
  }
  return h.h;
}

struct RegionDigests {
  const char* file_name;
  std::uint64_t heights;
  std::uint64_t ground;
  std::uint64_t landmarks;
};

TEST(SampleWorldDigest, SerialAndParallelBuildsMatchThePinnedValues) {
  const RegionDigests want[] = {
      {"0_0", 0x447155c12f7b673dULL, 0x03b3a79d8323e5b9ULL, 0xa80016ac1bdc3c2eULL},
      {"1_0", 0xdd8ce2c3165ff079ULL, 0x1c238863538fca49ULL, 0x7caf0d0cb5db66f1ULL},
      {"2_0", 0xf4c4393913ee341cULL, 0x5c1b281b91782e1eULL, 0x580c78a910fa3f83ULL},
      {"3_0", 0x3a312ac089f80cacULL, 0xfb16947ff8258781ULL, 0xfad3c4932e479003ULL},
      {"4_0", 0x6e90d18f3209906bULL, 0xbcb06092449a7b0eULL, 0x20a74c6d71af6ab7ULL},
      {"5_0", 0x14deca01d4a0da6eULL, 0xe4197da269f90923ULL, 0x21367babc617b675ULL},
      {"4_1", 0xdcad073b644a5141ULL, 0x9e1ed98a1a087d96ULL, 0x8fa42d3062808f81ULL},
      {"5_1", 0x5c02f8625fdb3f82ULL, 0xd1c416955903ccacULL, 0xf68f5c7fc89220dfULL},
  };
  const std::uint64_t want_roads = 0x6700e015803d0cf9ULL;
  for (unsigned threads : {1u, 3u, 0u}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    auto loaded = load_world(tw::testing::sample_world_dir(), false, LoadOptions{threads});
    ASSERT_TRUE(loaded.has_value()) << world_error_text(loaded.error());
    const World& w = *loaded;
    ASSERT_EQ(w.regions.size(), std::size(want));
    for (std::size_t i = 0; i < w.regions.size(); ++i) {
      const Region& r = w.regions[i];
      SCOPED_TRACE(want[i].file_name);
      EXPECT_EQ(heights_digest(r), want[i].heights) << std::hex << heights_digest(r);
      EXPECT_EQ(ground_digest(r), want[i].ground) << std::hex << ground_digest(r);
      EXPECT_EQ(landmark_digest(r), want[i].landmarks) << std::hex << landmark_digest(r);
    }
    EXPECT_EQ(roads_digest(w), want_roads) << std::hex << roads_digest(w);
  }
}

}  // namespace
}  // namespace tw::world
