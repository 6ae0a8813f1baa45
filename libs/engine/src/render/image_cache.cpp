/*
 * Keeps one GL texture per image handle, along with the store version it was made from, so an
 * unchanged image costs one map lookup. image_cache makes the cache on first use and hands back
 * the same one afterwards. prepare_image compares versions and, on a difference, sends plain
 * images to upload_image and render targets to prepare_target_image, both of which fill the same
 * map entry. drop_stale_images erases entries whose image has left the store. All of this needs
 * the GL context current, and uploads leave their texture bound.
 */
#include "image_cache.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "tw/engine/ecs/world.hpp"
#include "tw/engine/log/log.hpp"

namespace tw::engine::render {
namespace {

constexpr std::string_view LOG_TARGET = "tw::engine::render";

GLint wrap(AddressMode m) {
  switch (m) {
    case AddressMode::Repeat: return GL_REPEAT;
    case AddressMode::MirrorRepeat: return GL_MIRRORED_REPEAT;
    default: return GL_CLAMP_TO_EDGE;
  }
}

// Refuses an image with a zero side or too few bytes before any GL call, so glTexImage2D is not
// handed a short buffer. On success the texture is still bound, and prepare_image relies on that
// to set anisotropy.
bool upload_image(GpuImage& g, const Image& img) {
  if (img.width == 0 || img.height == 0 || img.data.size() < img.expected_size_bytes()) return false;
  glBindTexture(GL_TEXTURE_2D, gpu::ensure(g.texture));
  // An sRGB internal format makes the sampler decode colours to linear; the two overrides below
  // hold values that must be read as they are.
  GLint internal = GL_SRGB8_ALPHA8;
  GLenum type = GL_UNSIGNED_BYTE;
  if (img.format == ImageFormat::Rgba8Unorm) internal = GL_RGBA8;
  if (img.format == ImageFormat::Rgba32Float) {
    internal = GL_RGBA32F;
    type = GL_FLOAT;
  }
  // Unpack alignment is context-wide state, so it is set here and not assumed: with 8, a row of
  // three RGBA8 texels (12 bytes) would be read as 16.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  std::uint32_t levels = std::max<std::uint32_t>(1, img.mip_level_count);
  std::size_t offset = 0;
  // Levels lie back to back in the data, largest first. Each side halves and stops at 1, so an 8×2
  // image has levels 8×2, 4×1, 2×1 and 1×1.
  for (std::uint32_t l = 0; l < levels; ++l) {
    GLsizei w = static_cast<GLsizei>(std::max<std::uint32_t>(1, img.width >> l));
    GLsizei h = static_cast<GLsizei>(std::max<std::uint32_t>(1, img.height >> l));
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(l), internal, w, h, 0, GL_RGBA, type, img.data.data() + offset);
    offset += img.level_size_bytes(l);
  }
  bool mips = levels > 1 || img.generate_mips;
  if (levels == 1 && img.generate_mips) {
    // 1000 is GL's default. It is put back before generating because an earlier upload into this
    // texture may have lowered it, and glGenerateMipmap makes no levels past the maximum.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
    glGenerateMipmap(GL_TEXTURE_2D);
  } else {
    // Names the last level supplied, 0 for a single one. With the default maximum, a mipmapped
    // filter would expect the chain down to 1×1 and treat the texture as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
  }
  const ImageSampler& s = img.sampler;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap(s.address_mode_u));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap(s.address_mode_v));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, wrap(s.address_mode_w));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, s.mag_filter == FilterMode::Linear ? GL_LINEAR : GL_NEAREST);
  GLint min = s.min_filter == FilterMode::Linear ? GL_LINEAR : GL_NEAREST;
  // The mipmap filter counts only when there are levels to choose from: linear min with nearest
  // mipmap gives GL_LINEAR_MIPMAP_NEAREST, but plain GL_LINEAR without mips.
  if (mips) {
    bool lin = s.min_filter == FilterMode::Linear, mlin = s.mipmap_filter == FilterMode::Linear;
    min = lin ? (mlin ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
              : (mlin ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_LOD, s.lod_min_clamp);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_LOD, s.lod_max_clamp);
  g.width = img.width;
  g.height = img.height;
  return true;
}

