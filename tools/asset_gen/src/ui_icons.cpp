/*
 * Draws one pictorial symbol per call into an image, composed of circles, rings, polygons,
 * segments, rounded rectangles and fills driven by a point test. Shapes are laid out in a unit
 * square with v growing downwards, and a small mapping helper turns positions, lengths and point
 * lists into image coordinates, so one layout serves every size. A single switch selects the
 * symbol. Within a symbol later shapes cover earlier ones, so outlines come first and details
 * last. The caller gives a main and an outline colour, while materials such as wood and gold are
 * fixed.
 */
#include "ui_icons.hpp"

#include <cmath>

namespace tw::asset_gen {
namespace {

using Pts = std::vector<std::pair<float, float>>;

// Every glyph is written in a 0..1 box; `S` maps it into the target square.
struct Box {
  // Corner of the target square and its side length. With x = 10 and s = 32, X(0.5) is 26 while
  // L(0.25) is 8.
  float x, y, s;
  float X(float u) const { return x + u * s; }
  float Y(float v) const { return y + v * s; }
  // Lengths are scaled without the corner offset; radii and widths must go through here, not
  // through X or Y.
  float L(float d) const { return d * s; }
  Pts pts(std::initializer_list<std::pair<float, float>> p) const {
    Pts out;
    for (auto [u, v] : p) out.push_back({X(u), Y(v)});
    return out;
  }
};

// Scales the colour channels and keeps alpha, so a translucent colour stays equally translucent.
// Nothing is clamped, so k is expected within 0..1.
Rgba darker(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// The rim stroke goes first and is wider by a fixed 1 in image units, so the outline does not
// thicken with the glyph. Swapping the two strokes would hide the coloured one.
void blade(Image& img, const Box& b, float x0, float y0, float x1, float y1, float w, Rgba c, Rgba rim) {
  img.segment(b.X(x0), b.Y(y0), b.X(x1), b.Y(y1), b.L(w) + 1.0f, rim);
  img.segment(b.X(x0), b.Y(y0), b.X(x1), b.Y(y1), b.L(w), c);
}

}  // namespace

// Size must be positive, since some fill tests divide by lengths derived from it. Only some
// symbols use rim, and a few mix c with fixed colours. The switch has no default, so a value
// without a case draws nothing.
void draw_glyph(Image& img, Glyph g, float x, float y, float size, Rgba c, Rgba rim) {
  Box b{x, y, size};
  Rgba wood = rgb(0.55f, 0.36f, 0.2f), gold = rgb(0.92f, 0.75f, 0.3f);
  switch (g) {
    case Glyph::Sword:
      blade(img, b, 0.25f, 0.75f, 0.8f, 0.2f, 0.05f, c, rim);
      // The guard crosses the blade at a right angle around (0.28, 0.72), just above the blade's
      // lower end, where the grip joins it.
      blade(img, b, 0.18f, 0.62f, 0.38f, 0.82f, 0.04f, gold, rim);
      blade(img, b, 0.12f, 0.88f, 0.25f, 0.75f, 0.04f, wood, rim);
      break;
    case Glyph::Greatsword:
      blade(img, b, 0.2f, 0.8f, 0.85f, 0.15f, 0.07f, c, rim);
      blade(img, b, 0.12f, 0.6f, 0.4f, 0.88f, 0.05f, gold, rim);
      blade(img, b, 0.06f, 0.94f, 0.2f, 0.8f, 0.05f, wood, rim);
      break;
    case Glyph::Dagger:
      blade(img, b, 0.35f, 0.65f, 0.72f, 0.28f, 0.05f, c, rim);
      blade(img, b, 0.28f, 0.56f, 0.44f, 0.72f, 0.035f, gold, rim);
      blade(img, b, 0.2f, 0.8f, 0.34f, 0.66f, 0.04f, wood, rim);
      break;
    case Glyph::Mace:
      blade(img, b, 0.2f, 0.85f, 0.6f, 0.4f, 0.04f, wood, rim);
      img.circle(b.X(0.66f), b.Y(0.32f), b.L(0.2f), rim);
      img.circle(b.X(0.66f), b.Y(0.32f), b.L(0.17f), c);
      // Six studs, 60 degrees apart, are centred on the edge of the rim disc, so they reach from
      // 0.15 to 0.25 and break through the outline.
      for (int i = 0; i < 6; ++i) {
        float a = static_cast<float>(i) * PI_F / 3;
        img.circle(b.X(0.66f + 0.2f * std::cos(a)), b.Y(0.32f + 0.2f * std::sin(a)), b.L(0.05f), c);
      }
      break;
    case Glyph::Spear:
      blade(img, b, 0.1f, 0.9f, 0.7f, 0.3f, 0.03f, wood, rim);
      // Drawn after the shaft so that the head hides the shaft's end at (0.7, 0.3), which lies
      // inside this triangle.
      img.polygon(b.pts({{0.62f, 0.3f}, {0.9f, 0.1f}, {0.7f, 0.38f}}), c);
      break;
    case Glyph::Staff:
      blade(img, b, 0.25f, 0.92f, 0.65f, 0.22f, 0.035f, wood, rim);
      // The shaft ends about 0.07 from this centre, inside the 0.1 orb, so the orb must follow it.
      img.circle(b.X(0.7f), b.Y(0.17f), b.L(0.13f), rim);
      img.circle(b.X(0.7f), b.Y(0.17f), b.L(0.1f), c);
      break;
    case Glyph::Shield:
      img.polygon(b.pts({{0.15f, 0.15f}, {0.85f, 0.15f}, {0.85f, 0.5f}, {0.5f, 0.9f}, {0.15f, 0.5f}}), rim);
      // Same outline pulled in by 0.05 at the top and sides and 0.07 at the tip, leaving a border
      // of rim colour.
      img.polygon(b.pts({{0.2f, 0.2f}, {0.8f, 0.2f}, {0.8f, 0.48f}, {0.5f, 0.83f}, {0.2f, 0.48f}}), c);
      img.segment(b.X(0.5f), b.Y(0.22f), b.X(0.5f), b.Y(0.8f), b.L(0.05f), darker(c, 0.7f));
      break;
    case Glyph::Helmet:
      img.fill(
          [&](float px, float py) {
            // Dividing by the half-axes turns the ellipse into a unit circle. The test point
            // arrives in image coordinates, hence the mapped centre; the extra limit at v = 0.72
            // cuts the dome flat at the bottom.
            float dx = (px - b.X(0.5f)) / b.L(0.36f), dy = (py - b.Y(0.55f)) / b.L(0.38f);
            return dx * dx + dy * dy <= 1 && py <= b.Y(0.72f);
          },
          c);
      // The size argument 1 bypasses L, so unlike the scaled ones it stays fixed in image units at
      // every glyph size.
      img.rounded_rect(b.X(0.25f), b.Y(0.48f), b.X(0.75f), b.Y(0.56f), 1, darker(c, 0.4f));
      img.rounded_rect(b.X(0.47f), b.Y(0.56f), b.X(0.53f), b.Y(0.75f), 1, darker(c, 0.6f));
      break;
    case Glyph::Chest:
      // Points run once around the outline and mirror about u = 0.5 (0.38 with 0.62, 0.1 with
      // 0.9), so moving one means moving its partner.
      img.polygon(b.pts({{0.2f, 0.2f},
                         {0.38f, 0.15f},
                         {0.5f, 0.25f},
                         {0.62f, 0.15f},
                         {0.8f, 0.2f},
                         {0.9f, 0.45f},
                         {0.75f, 0.5f},
                         {0.72f, 0.88f},
                         {0.28f, 0.88f},
                         {0.25f, 0.5f},
                         {0.1f, 0.45f}}),
                  c);
      img.segment(b.X(0.5f), b.Y(0.3f), b.X(0.5f), b.Y(0.85f), b.L(0.025f), darker(c, 0.6f));
      break;
    case Glyph::Legs:
      // The point at (0.5, 0.4) cuts up between the legs, which makes the outline concave.
      img.polygon(b.pts({{0.25f, 0.12f},
                         {0.75f, 0.12f},
                         {0.78f, 0.9f},
                         {0.56f, 0.9f},
                         {0.5f, 0.4f},
                         {0.44f, 0.9f},
                         {0.22f, 0.9f}}),
                  c);
      break;
    case Glyph::Boots:
      img.polygon(b.pts({{0.3f, 0.12f}, {0.55f, 0.12f}, {0.55f, 0.6f}, {0.85f, 0.72f}, {0.85f, 0.88f}, {0.3f, 0.88f}}),
                  c);
      // The sole sticks out 0.02 past the boot on both sides and below, so it reads as a separate
      // layer.
      img.rounded_rect(b.X(0.28f), b.Y(0.82f), b.X(0.87f), b.Y(0.9f), 1, darker(c, 0.5f));
      break;
    case Glyph::Gloves:
      img.rounded_rect(b.X(0.3f), b.Y(0.35f), b.X(0.7f), b.Y(0.85f), b.L(0.08f), c);
      // Fingers are 0.08 wide on a 0.1 pitch, leaving gaps of 0.02. They run down to 0.45 while
      // the palm starts at 0.35, so the overlap joins them.
      for (int i = 0; i < 4; ++i)
        img.rounded_rect(b.X(0.3f + 0.1f * static_cast<float>(i)), b.Y(0.12f),
                         b.X(0.38f + 0.1f * static_cast<float>(i)), b.Y(0.45f), b.L(0.04f), c);
      img.segment(b.X(0.3f), b.Y(0.6f), b.X(0.15f), b.Y(0.42f), b.L(0.05f), c);
      break;
    case Glyph::Necklace:
      img.ring(b.X(0.5f), b.Y(0.4f), b.L(0.32f), b.L(0.27f), gold);
      // The pendant starts at 0.6, above the chain's inner edge at 0.67, and so covers the chain's
      // lowest point.
      img.polygon(b.pts({{0.5f, 0.6f}, {0.62f, 0.75f}, {0.5f, 0.9f}, {0.38f, 0.75f}}), c);
      break;
    case Glyph::Ring:
      img.ring(b.X(0.5f), b.Y(0.58f), b.L(0.3f), b.L(0.21f), gold);
      // The stone reaches down to 0.38 and the band's inner edge is at 0.37, so the stone sits
      // across the full thickness of the band.
      img.polygon(b.pts({{0.5f, 0.12f}, {0.64f, 0.26f}, {0.5f, 0.38f}, {0.36f, 0.26f}}), c);
      break;
    case Glyph::Earring:
      img.ring(b.X(0.5f), b.Y(0.3f), b.L(0.14f), b.L(0.09f), gold);
      img.circle(b.X(0.5f), b.Y(0.62f), b.L(0.16f), c);
      break;
    case Glyph::Bone:
      blade(img, b, 0.25f, 0.75f, 0.75f, 0.25f, 0.06f, c, rim);
      // Two knobs straddle each end of the shaft, square to its direction. Naming std::pair on the
      // first element fixes the list's type; the bare braces after it convert to that.
      for (auto [u, v] : {std::pair{0.2f, 0.72f}, {0.28f, 0.8f}, {0.72f, 0.2f}, {0.8f, 0.28f}})
        img.circle(b.X(u), b.Y(v), b.L(0.09f), c);
      break;
    case Glyph::Hide:
      img.polygon(b.pts({{0.3f, 0.15f},
                         {0.5f, 0.22f},
                         {0.7f, 0.15f},
                         {0.78f, 0.35f},
                         {0.9f, 0.5f},
                         {0.75f, 0.62f},
                         {0.7f, 0.88f},
                         {0.5f, 0.8f},
                         {0.3f, 0.88f},
                         {0.25f, 0.62f},
                         {0.1f, 0.5f},
                         {0.22f, 0.35f}}),
                  c);
      break;
    case Glyph::Ore:
    case Glyph::Coal:
      img.polygon(b.pts({{0.2f, 0.6f}, {0.35f, 0.3f}, {0.6f, 0.22f}, {0.82f, 0.4f}, {0.8f, 0.72f}, {0.5f, 0.82f}}), c);
      // Both symbols share the lump above; the gold flecks are what sets ore apart from coal.
      if (g == Glyph::Ore)
        for (auto [u, v] : {std::pair{0.45f, 0.45f}, {0.62f, 0.6f}, {0.38f, 0.66f}})
          img.circle(b.X(u), b.Y(v), b.L(0.05f), gold);
      break;
    case Glyph::Thread:
      img.rounded_rect(b.X(0.3f), b.Y(0.2f), b.X(0.7f), b.Y(0.8f), b.L(0.06f), wood);
      // Five turns, 0.1 apart, each dropping 0.04 to the right to suggest winding. The lowest ends
      // at 0.74, inside the spool's 0.8.
      for (int i = 0; i < 5; ++i)
        img.segment(b.X(0.32f), b.Y(0.3f + 0.1f * static_cast<float>(i)), b.X(0.68f),
                    b.Y(0.34f + 0.1f * static_cast<float>(i)), b.L(0.03f), c);
      break;
    case Glyph::Sack:
    case Glyph::Pouch:
      img.circle(b.X(0.5f), b.Y(0.62f), b.L(0.3f), c);
      img.polygon(b.pts({{0.38f, 0.2f}, {0.62f, 0.2f}, {0.56f, 0.38f}, {0.44f, 0.38f}}), c);
      // Drawn last, as the tie hides the join where the neck (down to 0.38) overlaps the round
      // body (up to 0.32).
      img.segment(b.X(0.38f), b.Y(0.36f), b.X(0.62f), b.Y(0.36f), b.L(0.03f), darker(c, 0.5f));
      break;
    case Glyph::Crystal:
      img.polygon(b.pts({{0.5f, 0.08f}, {0.72f, 0.35f}, {0.62f, 0.9f}, {0.38f, 0.9f}, {0.28f, 0.35f}}), c);
      // Shares the tip and left side with the full shape but stops short on the right, leaving a
      // lighter facet there.
      img.polygon(b.pts({{0.5f, 0.08f}, {0.55f, 0.35f}, {0.5f, 0.9f}, {0.38f, 0.9f}, {0.28f, 0.35f}}), darker(c, 0.8f));
      break;
    case Glyph::Gem:
      img.polygon(b.pts({{0.25f, 0.35f}, {0.38f, 0.2f}, {0.62f, 0.2f}, {0.75f, 0.35f}, {0.5f, 0.82f}}), c);
      // Shades the part below v = 0.35, so the crown above keeps the full colour.
      img.polygon(b.pts({{0.25f, 0.35f}, {0.75f, 0.35f}, {0.5f, 0.82f}}), darker(c, 0.75f));
      break;
    case Glyph::Scroll:
      img.rounded_rect(b.X(0.25f), b.Y(0.2f), b.X(0.75f), b.Y(0.8f), 1, c);
      img.circle(b.X(0.25f), b.Y(0.2f), b.L(0.07f), darker(c, 0.8f));
      img.circle(b.X(0.75f), b.Y(0.8f), b.L(0.07f), darker(c, 0.8f));
      for (int i = 0; i < 4; ++i)
        img.segment(b.X(0.33f), b.Y(0.32f + 0.11f * static_cast<float>(i)), b.X(0.67f),
                    b.Y(0.32f + 0.11f * static_cast<float>(i)), b.L(0.015f), darker(c, 0.45f));
      break;
    case Glyph::Potion:
      img.circle(b.X(0.5f), b.Y(0.62f), b.L(0.27f), rim);
      img.circle(b.X(0.5f), b.Y(0.62f), b.L(0.24f), c);
      // The neck runs down to 0.4, over the body's top edge at 0.35, so glass and body join; the
      // stopper then covers the neck's top 0.02.
      img.rounded_rect(b.X(0.42f), b.Y(0.18f), b.X(0.58f), b.Y(0.4f), 1, rgb(0.85f, 0.9f, 0.95f));
      img.rounded_rect(b.X(0.4f), b.Y(0.12f), b.X(0.6f), b.Y(0.2f), 1, wood);
      img.circle(b.X(0.42f), b.Y(0.56f), b.L(0.06f), Rgba{1, 1, 1, 0.6f});
      break;
    case Glyph::Coin:
      // Built from gold alone, so c and rim have no effect on this symbol.
      img.circle(b.X(0.5f), b.Y(0.5f), b.L(0.36f), darker(gold, 0.7f));
      img.circle(b.X(0.5f), b.Y(0.5f), b.L(0.3f), gold);
      img.ring(b.X(0.5f), b.Y(0.5f), b.L(0.22f), b.L(0.18f), darker(gold, 0.8f));
      break;
    case Glyph::Anvil:
      img.polygon(b.pts({{0.1f, 0.35f},
                         {0.85f, 0.35f},
                         {0.85f, 0.5f},
                         {0.65f, 0.55f},
                         {0.65f, 0.7f},
                         {0.8f, 0.85f},
                         {0.2f, 0.85f},
                         {0.35f, 0.7f},
                         {0.35f, 0.55f},
                         {0.25f, 0.5f}}),
                  c);
      break;
    case Glyph::Scale:
      img.segment(b.X(0.5f), b.Y(0.15f), b.X(0.5f), b.Y(0.85f), b.L(0.03f), c);
      img.segment(b.X(0.2f), b.Y(0.25f), b.X(0.8f), b.Y(0.25f), b.L(0.03f), c);
      // Each pan is a shallow triangle 0.3 wide around its centre: 0.07 to 0.37 on the left, 0.63
      // to 0.93 on the right.
      for (float u : {0.22f, 0.78f}) img.polygon(b.pts({{u - 0.15f, 0.55f}, {u + 0.15f, 0.55f}, {u, 0.65f}}), c);
      img.rounded_rect(b.X(0.32f), b.Y(0.82f), b.X(0.68f), b.Y(0.88f), 1, c);
      break;
    case Glyph::Cog:
      // Eight spokes at 45 degrees reach 0.36 from the centre. The 0.27 hub drawn over them leaves
      // only the outer 0.09 showing as teeth.
      for (int i = 0; i < 8; ++i) {
        float a = static_cast<float>(i) * PI_F / 4;
        img.segment(b.X(0.5f), b.Y(0.5f), b.X(0.5f + 0.36f * std::cos(a)), b.Y(0.5f + 0.36f * std::sin(a)), b.L(0.07f),
                    c);
      }
      img.circle(b.X(0.5f), b.Y(0.5f), b.L(0.27f), c);
      img.circle(b.X(0.5f), b.Y(0.5f), b.L(0.1f), darker(c, 0.4f));
      break;
    case Glyph::Star:
    case Glyph::Flame:
    case Glyph::Snowflake:
    case Glyph::Cross:
    case Glyph::Fist:
    case Glyph::Swirl:
    case Glyph::Moon:
    case Glyph::Heart:
    // These labels share one block and are told apart by the if chain. Its final else draws the
    // eye, so a label added here without a branch of its own would come out as an eye.
    case Glyph::Eye: {
      if (g == Glyph::Star) {
        Pts p;
        for (int i = 0; i < 10; ++i) {
          // Ten points 36 degrees apart alternate between outer and inner radius, starting
          // straight up: i = 0 gives (0.5, 0.12), i = 1 about (0.6, 0.38).
          float a = -PI_F / 2 + static_cast<float>(i) * PI_F / 5, r = i % 2 == 0 ? 0.4f : 0.17f;
          p.push_back({b.X(0.5f + r * std::cos(a)), b.Y(0.52f + r * std::sin(a))});
        }
        img.polygon(p, c);
      } else if (g == Glyph::Flame) {
        img.polygon(b.pts({{0.5f, 0.08f},
                           {0.72f, 0.42f},
                           {0.78f, 0.68f},
                           {0.5f, 0.9f},
                           {0.22f, 0.68f},
                           {0.3f, 0.45f},
                           {0.42f, 0.55f}}),
                    c);
        img.polygon(b.pts({{0.52f, 0.45f}, {0.64f, 0.7f}, {0.5f, 0.85f}, {0.38f, 0.7f}}), rgb(1.0f, 0.95f, 0.6f));
      } else if (g == Glyph::Snowflake) {
        // Each line passes through the centre to both sides, so three of them, 60 degrees apart,
        // make six arms.
        for (int i = 0; i < 3; ++i) {
          float a = static_cast<float>(i) * PI_F / 3;
          img.segment(b.X(0.5f - 0.38f * std::cos(a)), b.Y(0.5f - 0.38f * std::sin(a)), b.X(0.5f + 0.38f * std::cos(a)),
                      b.Y(0.5f + 0.38f * std::sin(a)), b.L(0.04f), c);
        }
        img.circle(b.X(0.5f), b.Y(0.5f), b.L(0.08f), c);
      } else if (g == Glyph::Cross) {
        img.rounded_rect(b.X(0.42f), b.Y(0.12f), b.X(0.58f), b.Y(0.88f), 1, c);
        // The crossbar is centred at 0.4, above the middle of the upright.
        img.rounded_rect(b.X(0.18f), b.Y(0.32f), b.X(0.82f), b.Y(0.48f), 1, c);
      } else if (g == Glyph::Fist) {
        img.rounded_rect(b.X(0.25f), b.Y(0.3f), b.X(0.75f), b.Y(0.75f), b.L(0.1f), c);
        for (int i = 0; i < 3; ++i)
          img.segment(b.X(0.32f), b.Y(0.42f + 0.1f * static_cast<float>(i)), b.X(0.62f),
                      b.Y(0.42f + 0.1f * static_cast<float>(i)), b.L(0.012f), darker(c, 0.5f));
        for (int i = 0; i < 4; ++i) {
          // Angles of -0.6, -0.2, 0.2 and 0.6 radians either side of straight up fan four short
          // strokes above the fist.
          float a = -PI_F / 2 + (static_cast<float>(i) - 1.5f) * 0.4f;
          img.segment(b.X(0.5f + 0.3f * std::cos(a)), b.Y(0.3f + 0.2f * std::sin(a)), b.X(0.5f + 0.42f * std::cos(a)),
                      b.Y(0.3f + 0.3f * std::sin(a)), b.L(0.025f), c);
        }
      } else if (g == Glyph::Swirl) {
        for (int i = 0; i < 40; ++i) {
          // The angle covers almost two full turns while the radius grows from 0.05 to about 0.37;
          // the discs grow too, so the tail thickens outwards.
          float t = static_cast<float>(i) / 40.0f, a = t * 4.0f * PI_F, r = 0.05f + 0.33f * t;
          img.circle(b.X(0.5f + r * std::cos(a)), b.Y(0.5f + r * std::sin(a)), b.L(0.035f + 0.02f * t), c);
        }
      } else if (g == Glyph::Moon) {
        img.fill(
            [&](float px, float py) {
              float dx = px - b.X(0.5f), dy = py - b.Y(0.5f);
              float ex = px - b.X(0.64f), ey = py - b.Y(0.4f);
              // Keeps points inside the large disc and outside a smaller one shifted up and to the
              // right. The crescent is thickest at the lower left, about 0.23. Comparing squares
              // avoids a root per point.
              return dx * dx + dy * dy <= b.L(0.36f) * b.L(0.36f) && ex * ex + ey * ey > b.L(0.3f) * b.L(0.3f);
            },
            c);
      } else if (g == Glyph::Heart) {
        img.circle(b.X(0.36f), b.Y(0.38f), b.L(0.17f), c);
        img.circle(b.X(0.64f), b.Y(0.38f), b.L(0.17f), c);
        // The triangle's top edge at 0.45 lies within both lobes, which reach down to 0.55, so the
        // three shapes merge into one.
        img.polygon(b.pts({{0.2f, 0.45f}, {0.8f, 0.45f}, {0.5f, 0.85f}}), c);
      } else {
        img.fill(
            [&](float px, float py) {
              float dx = (px - b.X(0.5f)) / b.L(0.4f), dy = (py - b.Y(0.5f)) / b.L(0.22f);
              return dx * dx + dy * dy <= 1;
            },
            c);
        img.circle(b.X(0.5f), b.Y(0.5f), b.L(0.14f), darker(c, 0.3f));
      }
      break;
    }
    case Glyph::Lock:
      img.ring(b.X(0.5f), b.Y(0.4f), b.L(0.2f), b.L(0.13f), c);
      // Same colour as the ring and drawn over it, so everything of the ring below 0.42 vanishes
      // into the body and only an arch remains.
      img.rounded_rect(b.X(0.25f), b.Y(0.42f), b.X(0.75f), b.Y(0.85f), b.L(0.06f), c);
      img.circle(b.X(0.5f), b.Y(0.6f), b.L(0.06f), darker(c, 0.3f));
      break;
    case Glyph::Trash:
      img.rounded_rect(b.X(0.28f), b.Y(0.3f), b.X(0.72f), b.Y(0.88f), b.L(0.04f), c);
      // The lid ends at 0.28 and the bin starts at 0.3, so whatever is behind shows through as a
      // thin gap.
      img.rounded_rect(b.X(0.2f), b.Y(0.2f), b.X(0.8f), b.Y(0.28f), 1, c);
      img.rounded_rect(b.X(0.42f), b.Y(0.12f), b.X(0.58f), b.Y(0.2f), 1, c);
      for (float u : {0.4f, 0.5f, 0.6f})
        img.segment(b.X(u), b.Y(0.38f), b.X(u), b.Y(0.8f), b.L(0.015f), darker(c, 0.5f));
      break;
    case Glyph::Pip:
      img.circle(b.X(0.5f), b.Y(0.5f), b.L(0.45f), rim);
      img.circle(b.X(0.5f), b.Y(0.5f), b.L(0.36f), c);
      // A mostly opaque white spot up and left of centre acts as a highlight; it has to come after
      // the coloured disc.
      img.circle(b.X(0.4f), b.Y(0.4f), b.L(0.12f), Rgba{1, 1, 1, 0.7f});
      break;
    case Glyph::Arrow:
      img.polygon(b.pts({{0.5f, 0.06f}, {0.86f, 0.9f}, {0.5f, 0.7f}, {0.14f, 0.9f}}), rim);
      img.polygon(b.pts({{0.5f, 0.14f}, {0.78f, 0.82f}, {0.5f, 0.64f}, {0.22f, 0.82f}}), c);
      break;
    case Glyph::Book:
      img.rounded_rect(b.X(0.2f), b.Y(0.15f), b.X(0.8f), b.Y(0.85f), b.L(0.04f), c);
      img.rounded_rect(b.X(0.26f), b.Y(0.2f), b.X(0.74f), b.Y(0.8f), 1, rgb(0.95f, 0.92f, 0.82f));
      // The spine comes last because it covers the strip from 0.26 to 0.3 where the page would
      // otherwise show.
      img.rounded_rect(b.X(0.2f), b.Y(0.15f), b.X(0.3f), b.Y(0.85f), 1, darker(c, 0.7f));
      break;
    case Glyph::House:
      img.polygon(b.pts({{0.12f, 0.48f}, {0.5f, 0.12f}, {0.88f, 0.48f}}), rgb(0.75f, 0.22f, 0.18f));
      // The wall starts 0.02 above the roof's base, so no gap opens between them. The roof keeps
      // its fixed red; c colours only the wall and, darkened, the door.
      img.rounded_rect(b.X(0.22f), b.Y(0.46f), b.X(0.78f), b.Y(0.86f), 1, c);
      img.rounded_rect(b.X(0.43f), b.Y(0.6f), b.X(0.57f), b.Y(0.86f), 1, darker(c, 0.4f));
      break;
    case Glyph::Flag:
      img.segment(b.X(0.28f), b.Y(0.1f), b.X(0.28f), b.Y(0.9f), b.L(0.03f), wood);
      img.polygon(b.pts({{0.3f, 0.12f}, {0.82f, 0.25f}, {0.3f, 0.45f}}), c);
      break;
    case Glyph::Tent:
      img.polygon(b.pts({{0.1f, 0.85f}, {0.5f, 0.15f}, {0.9f, 0.85f}}), c);
      // The entrance shares the tent's base line at 0.85, so it opens onto the ground.
      img.polygon(b.pts({{0.4f, 0.85f}, {0.5f, 0.55f}, {0.6f, 0.85f}}), darker(c, 0.3f));
      break;
    case Glyph::Paw:
      img.circle(b.X(0.5f), b.Y(0.62f), b.L(0.2f), c);
      for (auto [u, v] : {std::pair{0.25f, 0.38f}, {0.4f, 0.25f}, {0.6f, 0.25f}, {0.75f, 0.38f}})
        img.circle(b.X(u), b.Y(v), b.L(0.08f), c);
      break;
    case Glyph::Skull:
      img.circle(b.X(0.5f), b.Y(0.42f), b.L(0.3f), c);
      // The jaw starts at 0.55, well inside the cranium that ends at 0.72, so both read as one
      // shape before the dark sockets go on top.
      img.rounded_rect(b.X(0.34f), b.Y(0.55f), b.X(0.66f), b.Y(0.82f), b.L(0.05f), c);
      img.circle(b.X(0.39f), b.Y(0.45f), b.L(0.08f), darker(c, 0.15f));
      img.circle(b.X(0.61f), b.Y(0.45f), b.L(0.08f), darker(c, 0.15f));
      break;
  }
}

}  // namespace tw::asset_gen
