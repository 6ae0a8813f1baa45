#pragma once
// One packed 64-bit key per draw item: sorting the items by it lays them out
// in drawing order, and equal neighbours (same mesh and material) become one
// instanced draw. Material and mesh handles enter as their rank among this
// frame's handles, so the key keeps the handles' order in a few bits.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace tw::engine::render {

inline constexpr unsigned RANK_BITS = 24;
inline constexpr std::uint32_t MAX_RANK = (1u << RANK_BITS) - 1;

// Dense ranks of a set of ids, in ascending order of the ids. Ranks past
// MAX_RANK share the last one: the items still sort and batch correctly
// (batching compares the handles themselves), only less tightly.
class RankTable {
 public:
  // `ids` may repeat and come in any order; it is reused as the table.
  void build(std::vector<std::uint64_t>& ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    ids_.swap(ids);
  }
  std::uint32_t rank(std::uint64_t id) const {
    auto pos = static_cast<std::size_t>(std::lower_bound(ids_.begin(), ids_.end(), id) - ids_.begin());
    return pos > MAX_RANK ? MAX_RANK : static_cast<std::uint32_t>(pos);
  }

 private:
  std::vector<std::uint64_t> ids_;
};

// A float's bits turned so that unsigned order is numeric order (both zeros
// equal; NaN is not expected).
inline std::uint32_t ordered_bits(float f) {
  if (f == 0.0f) f = 0.0f;
  const auto u = std::bit_cast<std::uint32_t>(f);
  return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

// Opaque items: shaded surfaces first, then those wholly in fog, the
// background last; within each, grouped by material, then mesh, then kind
// (skinned after not), then whether they read the shadows.
inline std::uint64_t opaque_key(bool background, bool fog_only, std::uint32_t material_rank, std::uint32_t mesh_rank,
                                bool skinned, bool receives) {
  return (std::uint64_t{background} << 63) | (std::uint64_t{fog_only} << 62) |
         (std::uint64_t{material_rank} << (62 - RANK_BITS)) | (std::uint64_t{mesh_rank} << (62 - 2 * RANK_BITS)) |
         (std::uint64_t{skinned} << (61 - 2 * RANK_BITS)) | (std::uint64_t{receives} << (60 - 2 * RANK_BITS));
}

// Shadow casters: grouped by material, mesh and kind.
inline std::uint64_t shadow_key(std::uint32_t material_rank, std::uint32_t mesh_rank, bool skinned) {
  return opaque_key(false, false, material_rank, mesh_rank, skinned, false);
}

// Transparent items: back to front (the farthest first).
inline std::uint64_t back_to_front_key(float depth) { return std::uint64_t{~ordered_bits(depth)} << 32; }

// Opaque batches: front to back by their nearest instance, so hidden
// surfaces fail the depth test before they are shaded; the background last.
inline std::uint64_t front_to_back_key(bool background, float near_depth) {
  return (std::uint64_t{background} << 63) | (std::uint64_t{ordered_bits(near_depth)} << 31);
}

// Positions 0..n-1 ordered by key; equal keys keep their order.
inline void order_by_key(const std::vector<std::uint64_t>& keys, std::vector<std::uint32_t>& order,
                         std::vector<std::pair<std::uint64_t, std::uint32_t>>& scratch) {
  scratch.clear();
  for (std::size_t i = 0; i < keys.size(); ++i) scratch.emplace_back(keys[i], static_cast<std::uint32_t>(i));
  std::sort(scratch.begin(), scratch.end());
  order.clear();
  for (const auto& kv : scratch) order.push_back(kv.second);
}

}  // namespace tw::engine::render
