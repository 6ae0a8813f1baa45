/*
 * Builds one notice board at a fixed spot from thin boxes: posts, board, top plank and four pinned
 * notes with lines of writing. All parts are first collected in the board's own frame, x along it,
 * y up and z out of its front, and the last loop turns and moves them into the world together. The
 * return value is the number of parts.
 */
#include <array>
#include <vector>

#include "tw/client/terrain/scenery_props.hpp"
#include "tw/engine/math/transform.hpp"
#include "tw/engine/render/components.hpp"
#include "tw/world/queries.hpp"

namespace tw::client {
namespace {

using engine::Vec3;

// The size is the full extent of the box, and the centre is relative to the foot of the board.
struct BoardPart {
  Vec3 size;
  Vec3 centre;
  engine::Handle<engine::StandardMaterial> material;
};

// Here x and y are the note's centre on the board. One pin goes in the middle; any other count
// gives two, near the corners.
struct Note {
  float w, h, x, y;
  std::array<unsigned, 3> paper;
  int pins;
};
constexpr Note NOTES[] = {
    {0.38f, 0.50f, -0.58f, 1.62f, {242, 228, 196}, 1},
    {0.34f, 0.42f, -0.08f, 1.70f, {238, 217, 168}, 1},
    {0.40f, 0.30f, 0.50f, 1.72f, {226, 199, 150}, 2},
    {0.46f, 0.34f, 0.30f, 1.20f, {233, 223, 200}, 2},
};
constexpr std::array<float, 4> LINE_FACTORS{0.82f, 0.70f, 0.78f, 0.58f};

// The part glows in its own colour, scaled by glow in linear space, so 0 gives no glow and notes
// stay readable in the dark.
engine::StandardMaterial board_material(engine::Color colour, float glow) {
  engine::StandardMaterial m = engine::StandardMaterial::from_color(colour);
  m.perceptual_roughness = 0.9f;
  const engine::LinearRgba lin = colour.to_linear();
  m.emissive = engine::LinearRgba{glow * lin.r, glow * lin.g, glow * lin.b, 1.0f};
  return m;
}

}  // namespace

std::uint32_t build_notice_board(engine::Commands& commands, const tw::world::World& world,
                                 engine::Assets<engine::StandardMaterial>& materials,
                                 engine::Assets<engine::Mesh>& meshes) {
  const Vec3 origin{474.0f, tw::world::height_at(world, 474.0f, 508.5f) - 0.05f, 508.5f};
  // A turn of 60 degrees about y, written as sine and cosine of 30 degrees. It must keep unit
  // length if changed.
  const engine::Quat rotation{0.0f, 0.5f, 0.0f, 0.8660254f};

  auto plain = [&](unsigned r, unsigned g, unsigned b) {
    return materials.add(board_material(engine::Color::srgb_u8(r, g, b), 0.0f));
  };
  const auto post = plain(74, 53, 36);
  const auto board = plain(122, 86, 52);
  const auto top_wood = plain(90, 64, 41);
  const auto shadow = plain(58, 43, 32);
  const auto pin = materials.add(board_material(engine::Color::srgb_u8(168, 58, 42), 0.144f));

  std::vector<BoardPart> parts{
      {{0.16f, 2.4f, 0.16f}, {-1.0f, 1.2f, -0.06f}, post},
      {{0.16f, 2.4f, 0.16f}, {1.0f, 1.2f, -0.06f}, post},
      {{1.9f, 1.15f, 0.08f}, {0.0f, 1.45f, 0.0f}, board},
      {{2.3f, 0.1f, 0.36f}, {0.0f, 2.08f, 0.04f}, top_wood},
  };
  std::size_t note_number = 0;
  for (const Note& note : NOTES) {
    const engine::Color paper_colour = engine::Color::srgb_u8(note.paper[0], note.paper[1], note.paper[2]);
    const auto paper = materials.add(board_material(paper_colour, 0.24f));
    const engine::LinearRgba pl = paper_colour.to_linear();
    const engine::Color ink_colour =
        engine::Color::from_linear(engine::LinearRgba{0.55f * pl.r, 0.55f * pl.g, 0.55f * pl.b, 1.0f});
    const auto ink = materials.add(board_material(ink_colour, 0.24f));

    const float w = note.w;
    const float h = note.h;
    // Depths are stacked so that no faces coincide: the board's front is at 0.04, the shadow ends
    // at 0.045, the paper at 0.053, and ink and pins start there. The shadow's slight shift right
    // and down makes it show at the edge.
    parts.push_back({{w + 0.02f, h + 0.02f, 0.004f}, {note.x + 0.008f, note.y - 0.012f, 0.043f}, shadow});
    parts.push_back({{w, h, 0.012f}, {note.x, note.y, 0.047f}, paper});
    const float top = note.y + h / 2.0f;
    const Vec3 pin_size{0.028f, 0.028f, 0.01f};
    if (note.pins == 1) {
      parts.push_back({pin_size, {note.x, top - 0.03f, 0.058f}, pin});
    } else {
      // Both pins sit 0.04 in from the sides: for w = 0.40 at x = 0.50 they land at 0.34 and 0.66.
      const float left = note.x - w / 2.0f + 0.04f;
      parts.push_back({pin_size, {left, top - 0.03f, 0.058f}, pin});
      parts.push_back({pin_size, {left + (w - 0.08f), top - 0.03f, 0.058f}, pin});
    }
    std::size_t n = 0;
    // Lines start 0.075 below the top edge and stop 0.05 above the bottom one. The first note,
    // 0.50 high at y = 1.62, gets lines from 1.795 down to 1.445, eight in all.
    for (float ly = top - 0.075f; ly >= note.y - h / 2.0f + 0.05f; ly -= 0.05f, ++n) {
      // The first line is a thicker heading of half the width. The others cycle through the
      // factors, shifted by the note's number so that neighbouring notes differ. With the left
      // margin of 0.1 w, the longest ends at 0.92 w.
      const float width = n == 0 ? w / 2.0f : w * LINE_FACTORS[(note_number + n) % 4];
      const float thickness = n == 0 ? 0.024f : 0.016f;
      parts.push_back({{width, thickness, 0.003f}, {note.x - w / 2.0f + 0.1f * w + width / 2.0f, ly, 0.0545f}, ink});
    }
    ++note_number;
  }

  for (const BoardPart& part : parts) {
    engine::Transform t;
    // The centre is turned before the origin is added, so the parts keep their places relative to
    // each other.
    t.translation = origin + rotation * part.centre;
    t.rotation = rotation;
    commands.spawn(engine::Mesh3d{meshes.add(engine::box_mesh(part.size.x, part.size.y, part.size.z))},
                   engine::MeshMaterial3d{part.material}, t);
  }
  return static_cast<std::uint32_t>(parts.size());
}

}  // namespace tw::client
