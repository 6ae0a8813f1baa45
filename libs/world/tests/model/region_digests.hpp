#pragma once
// FNV-1a digests of a built region, the form the pinned values of the digest
// tests are written in: heights and landmark numbers as f32 bits (little
// endian), ground kinds as bytes.
#include <cstdint>

#include "tw/common/float_order.hpp"
#include "tw/common/fnv.hpp"
#include "tw/world/model.hpp"

namespace tw::world::test {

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

}  // namespace tw::world::test
