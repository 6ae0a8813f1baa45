// Shared by the world tests: finding the sample world from the test's working
// folder, and the region digests the pinned values are taken over.
#pragma once

#include <cstdint>
#include <filesystem>

#include "tw/common/float_order.hpp"
#include "tw/common/fnv.hpp"
#include "tw/world/model.hpp"

namespace tw::world::test_support {

// The tests run in the source tree; look upward from there for world/.
inline std::filesystem::path sample_dir() {
  std::filesystem::path dir = std::filesystem::current_path();
  for (int i = 0; i < 8 && !dir.empty(); ++i) {
    if (std::filesystem::exists(dir / "world" / "world.ron")) return dir / "world";
    if (dir == dir.parent_path()) break;
    dir = dir.parent_path();
  }
  return "world";
}

inline std::uint64_t heights_digest(const Region& r) {
  tw::Fnv1a h;
  for (float v : r.heights) h.u32_le(tw::f32_bits(v));
  return h.h;
}

inline std::uint64_t ground_digest(const Region& r) {
  tw::Fnv1a h;
  for (Ground g : r.ground) h.byte(static_cast<unsigned char>(g));
  return h.h;
}

// kind bytes, a zero byte, x, z, yaw, the three sizes (f32 bits, little
// endian) and the blocking flag, landmark after landmark.
inline std::uint64_t landmark_digest(const Region& r) {
  tw::Fnv1a h;
  for (const Landmark& l : r.landmarks) {
    h.text(l.kind);
    h.byte(0);
    for (float v : {l.pos.x, l.pos.z, l.yaw, l.size[0], l.size[1], l.size[2]}) h.u32_le(tw::f32_bits(v));
    h.byte(l.blocks ? 1 : 0);
  }
  return h.h;
}

}  // namespace tw::world::test_support
