// Building the quads of the interface: per node, in stacking order, its
// shadows, its fill and borders, its gradients, its image, its text (shadow
// first) and its outline.

#include "tw/engine/ui/draw_list.hpp"

#include <algorithm>
#include <cmath>

#include "tw/engine/assets/assets.hpp"
#include "tw/engine/ecs/world.hpp"
#include "tw/engine/ui/computed.hpp"
#include "tw/engine/ui/font_set.hpp"
#include "tw/engine/ui/look.hpp"
#include "tw/engine/ui/text.hpp"
#include "tw/engine/ui/text_pipeline.hpp"
#include "tw/engine/ui/ui_plugin.hpp"

namespace tw::engine::ui {
namespace {

// Half-extent of the clip rectangle for nodes without a CalculatedClip, large enough to act as no
// clip.
constexpr float BIG = 1.0e9f;
// Upper bound on the quads one tiled image may add, so a tiny tile on a large node cannot flood
// the list.
constexpr std::size_t MAX_TILES = 4096;

// State shared by the drawing helpers for one node. The clip is min x, min y, max x, max y and is
// copied into each quad. The scale turns style lengths into physical pixels, and image is the
// handle given to quads that need no picture of their own.
struct Ctx {
  UiDrawList& out;
  float scale;
  float clip[4];
  Affine2 corner;  // node-local (top-left origin, physical px) → target
  Handle<Image> image;
};

void set4(float* dst, float a, float b, float c, float d) {
  dst[0] = a;
  dst[1] = b;
  dst[2] = c;
  dst[3] = d;
}
void set_color(float* dst, const Color& c) { set4(dst, c.r, c.g, c.b, c.a); }

// Appends a quad at x, y in the node's local pixels and returns it with neutral defaults, so
// callers set only what their mode needs. Fill in the returned quad before the next push, because
// growing the list may move it.
UiQuad& push(Ctx& ctx, float x, float y, float w, float h, QuadMode mode, Handle<Image> image = {}) {
  // A batch is a run of consecutive quads with one image. Only a change of image starts a new one,
  // beginning at the current quad count, so painting order is kept.
  if (ctx.out.batches.empty() || ctx.out.batches.back().image != image) {
    ctx.out.batches.push_back(UiBatch{image, static_cast<std::uint32_t>(ctx.out.quads.size()), 0});
  }
  ++ctx.out.batches.back().count;
  UiQuad& q = ctx.out.quads.emplace_back();
  // Moving the origin first and applying the node's matrix afterwards lets x and y follow the
  // node's rotation and scale. The six floats hold the x axis, the y axis and the translation; the
  // quad's size travels separately.
  Affine2 m = ctx.corner * Affine2::from_translation(Vec2{x, y});
  q.m[0] = m.x_axis.x;
  q.m[1] = m.x_axis.y;
  q.m[2] = m.y_axis.x;
  q.m[3] = m.y_axis.y;
  q.m[4] = m.translation.x;
  q.m[5] = m.translation.y;
  q.size[0] = w;
  q.size[1] = h;
  set4(q.uv, 0.0f, 0.0f, 1.0f, 1.0f);
  set4(q.color, 0.0f, 0.0f, 0.0f, 0.0f);
  set4(q.radii, 0.0f, 0.0f, 0.0f, 0.0f);
  set4(q.border, 0.0f, 0.0f, 0.0f, 0.0f);
  std::fill(std::begin(q.border_color), std::end(q.border_color), 0.0f);
  std::copy(std::begin(ctx.clip), std::end(ctx.clip), q.clip);
  set4(q.params, static_cast<float>(mode), 0.0f, 0.0f, 0.0f);
  return q;
}

// sRGB ↔ Oklab, for gradient interpolation.
struct Lab {
  float l, a, b, alpha;
};
// The channels are made linear before the matrix, as Oklab is defined on linear light. Alpha is
// carried through untouched.
Lab to_oklab(const Color& c) {
  float r = srgb_to_linear(c.r), g = srgb_to_linear(c.g), b = srgb_to_linear(c.b);
  float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
  float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
  float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
  return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
          1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
          0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s, c.a};
}
Color from_oklab(const Lab& lab) {
  float l = lab.l + 0.3963377774f * lab.a + 0.2158037573f * lab.b;
  float m = lab.l - 0.1055613458f * lab.a - 0.0638541728f * lab.b;
  float s = lab.l - 0.0894841775f * lab.a - 1.2914855480f * lab.b;
  l = l * l * l;
  m = m * m * m;
  s = s * s * s;
  float r = 4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s;
  float g = -1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s;
  float b = -0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s;
  // A blend of two valid colours can land slightly outside the sRGB range, so each channel is
  // clamped while still linear, before the transfer curve, and once more after it.
  auto c = [](float v) { return std::clamp(linear_to_srgb(std::clamp(v, 0.0f, 1.0f)), 0.0f, 1.0f); };
  return Color{c(r), c(g), c(b), lab.alpha};
}

// One ramp row for a list of stops: positions filled in as CSS does
// (first 0, last 1, missing ones spread evenly, never decreasing), colours
// meeting half-way at each hint, interpolated in Oklab.
int add_ramp(UiDrawList& out, const std::vector<ColorStop>& stops) {
  int row = out.ramp_rows++;
  out.ramps.resize(static_cast<std::size_t>(out.ramp_rows) * RAMP_WIDTH * 4, 0);
  // Taken after the resize, which may move the storage. The new row starts as zeros, so an empty
  // stop list leaves it fully transparent.
  std::uint8_t* px = out.ramps.data() + static_cast<std::size_t>(row) * RAMP_WIDTH * 4;
  if (stops.empty()) return row;
  const std::size_t n = stops.size();
  std::vector<float> pos(n, -1.0f);
  std::vector<bool> known(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    if (stops[i].position) {
      pos[i] = *stops[i].position;
      known[i] = true;
    }
  }
  if (!known[0]) {
    pos[0] = 0.0f;
    known[0] = true;
  }
  if (!known[n - 1]) {
    pos[n - 1] = 1.0f;
    known[n - 1] = true;
  }
  for (std::size_t i = 1; i < n; ++i) pos[i] = known[i] ? std::max(pos[i], pos[i - 1]) : pos[i];
  // Each gap of missing positions is filled evenly between its known neighbours. The first and
  // last stops are known by now, so the search for j always ends. For 0, missing, missing, 1 it
  // finds i = 1 and j = 3 and writes 1/3 and 2/3.
  for (std::size_t i = 1; i < n; ++i) {
    if (known[i]) continue;
    std::size_t j = i;
    while (!known[j]) ++j;
    float a = pos[i - 1];
    float b = std::max(pos[j], a);
    for (std::size_t k = i; k < j; ++k) {
      pos[k] = a + (b - a) * static_cast<float>(k - i + 1) / static_cast<float>(j - i + 1);
      known[k] = true;
    }
  }
  std::vector<Lab> labs;
  for (const ColorStop& s : stops) labs.push_back(to_oklab(s.color));
  for (int x = 0; x < RAMP_WIDTH; ++x) {
    // Dividing by the width less one puts the first texel exactly at 0 and the last exactly at 1.
    float t = static_cast<float>(x) / static_cast<float>(RAMP_WIDTH - 1);
    Color c;
    if (t <= pos[0]) {
      c = stops[0].color;
    } else if (t >= pos[n - 1]) {
      c = stops[n - 1].color;
    } else {
      // Here t lies strictly between the first and last positions, so the search stops at a
      // segment that has a stop on both sides.
      std::size_t i = 0;
      while (i + 1 < n && t > pos[i + 1]) ++i;
      float span = pos[i + 1] - pos[i];
      float f = span > 0.0f ? (t - pos[i]) / span : 1.0f;
      float h = std::clamp(stops[i].hint, 0.001f, 0.999f);
      // The exponent makes f equal 0.5 exactly at the hint. With a hint of 0.25 it is 0.5, and
      // 0.25 to the power 0.5 is 0.5. The clamp above keeps the logarithm finite and non-zero.
      if (h != 0.5f) f = std::pow(f, std::log(0.5f) / std::log(h));
      const Lab& a = labs[i];
      const Lab& b = labs[i + 1];
      c = from_oklab(
          Lab{a.l + (b.l - a.l) * f, a.a + (b.a - a.a) * f, a.b + (b.b - a.b) * f, a.alpha + (b.alpha - a.alpha) * f});
    }
    // Rounds to the nearest byte instead of cutting off, so 0.5 becomes 128.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    px[x * 4 + 0] = byte(c.r);
    px[x * 4 + 1] = byte(c.g);
    px[x * 4 + 2] = byte(c.b);
    px[x * 4 + 3] = byte(c.a);
  }
  return row;
}

// Writes top-left, top-right, bottom-right, bottom-left in physical pixels, each capped at half
// the shorter side: a radius of 30 on a 100 by 40 box becomes 20. Without a component dst stays
// untouched, so the caller must have zeroed it.
void radii_of(const BorderRadius* r, float scale, Vec2 size, float* dst) {
  if (!r) return;
  float lim = std::min(size.x, size.y) * 0.5f;
  set4(dst, std::min(r->top_left * scale, lim), std::min(r->top_right * scale, lim),
       std::min(r->bottom_right * scale, lim), std::min(r->bottom_left * scale, lim));
}

// Covers the node with quads from the image. Source coordinates are in texels, taken from the
// optional rect or else the whole image, and an image without area draws nothing.
void draw_image(Ctx& ctx, const ImageNode& img, const Image& im, Vec2 size) {
  const float iw = static_cast<float>(im.width);
  const float ih = static_cast<float>(im.height);
  if (iw <= 0.0f || ih <= 0.0f) return;
  ImageRect r = img.rect.value_or(ImageRect{Vec2{0.0f, 0.0f}, Vec2{iw, ih}});
  auto quad = [&](float x, float y, float w, float h, float u0, float v0, float u1, float v1) {
    // Empty pieces are dropped here, so the slicing and tiling loops need not check for collapsed
    // parts.
    if (w <= 0.0f || h <= 0.0f) return;
    UiQuad& q = push(ctx, x, y, w, h, QuadMode::Image, img.image);
    // Flipping swaps the texture coordinates inside each quad and leaves its place in the node
    // alone.
    if (img.flip_x) std::swap(u0, u1);
    if (img.flip_y) std::swap(v0, v1);
    set4(q.uv, u0 / iw, v0 / ih, u1 / iw, v1 / ih);
    set_color(q.color, img.color);
  };
  switch (img.mode) {
    case ImageMode::Stretch: quad(0, 0, size.x, size.y, r.min.x, r.min.y, r.max.x, r.max.y); break;
    case ImageMode::Sliced: {
      const TextureSlicer& s = img.slicer;
      float corner = std::min(img.slicer.max_corner_scale, 1.0f) * ctx.scale;
      // Corners shrink together when the node is too small for them. With left and right of 20
      // texels on a 20 pixel wide node the scale drops to 20 / 40 = 0.5, the columns meet at 10,
      // and the empty middle one is skipped.
      if (s.left + s.right > 0.0f) corner = std::min(corner, size.x / ((s.left + s.right)));
      if (s.top + s.bottom > 0.0f) corner = std::min(corner, size.y / ((s.top + s.bottom)));
      float xs[4] = {0.0f, s.left * corner, size.x - s.right * corner, size.x};
      float ys[4] = {0.0f, s.top * corner, size.y - s.bottom * corner, size.y};
      float us[4] = {r.min.x, r.min.x + s.left, r.max.x - s.right, r.max.x};
      float vs[4] = {r.min.y, r.min.y + s.top, r.max.y - s.bottom, r.max.y};
      // Stretched slices sample half a texel in from their edges, so the
      // filter never pulls in the neighbouring slice's colour.
      auto inset = [](float a, float b) { return b - a >= 1.0f ? 0.5f : 0.0f; };
      for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
          float iu = i == 1 ? inset(us[1], us[2]) : 0.0f;
          float iv = j == 1 ? inset(vs[1], vs[2]) : 0.0f;
          quad(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j], us[i] + iu, vs[j] + iv, us[i + 1] - iu,
               vs[j + 1] - iv);
        }
      }
      break;
    }
    case ImageMode::Tiled: {
      float tw = (r.max.x - r.min.x) * img.tile_scale * ctx.scale;
      float th = (r.max.y - r.min.y) * img.tile_scale * ctx.scale;
      if (tw <= 0.0f || th <= 0.0f) break;
      std::size_t tiles = 0;
      // Tiles run row by row from the top-left corner. The last column and row are cut to fit, and
      // their texture range is cut by the same share: a 64 pixel tile on a 100 pixel width ends
      // with a 36 pixel piece showing 36/64 of the source.
      for (float y = 0.0f; y < size.y && tiles < MAX_TILES; y += th) {
        for (float x = 0.0f; x < size.x && tiles < MAX_TILES; x += tw, ++tiles) {
          float w = std::min(tw, size.x - x);
          float h = std::min(th, size.y - y);
          quad(x, y, w, h, r.min.x, r.min.y, r.min.x + (r.max.x - r.min.x) * w / tw,
               r.min.y + (r.max.y - r.min.y) * h / th);
        }
      }
      break;
    }
  }
}

