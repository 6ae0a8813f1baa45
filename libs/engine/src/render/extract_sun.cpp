// Extraction's sun: the first visible directional light, in the scene's
// units (linear colour × illuminance × exposure).

#include "extract_stages.hpp"

namespace tw::engine::render {

Sun extract_sun(const Lights& lights, CascadeShadowConfig& cascades) {
  Sun sun;
  lights.for_each([&](const DirectionalLight& l, const InheritedVisibility* inherited, const GlobalTransform* at,
                      const CascadeShadowConfig* config) {
    if (sun.present || (inherited && !inherited->visible)) return;
    sun.present = true;
    sun.to_light = at ? -at->forward() : Vec3{0.0f, 1.0f, 0.0f};
    LinearRgba c = l.color.to_linear();
    float k = l.illuminance * EXPOSURE;
    sun.color = {c.r * k, c.g * k, c.b * k};
    sun.shadows = l.shadows_enabled;
    sun.depth_bias = l.shadow_depth_bias;
    sun.normal_bias = l.shadow_normal_bias;
    if (config) cascades = *config;
  });
  return sun;
}

}  // namespace tw::engine::render
