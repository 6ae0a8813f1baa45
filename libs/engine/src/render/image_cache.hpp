#pragma once
// The one cache of images uploaded to the GPU, shared by every pass that
// samples images (the 3D renderer and the interface). It is a resource of its
// own, made by the first pass that draws (with its context current) and
// released before the window, so either pass may run without the other.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "tw/engine/assets/assets.hpp"
#include "tw/engine/image/image.hpp"
#include "tw/engine/render/gpu/gl_objects.hpp"

namespace tw::engine {
class World;
}

namespace tw::engine::render {

// The largest anisotropy any sampler gets.
inline constexpr std::uint16_t MAX_ANISOTROPY = 8;

struct GpuImage {
  gpu::Texture texture;
  gpu::Framebuffer fbo;  // render targets only
  std::uint64_t version = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool render_target = false;
};

struct ImageCache {
  std::unordered_map<std::uint64_t, GpuImage> images;
  std::unordered_set<std::uint64_t> warned;
  std::uint64_t seen_removals = 0;  // the store's removal count at the last clean-up
  gpu::Texture white;               // what a missing or broken image draws as
  bool anisotropy_supported = false;
  // A software rasteriser filters anisotropically with an elliptical average
  // over dozens of texels, several times the cost of the whole rest of a
  // terrain pixel; there the shader filters with a few trilinear probes
  // instead and the samplers stay isotropic.
  bool shader_anisotropy = false;
};

struct ImageCacheResource {
  std::unique_ptr<ImageCache> cache;
};

// The cache, made on first use; the caller has a GL context current.
ImageCache& image_cache(World& world);

// The texture for an image handle, uploading it when its version changed;
// `fallback` (and one log line) when the image is missing or its data is broken.
GLuint prepare_image(ImageCache& cache, const Assets<Image>* images, Handle<Image> h, GLuint fallback);
// A render-target image: its texture and framebuffer, made to the image's size.
GpuImage* prepare_target_image(ImageCache& cache, const Assets<Image>* images, Handle<Image> h);
// Forgets uploads whose image is gone (cheap when nothing was removed).
void drop_stale_images(ImageCache& cache, const Assets<Image>* images);
// A 1×1 texture of one colour.
gpu::Texture make_texture_1x1(const std::array<std::uint8_t, 4>& rgba);

}  // namespace tw::engine::render
