#pragma once
// The standard material: a physically based surface with the few switches
// the game needs. Colours named "base" are sRGB; emissive is linear light
// added after exposure (1 is about display white, values up to ~8 glow).

#include <optional>
#include <variant>

#include "tw/engine/assets/handle.hpp"
#include "tw/engine/color/color.hpp"
#include "tw/engine/image/image.hpp"
#include "tw/engine/math/affine2.hpp"

namespace tw::engine {

namespace alpha {
struct Opaque {};
struct Mask {
  float cutoff = 0.5f;  // fragments with alpha below are discarded
};
struct Blend {};  // sorted back to front, drawn over what is behind
struct Add {};    // adds its colour × alpha to what is behind
}  // namespace alpha
using AlphaMode = std::variant<alpha::Opaque, alpha::Mask, alpha::Blend, alpha::Add>;

enum class Face : std::uint8_t { Back, Front };

struct StandardMaterial {
  Color base_color = Color::WHITE();
  std::optional<Handle<Image>> base_color_texture;
  LinearRgba emissive = LinearRgba::BLACK();
  float perceptual_roughness = 0.5f;
  float metallic = 0.0f;
  float reflectance = 0.5f;
  std::optional<Handle<Image>> normal_map_texture;
  Affine2 uv_transform{};
  // Pulls the surface toward the camera in depth (overlays on terrain):
  // drawn with a polygon offset and a less-or-equal depth test.
  float depth_bias = 0.0f;
  std::optional<Face> cull_mode = Face::Back;  // nullopt: both sides drawn
  bool unlit = false;
  bool fog_enabled = true;
  AlphaMode alpha_mode = alpha::Opaque{};

  static StandardMaterial from_color(Color c) {
    StandardMaterial m;
    m.base_color = c;
    return m;
  }
};

}  // namespace tw::engine
