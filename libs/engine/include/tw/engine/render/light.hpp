#pragma once
// The sun: a DirectionalLight shining along its entity's forward (-z)
// direction, with cascaded shadow maps when shadows are on. Illuminance in
// lux, colour sRGB. The exposure is fixed (see EXPOSURE below).

#include <cstdint>

#include "tw/engine/color/color.hpp"

namespace tw::engine {

struct DirectionalLight {
  Color color = Color::WHITE();
  float illuminance = 10000.0f;
  bool shadows_enabled = false;
  float shadow_depth_bias = 0.02f;
  float shadow_normal_bias = 1.8f;
};

struct CascadeShadowConfig {
  std::uint32_t num_cascades = 2;  // 1 or 2
  float minimum_distance = 0.1f;
  float maximum_distance = 80.0f;
  float first_cascade_far_bound = 20.0f;
  float overlap_proportion = 0.2f;
};

// Size of each cascade's square shadow map (a resource).
struct DirectionalLightShadowMap {
  std::uint32_t size = 1024;
};

// The fixed exposure: scene luminance × EXPOSURE enters the tone map
// (linear to 0.8, then a filmic shoulder). EV100 12.9, chosen so a 0.5-albedo
// grey facing a sun of 11,000 lux under an ambient brightness of 360 comes
// out as mid-grey (sRGB 0.5, linear 0.214).
inline constexpr float EXPOSURE_EV100 = 12.9f;
inline constexpr float EXPOSURE = 1.0902e-4f;  // 1 / (1.2 × 2^12.9)
// Where the tone map leaves its linear part for the shoulder (the shaders
// get it as a define).
inline constexpr float TONE_KNEE = 0.8f;

}  // namespace tw::engine