void draw_text(Ctx& ctx, World& world, Entity e, const ComputedNode& cn, const TextLayoutInfo& info,
               TextPipeline& pipeline, const FontSet& fonts) {
  const Text* text = world.get<Text>(e);
  if (!text || info.glyphs.empty()) return;
  const TextShadow* shadow = world.get<TextShadow>(e);
  // Glyph pens are relative to the content box, so the node's border and padding are added to
  // reach it.
  const float ox = cn.border.left + cn.padding.left;
  const float oy = cn.border.top + cn.padding.top;
  const float aw = static_cast<float>(pipeline.atlas.width());
  const float ah = static_cast<float>(pipeline.atlas.height());
  // Pass 0 draws the shadow of all glyphs and pass 1 the text itself, so no shadow covers a
  // neighbouring letter. Without a TextShadow the loop starts at 1 and the shadow pointer is never
  // read.
  for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
    Vec2 off = pass == 0 ? shadow->offset * ctx.scale : Vec2{};
    for (const PositionedGlyph& g : info.glyphs) {
      const AtlasEntry* a = pipeline.atlas.get(fonts, g.key, g.atlas_slot);
      if (!a) continue;
      const Color& span_color = text->spans[std::min<std::size_t>(g.span, text->spans.size() - 1)].color;
      Color c = span_color;
      // The shadow fades with its text: a shadow alpha of 0.5 under a span alpha of 0.5 gives
      // 0.25.
      if (pass == 0) c = Color{shadow->color.r, shadow->color.g, shadow->color.b, shadow->color.a * span_color.a};
      if (c.a <= 0.0f) continue;
      // The pen is rounded to a whole pixel before the bitmap's whole-pixel offset is added, which
      // keeps glyph texels on the pixel grid in node space. The top offset is subtracted because
      // it counts upwards while y grows downwards.
      float x = std::round(ox + g.pen.x + off.x) + static_cast<float>(a->left);
      float y = std::round(oy + g.pen.y + off.y) - static_cast<float>(a->top);
      UiQuad& q =
          push(ctx, x, y, static_cast<float>(a->width), static_cast<float>(a->height), QuadMode::Glyph, ctx.image);
      set4(q.uv, static_cast<float>(a->x) / aw, static_cast<float>(a->y) / ah, static_cast<float>(a->x + a->width) / aw,
           static_cast<float>(a->y + a->height) / ah);
      set_color(q.color, c);
    }
  }
}

