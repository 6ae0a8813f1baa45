#include "shaders.hpp"

#include <array>
#include <utility>

#include "tw/engine/render/gpu/program.hpp"

namespace tw::engine::shaders {

// Every program is built in variants: the features a draw needs (see
// shaders.hpp) become preprocessor switches, so a variant carries no code for
// the others. A software rasteriser runs both sides of a branch for every
// pixel, so a switch tested at run time would cost as much as the feature.

std::string variant_source(const char* body, std::uint32_t features) {
  static constexpr std::array<std::pair<std::uint32_t, const char*>, 13> NAMES{{
      {UNLIT, "UNLIT"},
      {FOG, "FOG"},
      {BASE_TEX, "BASE_TEX"},
      {NORMAL_MAP, "NORMAL_MAP"},
      {SHADOWS, "SHADOWS"},
      {MASK, "MASK"},
      {ADDITIVE, "ADDITIVE"},
      {BLEND, "BLEND"},
      {SKINNED, "SKINNED"},
      {MASK_TEX, "MASK_TEX"},
      {BASE_ANISO, "BASE_ANISO"},
      {NORMAL_ANISO, "NORMAL_ANISO"},
      {FOG_ONLY, "FOG_ONLY"},
  }};
  std::string defines;
  for (const auto& [bit, name] : NAMES) {
    if ((features & bit) != 0) defines += std::string("#define ") + name + "\n";
  }
  return gpu::shader_source(body, defines);
}

std::vector<std::uint32_t> reachable_mesh_variants() {
  std::vector<std::uint32_t> out{FOG_ONLY, FOG_ONLY | SKINNED};
  const std::uint32_t base_options[] = {0, BASE_TEX, BASE_TEX | BASE_ANISO};
  const std::uint32_t normal_options[] = {0, NORMAL_MAP, NORMAL_MAP | NORMAL_ANISO};
  const std::uint32_t alpha_options[] = {0, MASK, ADDITIVE, BLEND};
  for (std::uint32_t lit : {0u, std::uint32_t{UNLIT}}) {
    for (std::uint32_t fog : {0u, std::uint32_t{FOG}}) {
      for (std::uint32_t base : base_options) {
        for (std::uint32_t normal : normal_options) {
          for (std::uint32_t shadows : {0u, std::uint32_t{SHADOWS}}) {
            if (lit == UNLIT && (normal != 0 || shadows != 0)) continue;
            for (std::uint32_t alpha : alpha_options) {
              for (std::uint32_t skin : {0u, std::uint32_t{SKINNED}}) out.push_back(lit | fog | base | normal | shadows | alpha | skin);
            }
          }
        }
      }
    }
  }
  return out;
}

std::vector<std::uint32_t> reachable_shadow_variants() {
  std::vector<std::uint32_t> out;
  for (std::uint32_t mask : {0u, std::uint32_t{MASK}, std::uint32_t{MASK | MASK_TEX}}) {
    for (std::uint32_t skin : {0u, std::uint32_t{SKINNED}}) out.push_back(mask | skin);
  }
  return out;
}

}  // namespace tw::engine::shaders
