#pragma once
// Finds and loads the sample world for the world benchmarks.
#include <cstdio>
#include <cstdlib>

#include "tw/testing/sample_world.hpp"
#include "tw/world/loader.hpp"

namespace tw::world::bench {

using tw::testing::sample_world_dir;

inline const World& sample_world() {
  static const World w = [] {
    auto r = load_world_without_spawns(tw::testing::sample_world_dir());
    if (!r) {
      std::fprintf(stderr, "%s\n", world_error_text(r.error()).c_str());
      std::exit(1);
    }
    return std::move(*r);
  }();
  return w;
}

}  // namespace tw::world::bench