// The node's box shadows, each cut away inside the node's own box.
void draw_box_shadows(Ctx& ctx, const BoxShadow& shadows, Vec2 size, const float (&radii)[4]) {
  for (const ShadowStyle& s : shadows.shadows) {
    float spread = s.spread * ctx.scale;
    float blur = std::max(s.blur * ctx.scale, 0.0f);
    // The quad is the node's box moved by the offset and grown by spread and blur on each side.
    // With offset 4, spread 2, blur 8 and width 100 it starts at -6 and is 120 wide; the node's
    // own box then spans 6 to 106 inside it.
    float x0 = s.x_offset * ctx.scale - spread - blur;
    float y0 = s.y_offset * ctx.scale - spread - blur;
    float w = size.x + 2.0f * (spread + blur);
    float h = size.y + 2.0f * (spread + blur);
    if (w <= 0.0f || h <= 0.0f) continue;
    UiQuad& q = push(ctx, x0, y0, w, h, QuadMode::Shadow, ctx.image);
    set_color(q.color, s.color);
    // A square corner stays square however large the spread is.
    for (int i = 0; i < 4; ++i) q.radii[i] = radii[i] > 0.0f ? radii[i] + spread : 0.0f;
    // The node's own box in the quad's local frame, where the shadow is cut away.
    set4(q.border, -x0, -y0, -x0 + size.x, -y0 + size.y);
    q.params[2] = blur;
    q.params[3] = std::max(spread + blur, 0.0f);
    // Radii of the cut-out box ride in the colour slots the mode leaves unused.
    std::copy(std::begin(radii), std::end(radii), q.border_color);
  }
}

