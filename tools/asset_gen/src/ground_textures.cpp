// The six ground textures of the terrain materials: seamless 256 x 256 RGBA
// tiles, each repeating every 6 m on the ground.
#include <cmath>

#include "image.hpp"
#include "output.hpp"
#include "rng.hpp"
#include "tile_noise.hpp"

namespace tw::asset_gen {
namespace {

constexpr int SIZE = 256;

// Alpha comes out as 1 whatever the inputs hold. t is not clamped here, so a caller has to keep it
// within 0 to 1.
Rgba lerp(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

// Small marks scattered over the tile; positions wrap around the edges so the
// tile stays seamless.
void speckles(Image& img, Rng& rng, int count, float r_lo, float r_hi, Rgba c0, Rgba c1) {
  for (int i = 0; i < count; ++i) {
    // The draws come in a fixed order: x, y, radius, then colour. An extra draw here would shift
    // all later marks taken from the same rng.
    float x = rng.range(0, SIZE), y = rng.range(0, SIZE), r = rng.range(r_lo, r_hi);
    Rgba c = lerp(c0, c1, rng.unit());
    // Copies on the neighbouring tiles do the wrapping: a mark at x = 255 with radius 3 spills
    // over the right edge, and its copy at x = -1 fills the matching columns on the left.
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        img.circle(x + static_cast<float>(dx * SIZE), y + static_cast<float>(dy * SIZE), r, c);
  }
}

void strokes(Image& img, Rng& rng, int count, float len, float width, Rgba c0, Rgba c1) {
  for (int i = 0; i < count; ++i) {
    float x = rng.range(0, SIZE), y = rng.range(0, SIZE), a = rng.range(-0.6f, 0.6f) - PI_F / 2;
    float l = len * rng.range(0.6f, 1.2f);
    Rgba c = lerp(c0, c1, rng.unit());
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        float ox = x + static_cast<float>(dx * SIZE), oy = y + static_cast<float>(dy * SIZE);
        if (ox < -len || ox > SIZE + len || oy < -len || oy > SIZE + len) continue;
        img.segment(ox, oy, ox + l * std::cos(a), oy + l * std::sin(a), width, c);
      }
  }
}

Image base(std::uint64_t seed, Rgba dark, Rgba light, int period, float contrast) {
  Image img(SIZE, SIZE);
  img.shade([&](float x, float y) {
    float n = tile_fbm(seed, x / SIZE, y / SIZE, period, 5);
    // Contrast stretches the noise about 0.5: with 2.2, n = 0.6 gives 0.72, and values above about
    // 0.73 saturate at the light colour.
    float t = std::fmin(1.0f, std::fmax(0.0f, 0.5f + (n - 0.5f) * contrast));
    return lerp(dark, light, t);
  });
  return img;
}

Image grass(std::uint64_t seed) {
  // Light and slightly green: the material's base colour tints it further.
  Image img = base(seed, rgb(0.55f, 0.68f, 0.36f), rgb(0.8f, 0.9f, 0.55f), 4, 2.2f);
  Rng rng(seed, "grass");
  strokes(img, rng, 900, 7.0f, 0.6f, rgb(0.45f, 0.6f, 0.3f), rgb(0.85f, 0.95f, 0.6f));
  speckles(img, rng, 40, 1.0f, 1.8f, rgb(0.95f, 0.92f, 0.6f), rgb(0.9f, 0.85f, 0.95f));
  return img;
}

Image forest_floor(std::uint64_t seed) {
  Image img = base(seed, rgb(0.24f, 0.2f, 0.13f), rgb(0.42f, 0.38f, 0.22f), 4, 2.0f);
  Rng rng(seed, "forest_floor");
  speckles(img, rng, 500, 1.5f, 3.5f, rgb(0.45f, 0.3f, 0.14f), rgb(0.6f, 0.45f, 0.2f));  // leaves
  strokes(img, rng, 120, 14.0f, 0.9f, rgb(0.3f, 0.22f, 0.14f), rgb(0.4f, 0.3f, 0.18f));  // twigs
  speckles(img, rng, 150, 1.0f, 2.0f, rgb(0.3f, 0.45f, 0.2f), rgb(0.35f, 0.5f, 0.25f));  // moss
  return img;
}

Image riverbank(std::uint64_t seed) {
  Image img = base(seed, rgb(0.52f, 0.46f, 0.34f), rgb(0.74f, 0.68f, 0.52f), 4, 2.0f);
  Rng rng(seed, "riverbank");
  speckles(img, rng, 260, 1.5f, 4.0f, rgb(0.5f, 0.5f, 0.48f), rgb(0.72f, 0.7f, 0.66f));  // pebbles
  speckles(img, rng, 400, 0.6f, 1.0f, rgb(0.35f, 0.3f, 0.22f), rgb(0.85f, 0.8f, 0.65f));
  return img;
}

// The two ruts are 12 pixels wide and centred at x = 80 and 176, which is about 0.28 m wide and
// 2.25 m apart at 6 m per tile. Their test ignores y, so they run on unbroken from one tile to the
// next.
Image road_core(std::uint64_t seed) {
  Image img = base(seed, rgb(0.46f, 0.4f, 0.32f), rgb(0.66f, 0.6f, 0.5f), 8, 1.8f);
  Rng rng(seed, "road_core");
  speckles(img, rng, 700, 0.8f, 2.2f, rgb(0.4f, 0.38f, 0.35f), rgb(0.75f, 0.72f, 0.66f));  // gravel
  // Wheel ruts along the tile's v axis.
  for (float x : {80.0f, 176.0f})
    img.fill([x](float px, float) { return std::fabs(px - x) < 6.0f; }, Rgba{0.3f, 0.26f, 0.2f, 0.25f});
  return img;
}

Image rock_cliff(std::uint64_t seed) {
  Image img(SIZE, SIZE);
  img.shade([&](float x, float y) {
    float n = tile_fbm(seed, x / SIZE, y / SIZE, 4, 5);
    // Six whole waves fit the tile height, so the bands meet at the top and bottom edges. The
    // noise shifts the phase by n * 1.5 waves, which bends the bands.
    float bands = 0.5f + 0.5f * std::sin(2.0f * PI_F * (y / SIZE * 6.0f + n * 1.5f));
    float t = std::fmin(1.0f, std::fmax(0.0f, 0.25f + 0.5f * n + 0.25f * bands));
    return lerp(rgb(0.36f, 0.35f, 0.34f), rgb(0.7f, 0.68f, 0.64f), t);
  });
  // Cracks: short jagged runs in any direction, half transparent.
  Rng rng(seed, "rock_cliff");
  for (int i = 0; i < 40; ++i) {
    float x = rng.range(0, SIZE), y = rng.range(0, SIZE), a = rng.range(0, 2 * PI_F);
    for (int seg = 0; seg < 4; ++seg) {
      float l = rng.range(5.0f, 12.0f);
      a += rng.range(-0.7f, 0.7f);
      float nx = x + l * std::cos(a), ny = y + l * std::sin(a);
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
          // A run is at most 4 * 12 = 48 pixels long, so copies one tile away are enough to carry
          // it over an edge.
          float ox = static_cast<float>(dx * SIZE), oy = static_cast<float>(dy * SIZE);
          img.segment(x + ox, y + oy, nx + ox, ny + oy, 0.7f, Rgba{0.15f, 0.14f, 0.13f, 0.55f});
        }
      x = nx;
      y = ny;
    }
  }
  return img;
}

Image plaza_stone(std::uint64_t seed) {
  // Cobbles in rows of 8, every other row shifted by half a stone.
  constexpr int ROWS = 8, COLS = 8;
  constexpr float CELL = static_cast<float>(SIZE) / COLS;
  Image img(SIZE, SIZE);
  img.shade([&](float x, float y) {
    int row = static_cast<int>(y / CELL);
    // The last row, 7, is shifted and meets the unshifted row 0 of the next tile, so the pattern
    // continues. An odd row count would put two unshifted rows together.
    float shift = row % 2 == 1 ? CELL * 0.5f : 0.0f;
    float lx = std::fmod(x + shift, CELL), ly = std::fmod(y, CELL);
    // The modulo joins the halves of a stone cut by the tile edge: in row 1, x = 250 gives 266 /
    // 32 = 8, wrapped to 0, the same column as x = 5, so both halves get one tone.
    int col = static_cast<int>((x + shift) / CELL) % COLS;
    float edge = std::fmin(std::fmin(lx, CELL - lx), std::fmin(ly, CELL - ly));
    float tone = lattice(seed, col, row);
    float n = tile_fbm(seed + 7, x / SIZE, y / SIZE, 8, 3);
    Rgba stone = lerp(rgb(0.58f, 0.55f, 0.5f), rgb(0.78f, 0.74f, 0.66f), 0.6f * tone + 0.4f * n);
    // Edge is the distance to the nearest cell border, so the joint between two stones is 4 pixels
    // wide. The next 2 pixels blend into the stone: edge = 3 is halfway.
    if (edge < 2.0f) return rgb(0.32f, 0.3f, 0.27f);  // mortar
    if (edge < 4.0f) return lerp(rgb(0.42f, 0.4f, 0.36f), stone, (edge - 2.0f) / 2.0f);
    return stone;
  });
  (void)ROWS;
  return img;
}

}  // namespace

void generate_ground_textures(Output& out) {
  // Each texture mixes its own constant into the seed and shares no random state with the others,
  // so changing one generator leaves the other tiles as they were.
  std::uint64_t s = out.seed;
  out.write("fernhold/terrain/grass.png", grass(s ^ 0x11).png());
  out.write("fernhold/terrain/forest_floor.png", forest_floor(s ^ 0x22).png());
  out.write("fernhold/terrain/riverbank.png", riverbank(s ^ 0x33).png());
  out.write("fernhold/terrain/road_core.png", road_core(s ^ 0x44).png());
  out.write("fernhold/terrain/rock_cliff.png", rock_cliff(s ^ 0x55).png());
  out.write("fernhold/terrain/plaza_stone.png", plaza_stone(s ^ 0x66).png());
}

}  // namespace tw::asset_gen
