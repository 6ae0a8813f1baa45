#pragma once
// The static props by key, with their native size in model units: the client
// scales and places them by these sizes and the asset generator draws them to
// exactly these sizes.
#include <array>
#include <span>
#include <string>
#include <string_view>

namespace tw::asset_manifest {

// A prop's native size in model units and the height by which it must be
// raised so that its base rests on the ground (0 for the hexagon props).
struct PropRow {
  std::string_view key;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float lift = 0.0f;
};

// File "mossbell/hexagon/{key}.gltf"; they stand on y = 0.
inline constexpr std::array<PropRow, 26> HEXAGON_PROPS{{
    {"building_home_A_red", 0.79f, 0.93f, 0.85f, 0.0f},
    {"building_home_B_red", 0.87f, 1.28f, 1.1f, 0.0f},
    {"building_tavern_red", 1.17f, 1.4f, 1.33f, 0.0f},
    {"building_blacksmith_red", 1.29f, 0.99f, 1.25f, 0.0f},
    {"building_church_red", 1.03f, 1.65f, 1.16f, 0.0f},
    {"building_market_red", 1.8f, 0.98f, 1.32f, 0.0f},
    {"building_tower_A_red", 0.99f, 2.19f, 1.15f, 0.0f},
    {"building_barracks_red", 1.44f, 1.64f, 1.57f, 0.0f},
    {"wall_straight", 2.0f, 1.1f, 0.8f, 0.0f},
    {"wall_straight_gate", 2.0f, 1.41f, 0.9f, 0.0f},
    {"fence_wood_straight", 0.1f, 0.55f, 1.15f, 0.0f},
    {"tree_single_A", 0.57f, 1.2f, 0.55f, 0.0f},
    {"tree_single_B", 0.68f, 1.21f, 0.72f, 0.0f},
    {"trees_A_large", 1.95f, 0.93f, 1.97f, 0.0f},
    {"trees_B_large", 1.85f, 1.17f, 1.93f, 0.0f},
    {"rock_single_A", 0.3f, 0.07f, 0.28f, 0.0f},
    {"rock_single_B", 0.29f, 0.13f, 0.25f, 0.0f},
    {"rock_single_C", 0.34f, 0.19f, 0.34f, 0.0f},
    {"rock_single_D", 0.29f, 0.16f, 0.25f, 0.0f},
    {"rock_single_E", 0.49f, 0.19f, 0.35f, 0.0f},
    {"tent", 0.52f, 0.52f, 0.52f, 0.0f},
    {"barrel", 0.2f, 0.21f, 0.2f, 0.0f},
    {"crate_A_big", 0.21f, 0.21f, 0.21f, 0.0f},
    {"sack", 0.11f, 0.06f, 0.16f, 0.0f},
    {"weaponrack", 0.2f, 0.24f, 0.13f, 0.0f},
    {"wheelbarrow", 0.24f, 0.19f, 0.51f, 0.0f},
}};

// File "fernhold/props/{key}.glb". The lift is the negated lowest point of each model.
inline constexpr std::array<PropRow, 25> FERNHOLD_PROPS{{
    {"bush_1", 0.95f, 0.427f, 0.917f, 0.21f},
    {"bush_2", 0.958f, 0.377f, 0.33f, 0.19f},
    {"campfire_tents", 0.948f, 0.275f, 0.919f, 0.136f},
    {"drystone_wall", 0.953f, 0.207f, 0.182f, 0.103f},
    {"fallen_log", 0.957f, 0.324f, 0.312f, 0.163f},
    {"fisher_hut", 0.604f, 0.562f, 0.953f, 0.283f},
    {"grass_clump", 0.954f, 0.445f, 0.882f, 0.222f},
    {"hay_cart", 0.949f, 0.64f, 0.687f, 0.32f},
    {"log_pile", 0.956f, 0.634f, 0.609f, 0.319f},
    {"mushrooms", 0.957f, 0.831f, 0.813f, 0.413f},
    {"reeds", 0.802f, 0.955f, 0.635f, 0.477f},
    {"rock_boulder", 0.953f, 0.694f, 0.951f, 0.347f},
    {"rock_cluster", 0.901f, 0.334f, 0.958f, 0.17f},
    {"shrine", 0.756f, 0.953f, 0.737f, 0.477f},
    {"stump", 0.938f, 0.4f, 0.957f, 0.2f},
    {"tree_cluster_1", 0.733f, 0.953f, 0.734f, 0.475f},
    {"tree_low_1", 0.96f, 0.505f, 0.729f, 0.253f},
    {"tree_low_2", 0.875f, 0.83f, 0.949f, 0.417f},
    {"tree_low_3", 0.893f, 0.954f, 0.892f, 0.477f},
    {"tree_tall_1", 0.485f, 0.954f, 0.365f, 0.477f},
    {"tree_tall_2", 0.35f, 0.952f, 0.335f, 0.476f},
    {"tree_tall_3", 0.571f, 0.949f, 0.457f, 0.476f},
    {"watchtower_ruin", 0.591f, 0.953f, 0.636f, 0.476f},
    {"waymark_tall", 0.448f, 0.953f, 0.452f, 0.477f},
    {"well", 0.602f, 0.954f, 0.562f, 0.477f},
}};

// A pack of props: its rows and where their files lie ("{folder}{key}{extension}").
struct PropPack {
  std::span<const PropRow> rows;
  std::string_view folder;
  std::string_view extension;
};

inline constexpr std::array<PropPack, 2> PROP_PACKS{{
    {HEXAGON_PROPS, "mossbell/hexagon/", ".gltf"},
    {FERNHOLD_PROPS, "fernhold/props/", ".glb"},
}};

inline std::string prop_file(const PropPack& pack, std::string_view key) {
  std::string path(pack.folder);
  path += key;
  path += pack.extension;
  return path;
}

}  // namespace tw::asset_manifest