// The fill and the borders, one quad.
void draw_fill_and_border(Ctx& ctx, const BackgroundColor* bg, const BorderColor* bc, const Edges& b, Vec2 size,
                          const float (&radii)[4]) {
  const bool has_border = bc && (b.left > 0.0f || b.right > 0.0f || b.top > 0.0f || b.bottom > 0.0f);
  // Nothing is pushed when the fill is transparent or absent and no border has both a colour and a
  // width.
  if (!(bg && bg->color.a > 0.0f) && !has_border) return;
  UiQuad& q = push(ctx, 0, 0, size.x, size.y, QuadMode::Box, ctx.image);
  if (bg) set_color(q.color, bg->color);
  std::copy(std::begin(radii), std::end(radii), q.radii);
  if (has_border) {
    // Widths go in as left, top, right, bottom, but the colours below as top, right, bottom, left.
    // Anything reading the quad has to respect both orders.
    set4(q.border, b.left, b.top, b.right, b.bottom);
    set_color(q.border_color + 0, bc->top);
    set_color(q.border_color + 4, bc->right);
    set_color(q.border_color + 8, bc->bottom);
    set_color(q.border_color + 12, bc->left);
  }
}

// Linear gradients over the background, conic ones on the border ring.
void draw_gradients(Ctx& ctx, const BackgroundGradient* background, const BorderGradient* border, const Edges& b,
                    Vec2 size, const float (&radii)[4]) {
  auto gradient_quad = [&](const auto& stops, QuadMode mode, float param) {
    // Each gradient gets its own ramp row, and the quad carries the row number as a float in
    // params[1], with the angle or start in params[2].
    int row = add_ramp(ctx.out, stops);
    UiQuad& q = push(ctx, 0, 0, size.x, size.y, mode, ctx.image);
    std::copy(std::begin(radii), std::end(radii), q.radii);
    set4(q.border, b.left, b.top, b.right, b.bottom);
    q.params[1] = static_cast<float>(row);
    q.params[2] = param;
  };
  if (background) {
    for (const LinearGradient& g : background->gradients) gradient_quad(g.stops, QuadMode::Gradient, g.angle);
  }
  if (border) {
    for (const ConicGradient& g : border->gradients) gradient_quad(g.stops, QuadMode::ConicRing, g.start);
  }
}

