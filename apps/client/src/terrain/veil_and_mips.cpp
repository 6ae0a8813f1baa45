/*
 * Keeps the veil walls in step with the region states and builds the ground textures' mip levels
 * on the processor. Wall visibility is recomputed only when the state list differs from the copy
 * in VeilSeen or a new wall has appeared. Ground textures are polled until they reach the image
 * store; each is then averaged down to 1 by 1, given the tiled sampler and marked done, so it is
 * handled once.
 */
#include "tw/client/terrain/veil_and_mips.hpp"

#include <algorithm>

namespace tw::client {

engine::ImageSampler tiled_sampler() {
  engine::ImageSampler s = engine::ImageSampler::linear_repeat();
  s.anisotropy_clamp = 8;
  s.lod_min_clamp = 0.0f;
  s.lod_max_clamp = 32.0f;
  return s;
}

// A region that is missing from the list or listed only as Sealed keeps its walls; one matching
// entry in another state is enough to hide them.
bool veil_hidden(tw::world::RegionId region,
                 const std::vector<std::tuple<std::int16_t, std::int16_t, protocol::RegionState>>& states) {
  return std::any_of(states.begin(), states.end(), [&](const auto& entry) {
    return std::get<0>(entry) == region.x && std::get<1>(entry) == region.z &&
           std::get<2>(entry) != protocol::RegionState::Sealed;
  });
}

void update_veil_walls(engine::Res<GameState> state, engine::Query<const VeilWall, engine::Visibility> walls,
                       engine::Query<const VeilWall, engine::Added<VeilWall>> added, engine::Local<VeilSeen> seen) {
  // The walls follow the list of region states as a whole: other changes of the game state leave them be.
  const bool new_walls = added.begin() != added.end();
  // A wall spawned since the last pass has not had its visibility set, so new walls force a pass
  // even when the list is unchanged.
  if (seen->states && *seen->states == state->region_states && !new_walls) return;
  seen->states = state->region_states;
  for (auto [wall, visibility] : walls) {
    visibility.set_if_changed(veil_hidden(wall.region, state->region_states) ? engine::Visibility::Hidden
                                                                             : engine::Visibility::Inherited);
  }
}

// Appends each smaller level to image.data right behind the one before. A 4 by 2 image has 32
// bytes; levels of 2 by 1 and 1 by 1 add 8 and 4, which makes 44 bytes and three levels. Returns
// false and leaves the image untouched if it already has mips, is not RGBA8, or its byte count
// does not fit its dimensions.
bool build_mip_chain(engine::Image& image) {
  const bool rgba8 =
      image.format == engine::ImageFormat::Rgba8Unorm || image.format == engine::ImageFormat::Rgba8UnormSrgb;
  const std::size_t expected = static_cast<std::size_t>(image.width) * image.height * 4;
  if (image.mip_level_count > 1 || !rgba8 || image.data.empty() || image.data.size() != expected) return false;

  std::uint32_t w = image.width;
  std::uint32_t h = image.height;
  std::size_t src_offset = 0;
  std::uint32_t levels = 1;
  while (w > 1 || h > 1) {
    const std::uint32_t nw = std::max(w / 2, 1u);
    const std::uint32_t nh = std::max(h / 2, 1u);
    const std::size_t dst_offset = image.data.size();
    image.data.resize(dst_offset + static_cast<std::size_t>(nw) * nh * 4);
    // Reads by offset, because the resize above may move the buffer and leave a pointer to the
    // previous level dangling.
    auto src = [&](std::uint32_t x, std::uint32_t y, std::uint32_t c) -> std::uint32_t {
      return image.data[src_offset + (static_cast<std::size_t>(y) * w + x) * 4 + c];
    };
    for (std::uint32_t y = 0; y < nh; ++y) {
      const std::uint32_t y0 = std::min(2 * y, h - 1);
      // The clamp matters once a side has shrunk to 1: the same row is read twice instead of one
      // past the level.
      const std::uint32_t y1 = std::min(2 * y + 1, h - 1);
      for (std::uint32_t x = 0; x < nw; ++x) {
        const std::uint32_t x0 = std::min(2 * x, w - 1);
        const std::uint32_t x1 = std::min(2 * x + 1, w - 1);
        for (std::uint32_t c = 0; c < 4; ++c) {
          const std::uint32_t sum = src(x0, y0, c) + src(x1, y0, c) + src(x0, y1, c) + src(x1, y1, c);
          // Four bytes sum to at most 1020, so the shifted value fits a byte; the fraction is cut
          // off.
          image.data[dst_offset + (static_cast<std::size_t>(y) * nw + x) * 4 + c] = static_cast<std::uint8_t>(sum >> 2);
        }
      }
    }
    src_offset = dst_offset;
    w = nw;
    h = nh;
    ++levels;
  }
  image.mip_level_count = levels;
  image.generate_mips = false;
  return true;
}

void generate_mipmaps(engine::Option<engine::ResMut<TerrainTextures>> textures,
                      engine::ResMut<engine::Assets<engine::Image>> images) {
  if (!textures) return;
  // Only the done flags change, and only once per texture.
  TerrainTextures& t = (*textures).bypass_change_detection();
  const std::size_t n = std::min(t.images.size(), t.done.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (t.done[i]) continue;
    auto& store = images.bypass_change_detection();
    // Not in the store yet: done stays false and the next run tries again.
    if (!store.contains(t.images[i])) continue;
    engine::Image* image = store.get_mut(t.images[i]);  // bumps the version: the renderer uploads it again
    build_mip_chain(*image);
    image->sampler = tiled_sampler();
    t.done[i] = true;
    (*textures).set_changed();
  }
}

}  // namespace tw::client