// Asks the driver for its abilities once; prepare_image reads the two flags at each upload.
std::unique_ptr<ImageCache> make_cache() {
  auto cache = std::make_unique<ImageCache>();
  cache->white = make_texture_1x1({255, 255, 255, 255});
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  // Anisotropic filtering became core in GL 4.6, which gives 46 here; 4.5 gives 45 and must list
  // one of the extensions.
  cache->anisotropy_supported = major * 10 + minor >= 46 ||
                                epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                                epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString may return null, from which a string_view must not be built.
  const std::string_view name = renderer ? renderer : "";
  cache->shader_anisotropy = name.find("llvmpipe") != std::string_view::npos ||
                             name.find("softpipe") != std::string_view::npos ||
                             name.find("SwiftShader") != std::string_view::npos;
  return cache;
}

}  // namespace

gpu::Texture make_texture_1x1(const std::array<std::uint8_t, 4>& rgba) {
  gpu::Texture t = gpu::Texture::create();
  glBindTexture(GL_TEXTURE_2D, t.get());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's default minifying filter needs mipmaps, which this texture lacks; nearest filtering and a
  // maximum level of 0 make it complete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  return t;
}

// The resource holds the cache by pointer, so the returned reference does not depend on where the
// world stores the resource.
ImageCache& image_cache(World& world) {
  if (auto* r = world.get_resource_unmarked<ImageCacheResource>()) return *r->cache;
  world.insert_resource(ImageCacheResource{make_cache()});
  return *world.get_resource_unmarked<ImageCacheResource>()->cache;
}

GLuint prepare_image(ImageCache& cache, const Assets<Image>* images, Handle<Image> h, GLuint fallback) {
  std::uint64_t version = images ? images->version(h) : 0;
  // Not (yet) in the store: still loading, or its load failed (the asset
  // server logged that once); it draws white meanwhile.
  if (version == 0) return fallback;
  // A new entry starts at version 0, which cannot equal the version here since 0 has already
  // returned, so the first request uploads.
  GpuImage& g = cache.images[h.id];
  if (g.version != version) {
    const Image& img = *images->get(h);
    // Recorded before the upload is tried, so a broken image is not tried again every frame but
    // only when its version changes.
    g.version = version;
    if (img.render_target) {
      prepare_target_image(cache, images, h);
    } else if (!upload_image(g, img)) {
      if (cache.warned.insert(h.id).second) {
        tw::log::warn(LOG_TARGET, "an image's data does not match its size; it draws white",
                      {{"image", h.id}, {"width", img.width}, {"height", img.height}, {"bytes", img.data.size()}});
      }
      // Drops the texture of an earlier, good version, so the return below gives the fallback and
      // not an outdated picture.
      g.texture.reset();
    } else {
      // A sampler asking for 16 gets 8; one asking for 1 stays isotropic and skips the call.
      std::uint16_t aniso = std::min<std::uint16_t>(img.sampler.anisotropy_clamp, MAX_ANISOTROPY);
      if (aniso > 1 && cache.anisotropy_supported && !cache.shader_anisotropy) {
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY, static_cast<float>(aniso));
      }
    }
  }
  return g.texture ? g.texture.get() : fallback;
}

// Null when the image is missing or has a zero side. Only the size and handle are used: the
// image's own data is not uploaded, and the storage is sRGB whatever its format says.
GpuImage* prepare_target_image(ImageCache& cache, const Assets<Image>* images, Handle<Image> h) {
  const Image* img = images ? images->get(h) : nullptr;
  if (!img || img->width == 0 || img->height == 0) return nullptr;
  GpuImage& g = cache.images[h.id];
  // With the size unchanged the texture is kept, and what was drawn into it survives a version
  // change; a resize starts with undefined contents.
  if (g.texture && g.fbo && g.width == img->width && g.height == img->height) return &g;
  glBindTexture(GL_TEXTURE_2D, gpu::ensure(g.texture));
  glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, static_cast<GLsizei>(img->width), static_cast<GLsizei>(img->height),
               0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, gpu::ensure(g.fbo));
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.texture.get(), 0);
  // Leaves the default framebuffer bound, so a caller drawing elsewhere must bind its own again
  // after this call.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  g.width = img->width;
  g.height = img->height;
  g.render_target = true;
  g.version = images->version(h);
  return &g;
}

void drop_stale_images(ImageCache& cache, const Assets<Image>* images) {
  const std::uint64_t removals = images ? images->removals() : 0;
  // Without a store this return is not taken, and the erase below empties the map.
  if (removals == cache.seen_removals && images) return;
  cache.seen_removals = removals;
  std::erase_if(cache.images, [&](const auto& entry) { return !images || !images->contains(Handle<Image>{entry.first}); });
}

}  // namespace tw::engine::render