// The outline: a ring outside the node's box, `offset` away from it.
void draw_outline(Ctx& ctx, const Outline& o, Vec2 size, const float (&radii)[4]) {
  float w = o.width * ctx.scale;
  float off = o.offset * ctx.scale;
  if (w <= 0.0f || o.color.a <= 0.0f) return;
  // The ring's outer edge lies offset plus width outside the box. Width 2 and offset 3 on a 100
  // pixel node start at -5 and span 110. A negative offset pulls the ring inwards until no area is
  // left.
  float x0 = -off - w;
  float ow = size.x + 2.0f * (off + w);
  float oh = size.y + 2.0f * (off + w);
  if (ow <= 0.0f || oh <= 0.0f) return;
  // The node's image or text may have opened another batch since, so the latest image is taken to
  // avoid a needless split.
  if (!ctx.out.batches.empty()) ctx.image = ctx.out.batches.back().image;
  UiQuad& q = push(ctx, x0, x0, ow, oh, QuadMode::Box, ctx.image);
  for (int i = 0; i < 4; ++i) q.radii[i] = radii[i] > 0.0f ? std::max(radii[i] + off + w, 0.0f) : 0.0f;
  set4(q.border, w, w, w, w);
  for (int i = 0; i < 4; ++i) set_color(q.border_color + 4 * i, o.color);
}

