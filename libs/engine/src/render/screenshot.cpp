// Screenshots: reading the finished picture of a window or a capture image,
// and the PNG file handler.

#include "tw/engine/render/screenshot.hpp"

#include <epoxy/gl.h>

#include <climits>
#include <cstring>
#include <system_error>
#include <vector>

#include "gpu_assets.hpp"
#include "render_state.hpp"
#include "render_systems.hpp"
#include "tw/engine/ecs/world.hpp"
#include "tw/engine/log/log.hpp"
#include "tw/engine/window/gl_context.hpp"
#include "tw/common/utf8_path.hpp"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
// A system header: the compiler keeps our warnings out of it.
#include <stb/stb_image_write.h>

#include <fstream>

namespace tw::engine {
namespace {

constexpr std::string_view LOG_TARGET = "tw::engine::screenshot";

// The encoder's output callback; context is the vector given to stbi_write_png_to_func. Appending
// keeps it right however many pieces arrive.
void append_bytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  auto* p = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

}  // namespace

// Encodes in memory first, so a picture that cannot be encoded leaves the disk untouched. Each
// failure comes back as a message naming the path concerned.
Result<void, std::string> write_png_file(const std::filesystem::path& path, const Image& image) {
  // The encoder takes int sizes and a row stride of width × 4, hence the INT_MAX / 4 limit on
  // width. Float images have 16 bytes a texel and are refused; surplus data is allowed and
  // ignored.
  if (image.format == ImageFormat::Rgba32Float || image.width == 0 || image.height == 0 || image.width > INT_MAX / 4 ||
      image.height > INT_MAX || image.data.size() < static_cast<std::size_t>(image.width) * image.height * 4) {
    return unexpected(tw::utf8_of(path) + ": the picture is not an RGBA8 image of its stated size");
  }
  std::vector<std::uint8_t> png;
  int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  if (!stbi_write_png_to_func(append_bytes, &png, w, h, 4, image.data.data(), w * 4)) {
    return unexpected(tw::utf8_of(path) + ": the PNG encoder failed");
  }
  std::error_code ec;
  // A bare name such as shot.png has no parent and needs no folder. The error code is tested, not
  // the return value, which is also false when the folder already exists.
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return unexpected("cannot create the folder " + tw::utf8_of(path.parent_path()) + ": " + ec.message());
  }
  // Write beside the target and rename, so a reader never sees half a file.
  std::filesystem::path tmp = path;
  // Appends to the whole name, so shot.png becomes shot.png.part in the same folder, and the
  // rename need not cross file systems.
  tmp += ".part";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return unexpected("cannot open " + tw::utf8_of(tmp) + " for writing");
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes the buffer, so a late write error, such as a full disk, shows in the check
    // below; the destructor would hide it.
    out.close();
    if (!out) {
      std::filesystem::remove(tmp, ec);
      return unexpected("cannot write " + tw::utf8_of(tmp));
    }
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    // The message is built before the clean-up because remove reuses ec and would overwrite the
    // rename's error.
    std::string error = "cannot rename " + tw::utf8_of(tmp) + " to " + tw::utf8_of(path) + ": " + ec.message();
    std::filesystem::remove(tmp, ec);
    return unexpected(std::move(error));
  }
  return {};
}

ScreenshotHandler save_to_disk(std::filesystem::path path) {
  // The lambda owns its copy of the path, since it runs later, when the picture has been read.
  return ScreenshotHandler{[path = std::move(path)](const Image& image) {
    if (auto written = write_png_file(path, image)) {
      tw::log::info(LOG_TARGET, "screenshot saved", {{"path", tw::utf8_of(path)}});
    } else {
      tw::log::error(LOG_TARGET, "cannot save a screenshot", {{"path", tw::utf8_of(path)}, {"error", written.error()}});
    }
  }};
}

namespace render {

// Answers each request once: the ones that fail are logged, skipped and still despawned at the
// end, without their handler being called. The window's picture is read from the back buffer, so
// this must run after drawing and before the buffers are swapped.
void capture_screenshots(World& world) {
  auto* requests = world.storage<Screenshot>();
  if (!requests || requests->size() == 0) return;
  const GlContext* ctx = world.get_resource<GlContext>();
  RenderState* s = render_state(world);
  const auto* images = world.get_resource<Assets<Image>>();
  // A copy, because despawning at the end changes the storage this list comes from.
  std::vector<Entity> done(requests->entities().begin(), requests->entities().end());
  for (Entity e : done) {
    const Screenshot* shot = world.get<Screenshot>(e);
    const ScreenshotHandler* handler = world.get<ScreenshotHandler>(e);
    if (!shot) continue;
    if (!ctx || !s || !s->ready) {
      tw::log::warn(LOG_TARGET, "a screenshot was requested but nothing is rendered (no window)", {});
      continue;
    }
    // Framebuffer 0 is the window; a request for an image replaces both it and the size.
    GLuint fbo = 0;
    std::uint32_t w = ctx->drawable_width, h = ctx->drawable_height;
    if (const auto* it = std::get_if<ImageTarget>(&shot->target)) {
      GpuImage* g = prepare_target_image(*s->images, images, it->image);
      if (!g) {
        tw::log::warn(LOG_TARGET, "a screenshot's image does not exist", {{"image", it->image.id}});
        continue;
      }
      fbo = g->fbo.get();
      w = g->width;
      h = g->height;
    }
    Image img = Image::new_fill(w, h, ImageFormat::Rgba8UnormSrgb);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // The default framebuffer has no colour attachments and an image's framebuffer has no back
    // buffer, so each needs its own read source.
    if (fbo == 0) {
      glReadBuffer(GL_BACK);
    } else {
      glReadBuffer(GL_COLOR_ATTACHMENT0);
    }
    // Rows are packed without padding, as the row arithmetic below expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(w) * h * 4);
    glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run bottom-up; pictures top-down.
    std::size_t row = static_cast<std::size_t>(w) * 4;
    // With h = 3, picture row 0 comes from raw row 2, row 1 from row 1 and row 2 from row 0.
    for (std::uint32_t y = 0; y < h; ++y) {
      std::memcpy(img.data.data() + static_cast<std::size_t>(y) * row,
                  raw.data() + static_cast<std::size_t>(h - 1 - y) * row, row);
    }
    // The window has no alpha of its own to show: the picture is opaque.
    for (std::size_t i = 3; i < img.data.size(); i += 4) img.data[i] = 255;
    if (handler && handler->on_captured) handler->on_captured(img);
  }
  for (Entity e : done) world.despawn(e);
}

}  // namespace render
}  // namespace tw::engine
