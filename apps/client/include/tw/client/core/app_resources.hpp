#pragma once
// Resources of the application that belong to no other module: the loaded
// world, shared read-only by every reader, and the assets folder; and the
// colour that every frame starts from.
#include <filesystem>
#include <memory>

#include <cstdint>
#include <optional>

#include "tw/engine/assets/handle.hpp"
#include "tw/engine/color/color.hpp"
#include "tw/engine/image/image.hpp"
#include "tw/world/model.hpp"

namespace tw::client {

// The world loaded at start-up; it lives until the process ends and is never
// changed, so every system reads it without locking.
struct WorldHandle {
  std::shared_ptr<const tw::world::World> world;
};

// The assets folder (`--assets`, else the folder found by its marker file).
struct AssetDir {
  std::filesystem::path path;
};

// Scripted runs render the camera into an image of a fixed size, so that
// their screenshots do not depend on the size the window actually gets.
// Present only with `--scenario`.
struct CaptureTarget {
  std::optional<tw::engine::Handle<tw::engine::Image>> image;  // none until the start-up scene makes it
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The renderer's clear colour, as non-linear sRGB. It is fixed: the palette's
// sky colour tints only the distance fog and the lower half of the sky dome.
inline constexpr tw::engine::Color CLEAR_COLOR = tw::engine::Color::srgb(0.56f, 0.68f, 0.82f);

}  // namespace tw::client
