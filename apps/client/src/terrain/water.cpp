/*
 * Builds the water surface: a flat mesh, a tiling normal map computed from a sum of waves, and the
 * translucent material that uses it. setup_water computes the map and puts it in the image store.
 * From then on animate_water_uv only moves the material's texture offset with the elapsed time, so
 * the ripples travel while mesh and map stay as they are.
 */
#include "tw/client/terrain/water.hpp"

#include <cmath>

#include "tw/client/core/panic.hpp"
#include "tw/common/numbers.hpp"

namespace tw::client {
namespace {

struct Wave {
  float a, b, amplitude;
};
// Integer frequencies keep the field seamless across the texture's edges.
constexpr Wave WAVES[] = {
    {5.0f, 2.0f, 1.0f},   {8.0f, -5.0f, 0.4f}, {2.0f, 11.0f, 0.3f},
    {-13.0f, 4.0f, 0.2f}, {7.0f, 9.0f, 0.25f}, {-3.0f, 6.0f, 0.7f},
};

using Normal = std::array<float, 3>;

// Factor on the sideways part of the normals: from mip level 2 on they are flattened more and
// more, which calms distant water.
float level_flatness(std::uint32_t level) {
  constexpr float FACTORS[] = {1.0f, 1.0f, 0.75f, 0.5f, 0.3f};
  return level < 5 ? FACTORS[level] : 0.15f;
}

// Maps -1..1 to a byte: -1 gives 0, 0 gives 128, 1 gives 255. The negated test also catches NaN,
// whose cast to an integer would be undefined.
std::uint8_t encode(float c) {
  float v = std::round((c * 0.5f + 0.5f) * 255.0f);
  if (!(v >= 0.0f)) v = 0.0f;
  if (v > 255.0f) v = 255.0f;
  return static_cast<std::uint8_t>(v);
}

}  // namespace

engine::Mesh build_water_plane() {
  engine::Mesh mesh = engine::plane_mesh(512.0f, 0);
  // The plane is flat, so one tangent along x serves each vertex; normal mapping needs it to
  // orient the map.
  mesh.tangents.assign(mesh.positions.size(), engine::Vec4{1.0f, 0.0f, 0.0f, 1.0f});
  return mesh;
}

engine::Image water_normal_map() {
  std::uint32_t size = WATER_MAP_SIZE;
  std::vector<Normal> level(static_cast<std::size_t>(size) * size);
  for (std::uint32_t i = 0; i < size; ++i) {
    for (std::uint32_t j = 0; j < size; ++j) {
      // Samples at texel centres. The divisor has to equal WATER_MAP_SIZE, or the waves would not
      // close at the edges.
      const float u = (static_cast<float>(j) + 0.5f) / 256.0f;
      const float v = (static_cast<float>(i) + 0.5f) / 256.0f;
      float hu = 0.0f;
      float hv = 0.0f;
      for (const Wave& w : WAVES) {
        // The height is the sum of amplitude * sin(2 pi (a u + b v)); hu and hv collect its slopes
        // along u and v, hence the cosine and the factors a and b.
        const float c = std::cos(TWO_PI_F * (w.a * u + w.b * v));
        hu += w.amplitude * TWO_PI_F * w.a * c;
        hv += w.amplitude * TWO_PI_F * w.b * c;
      }
      // A height field's normal is (-slope u, -slope v, 1) brought to unit length; 0.0035 sets how
      // steep the ripples look.
      const float x = -0.0035f * hu;
      const float y = -0.0035f * hv;
      const float len = std::sqrt(x * x + y * y + 1.0f);
      level[static_cast<std::size_t>(i) * size + j] = {x / len, y / len, 1.0f / len};
    }
  }

  engine::Image image;
  image.width = WATER_MAP_SIZE;
  image.height = WATER_MAP_SIZE;
  image.format = engine::ImageFormat::Rgba8Unorm;
  for (std::uint32_t l = 0; l < WATER_MAP_LEVELS; ++l) {
    const float f = level_flatness(l);
    for (const Normal& n : level) {
      const float x = n[0] * f;
      const float y = n[1] * f;
      const float len = std::sqrt(x * x + y * y + n[2] * n[2]);
      if (!(len > 0.0f) || !std::isfinite(len)) {
        // The encoded form of the straight normal (0, 0, 1).
        image.data.insert(image.data.end(), {128, 128, 255, 255});
        continue;
      }
      image.data.insert(image.data.end(), {encode(x / len), encode(y / len), encode(n[2] / len), 255});
    }
    if (l + 1 == WATER_MAP_LEVELS) break;
    const std::uint32_t half = size / 2;
    // Averages the float normals rather than the written bytes, so neither rounding nor the
    // flattening factor carries over into the next level.
    std::vector<Normal> next(static_cast<std::size_t>(half) * half);
    for (std::uint32_t y = 0; y < half; ++y) {
      for (std::uint32_t x = 0; x < half; ++x) {
        Normal sum{};
        for (std::uint32_t dy = 0; dy < 2; ++dy)
          for (std::uint32_t dx = 0; dx < 2; ++dx) {
            const Normal& s = level[static_cast<std::size_t>(2 * y + dy) * size + (2 * x + dx)];
            for (std::size_t c = 0; c < 3; ++c) sum[c] += s[c];
          }
        for (float& c : sum) c /= 4.0f;
        next[static_cast<std::size_t>(y) * half + x] = sum;
      }
    }
    level = std::move(next);
    size = half;
  }
  image.mip_level_count = WATER_MAP_LEVELS;
  image.sampler = engine::ImageSampler::linear_repeat();
  image.sampler.anisotropy_clamp = 8;
  return image;
}

engine::StandardMaterial setup_water(engine::Assets<engine::Image>& images) {
  const auto map = images.add(water_normal_map());
  if (!map.is_valid()) panic("water: the image store refused the normal map");
  engine::StandardMaterial m;
  m.base_color = engine::Color::srgba(0.16f, 0.36f, 0.52f, 0.82f);
  m.alpha_mode = engine::alpha::Blend{};
  m.perceptual_roughness = 0.12f;
  m.metallic = 0.0f;
  m.reflectance = 0.6f;
  m.normal_map_texture = map;
  m.uv_transform = water_uv_transform(0.0);
  return m;
}

// Repeats the map 32 times and scrolls it. Only the fraction of the offset is kept, taken in
// double before narrowing, so the motion stays smooth after long running times; the repeating
// sampler hides the dropped whole tiles. At 100 seconds x is 35 / 32 = 1.09375 and becomes
// 0.09375, while y is 22 / 32 = 0.6875.
engine::Affine2 water_uv_transform(double seconds) {
  const double x = seconds * 0.35 / 32.0;
  const double y = seconds * 0.22 / 32.0;
  const auto ox = static_cast<float>(x - std::floor(x));
  const auto oy = static_cast<float>(y - std::floor(y));
  return engine::Affine2{{32.0f, 0.0f}, {0.0f, 32.0f}, {ox, oy}};
}

void animate_water_uv(engine::Option<engine::Res<WaterMaterial>> water, engine::Res<engine::Time> time,
                      engine::ResMut<engine::Assets<engine::StandardMaterial>> materials) {
  if (!water) return;
  engine::StandardMaterial* m = materials.bypass_change_detection().get_mut(water->handle);
  if (m == nullptr) return;
  m->uv_transform = water_uv_transform(time->elapsed_seconds());
}

}  // namespace tw::client