// One node's quads, in painting order.
void draw_node(World& world, Entity e, UiDrawList& out, TextPipeline& pipeline, const FontSet& fonts,
               const Assets<Image>* images) {
  const ComputedNode* cn = world.get<ComputedNode>(e);
  const UiGlobalTransform* gt = world.get<UiGlobalTransform>(e);
  if (!cn || !gt) return;
  const Vec2 size = cn->size;
  const float scale = cn->inverse_scale_factor > 0.0f ? 1.0f / cn->inverse_scale_factor : 1.0f;
  // The node's matrix works from its centre. Shifting by minus half the size moves the origin to
  // the top-left corner, which the helpers measure from.
  Ctx ctx{out, scale, {-BIG, -BIG, BIG, BIG}, gt->matrix * Affine2::from_translation(size * -0.5f), Handle<Image>{}};
  if (const CalculatedClip* clip = world.get<CalculatedClip>(e)) {
    set4(ctx.clip, clip->min.x, clip->min.y, clip->max.x, clip->max.y);
    // An empty clip rectangle hides the whole node, so it adds no quads at all.
    if (clip->max.x <= clip->min.x || clip->max.y <= clip->min.y) return;
  }
  // Keep the current batch's image where a quad needs none, so glyphs
  // and boxes do not split runs of one image.
  if (!out.batches.empty()) ctx.image = out.batches.back().image;
  float radii[4] = {0, 0, 0, 0};
  radii_of(world.get<BorderRadius>(e), scale, size, radii);

  if (const BoxShadow* shadows = world.get<BoxShadow>(e)) draw_box_shadows(ctx, *shadows, size, radii);
  draw_fill_and_border(ctx, world.get<BackgroundColor>(e), world.get<BorderColor>(e), cn->border, size, radii);
  draw_gradients(ctx, world.get<BackgroundGradient>(e), world.get<BorderGradient>(e), cn->border, size, radii);
  if (const ImageNode* img = world.get<ImageNode>(e)) {
    const Image* im = images ? images->get(img->image) : nullptr;
    if (im) draw_image(ctx, *img, *im, size);
  }
  if (const TextLayoutInfo* info = world.get<TextLayoutInfo>(e)) {
    // draw_image may just have opened a batch for its own picture; the text joins that one.
    if (!out.batches.empty()) ctx.image = out.batches.back().image;
    draw_text(ctx, world, e, *cn, *info, pipeline, fonts);
  }
  if (const Outline* o = world.get<Outline>(e)) draw_outline(ctx, *o, size, radii);
}

}  // namespace

// Rebuilds the list from scratch and leaves it empty when there is no UiStack. Entries are drawn
// in stack order, so later ones paint over earlier ones. A missing image store is passed on as
// null and only suppresses pictures.
void build_ui_draw_list(World& world, UiDrawList& out) {
  out.clear();
  const UiStack* stack = world.get_resource<UiStack>();
  if (!stack) return;
  world.init_resource<TextPipeline>();
  world.init_resource<FontSet>();
  TextPipeline& pipeline = *world.get_resource_unmarked<TextPipeline>();
  const FontSet& fonts = *world.get_resource<FontSet>();
  const Assets<Image>* images = world.get_resource<Assets<Image>>();
  // Opens the atlas frame before draw_node starts asking it for glyphs.
  pipeline.atlas.begin_frame(pipeline.frame);
  for (const UiStack::Entry& entry : stack->entries) {
    if (entry.visible) draw_node(world, entry.entity, out, pipeline, fonts, images);
  }
}

}  // namespace tw::engine::ui
