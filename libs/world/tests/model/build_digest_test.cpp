#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "region_digests.hpp"
#include "terrain_fixtures.hpp"
#include "tw/common/float_order.hpp"
#include "tw/common/fnv.hpp"
#include "tw/world/region_build.hpp"

namespace tw::world {
namespace {

using test::ground_digest;
using test::heights_digest;
using test::landmark_digest;

// Digests of the three fixture regions. The height and ground digests are the
// ones the independent float32 reference arrives at; they must come out the
// same in every build type and on every machine.
struct Digests {
  const char* name;
  std::uint64_t heights;
  std::uint64_t ground;
  std::uint64_t landmarks;
  std::size_t landmark_count;
};

TEST(BuildDigest, ThreeFixtureRegions) {
  const Digests want[] = {
      {"Hearthwick Vale", 0x9574f6fa649c2a7bULL, 0xec28c3deed7ffdf4ULL, 0x9674bf0fdddf18fcULL, 444},
      {"Flint Gap", 0xaf1873a5826bcd51ULL, 0xb320b263a7678c60ULL, 0x287f8d4e2f295372ULL, 27},
      {"Reedmere", 0xbc58bd7df1b9b224ULL, 0xeb873858ec772bbfULL, 0x163e648e7cbe5aa7ULL, 81},
  };
  const std::vector<RegionSpec> specs = fixtures::three_regions();
  const std::vector<P2> border = road_border_points(specs);
  ASSERT_EQ(specs.size(), 3u);
  for (std::size_t i = 0; i < specs.size(); ++i) {
    const Region r = build_region(specs[i], fixtures::WATER_LEVEL, border).region;
    char got[160];
    std::snprintf(got, sizeof got, "heights %016llx ground %016llx landmarks %016llx (%zu)",
                  static_cast<unsigned long long>(heights_digest(r)), static_cast<unsigned long long>(ground_digest(r)),
                  static_cast<unsigned long long>(landmark_digest(r)), r.landmarks.size());
    SCOPED_TRACE(std::string(want[i].name) + ": " + got);
    EXPECT_EQ(r.name, want[i].name);
    EXPECT_EQ(heights_digest(r), want[i].heights);
    EXPECT_EQ(ground_digest(r), want[i].ground);
    EXPECT_EQ(landmark_digest(r), want[i].landmarks);
    EXPECT_EQ(r.landmarks.size(), want[i].landmark_count);
  }
}

}  // namespace
}  // namespace tw::world
