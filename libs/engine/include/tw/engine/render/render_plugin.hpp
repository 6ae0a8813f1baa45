#pragma once
// RenderPlugin: meshes, materials, images, cameras, lights, visibility,
// transform propagation and screenshots.
//
// PostUpdate: sets::TransformPropagation (GlobalTransform from Transform
// through parents), sets::Visibility (InheritedVisibility, camera target
// sizes). Render: sets::Extract (uploads changed assets, gathers what each
// camera sees), sets::Draw3d (shadow maps, the HDR scene, the tone map into
// the window or the camera's image), sets::Capture (screenshots).
//
// Without a GlContext (headless) the render systems do nothing; everything
// on the CPU side (transforms, visibility, camera sizes, screenshots'
// bookkeeping) still runs, and screenshot requests are dropped with a log line.

#include "tw/engine/assets/assets.hpp"
#include "tw/engine/image/image.hpp"
#include "tw/engine/render/camera.hpp"
#include "tw/engine/render/components.hpp"
#include "tw/engine/render/light.hpp"
#include "tw/engine/render/material.hpp"
#include "tw/engine/render/mesh.hpp"
#include "tw/engine/render/screenshot.hpp"
#include "tw/engine/render/visibility.hpp"

namespace tw::engine {

class App;
class World;

struct RenderPlugin {
  void build(App& app) const;
};

// The OpenGL texture name of an image from the image cache that every pass
// shares (uploading it first when needed), for drawing code on the same
// context such as the interface layer (called with that context current): a
// white texture for an image that is missing or broken. Valid until the
// image changes or is removed.
unsigned int image_texture(World& world, Handle<Image> image);

// Per-frame figures of the last rendered frame (a resource).
struct RenderStats {
  std::uint32_t draw_calls = 0;
  std::uint32_t shadow_draw_calls = 0;
  std::uint32_t visible_entities = 0;
  std::uint32_t triangles = 0;
  double extract_ms = 0.0;  // CPU time in extraction, culling, sorting and uploads
};

}  // namespace tw::engine
