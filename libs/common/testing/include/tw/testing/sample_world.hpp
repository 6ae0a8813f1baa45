#pragma once
// Where the sample world lives for tests and benchmarks: world/ in the
// current folder or one of its parents (tests run in the source tree,
// benchmarks wherever they are started from).
#include <filesystem>

namespace tw::testing {

inline std::filesystem::path sample_world_dir() {
  std::filesystem::path dir = std::filesystem::current_path();
  for (int i = 0; i < 8 && !dir.empty(); ++i) {
    if (std::filesystem::exists(dir / "world" / "world.ron")) return dir / "world";
    if (dir == dir.parent_path()) break;
    dir = dir.parent_path();
  }
  return "world";
}

}  // namespace tw::testing
