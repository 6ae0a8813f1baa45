#pragma once
// Finds and loads the sample world for the world benchmarks.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tw/world/loader.hpp"

namespace tw::world::bench {

// world/ from the current folder or one of its parents.
inline std::filesystem::path sample_world_dir() {
  std::filesystem::path dir = std::filesystem::current_path();
  for (int i = 0; i < 8; ++i) {
    if (std::filesystem::exists(dir / "world" / "world.ron")) return dir / "world";
    if (dir == dir.parent_path()) break;
    dir = dir.parent_path();
  }
  return "world";
}

inline const World& sample_world() {
  static const World w = [] {
    auto r = load_world_without_spawns(sample_world_dir());
    if (!r) {
      std::fprintf(stderr, "%s\n", world_error_text(r.error()).c_str());
      std::exit(1);
    }
    return std::move(*r);
  }();
  return w;
}

}  // namespace tw::world::bench
