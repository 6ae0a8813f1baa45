#pragma once
// Screenshots. Spawn a request entity: Screenshot (what to capture) and a
// ScreenshotHandler (what to do with the picture):
//   commands.spawn(Screenshot::primary_window(), save_to_disk("shots/a.png"));
// The picture is the frame rendered in the same frame as the request is
// seen by the renderer: a request spawned during frame k's update captures
// frame k's picture. The handler runs on the main thread in the capture
// set; the request entity is despawned afterwards.

#include <filesystem>
#include <functional>
#include <variant>

#include "tw/common/result.hpp"
#include "tw/engine/assets/handle.hpp"
#include "tw/engine/image/image.hpp"
#include "tw/engine/render/camera.hpp"

namespace tw::engine {

struct Screenshot {
  RenderTarget target = WindowTarget{};

  static Screenshot primary_window() { return Screenshot{WindowTarget{}}; }
  static Screenshot image(Handle<Image> h) { return Screenshot{ImageTarget{h, 1.0f}}; }
};

struct ScreenshotHandler {
  // Receives an sRGB RGBA8 image, top row first.
  std::function<void(const Image&)> on_captured;
};

// Writes the picture as a PNG file, creating folders as needed. A write
// failure is logged, never fatal.
ScreenshotHandler save_to_disk(std::filesystem::path path);
// Writes `image` (RGBA8) as a PNG; the error names the file and the problem.
Result<void, std::string> write_png_file(const std::filesystem::path& path, const Image& image);

}  // namespace tw::engine
