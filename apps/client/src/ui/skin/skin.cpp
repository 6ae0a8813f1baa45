/*
 * Sets up the interface's fonts and textures, builds panels with their edge lines, and lightens
 * text colours until they stand out from a panel. panel_bundle prepares the components and
 * spawn_panel moves them into an entity, after which the line helpers can add children.
 * fix_text_contrast steps through Oklab lightness with the two conversion helpers and measures
 * each step by relative_luminance against PANEL_TOP.
 */
#include "tw/client/ui/skin/skin.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "tw/asset_manifest/ui_images.hpp"
#include "tw/client/core/panic.hpp"
#include "tw/engine/log/log.hpp"

namespace tw::client::ui {

namespace eui = engine::ui;

// Can be called again, since faces already in the set are skipped. A face without bytes only logs
// a warning, but bytes that the font set refuses end in a panic.
void load_ui_fonts(eui::FontSet& fonts) {
  struct Face {
    eui::FontId id;
    eui::EmbeddedFace embedded;
    std::string_view message;
  };
  static constexpr std::array<Face, 4> FACES{{
      {BODY_FACE, eui::EmbeddedFace::SansRegular, "the body face"},
      {STRONG_FACE, eui::EmbeddedFace::SansSemiBold, "the strong face"},
      {DATA_FACE, eui::EmbeddedFace::MonoRegular, "the data face"},
      {DISPLAY_FACE, eui::EmbeddedFace::DisplayRegular, "the display face"},
  }};
  for (const Face& face : FACES) {
    if (fonts.index_of(face.id)) continue;
    std::span<const std::uint8_t> bytes = eui::embedded_font(face.embedded);
    if (bytes.empty()) {
      // A build made without the font files: texts measure as empty, which
      // the interface layer reports once.
      tw::log::warn(LOG_TARGET_SKIN, std::string(face.message) + ": not compiled into this build");
      continue;
    }
    auto added = fonts.add_static(face.id, bytes, std::string(eui::embedded_font_file(face.embedded)));
    if (!added.has_value()) panic(std::string(face.message) + ": " + added.error());
  }
}

SkinTextures load_skin_textures(const std::filesystem::path& assets, ImageStore& store, engine::AssetServer& server) {
  SkinTextures skin;
  skin.panel_bg = load_skin_image(assets, asset_manifest::SKIN_PANEL_BG, store, server);
  skin.panel_header = load_skin_image(assets, asset_manifest::SKIN_PANEL_HEADER, store, server);
  skin.button = load_skin_image(assets, asset_manifest::SKIN_BUTTON, store, server);
  skin.slot = load_skin_image(assets, asset_manifest::SKIN_SLOT, store, server);
  skin.text_plate = load_skin_image(assets, asset_manifest::SKIN_TEXT_PLATE, store, server);
  return skin;
}

// Overwrites any border already set in the given node; its other fields pass through.
PanelBundle panel_bundle(float border, float radius, eui::Node node) {
  node.border = eui::UiRect::all(eui::px(border));
  PanelBundle out;
  out.node = node;
  out.radius = eui::BorderRadius::all(radius);
  eui::LinearGradient gradient;
  // Pi radians, half a turn, runs the gradient from top to bottom.
  gradient.angle = 3.14159265f;
  gradient.stops = {eui::ColorStop{PANEL_TOP, std::nullopt, 0.5f}, eui::ColorStop{PANEL_BOTTOM, std::nullopt, 0.5f}};
  out.gradient.gradients.push_back(gradient);
  out.border_colour = eui::BorderColor::all(PANEL_BORDER);
  out.shadow.shadows.push_back(eui::ShadowStyle{PANEL_SHADOW, 0.0f, 2.0f, 0.0f, 4.0f});
  return out;
}

engine::EntityCommands spawn_panel(engine::ChildSpawner& spawner, PanelBundle panel) {
  return spawner.spawn(std::move(panel.node), panel.radius, std::move(panel.gradient), panel.border_colour,
                       std::move(panel.shadow));
}

namespace {
// Absolute placement keeps the line out of the panel's layout, and setting both left and right
// makes it stretch with the parent. The caller must still set top or bottom.
eui::Node line_node(float inset) {
  eui::Node n;
  n.position_type = eui::PositionType::Absolute;
  n.left = eui::px(inset);
  n.right = eui::px(inset);
  n.height = eui::px(1.0f);
  return n;
}
}  // namespace

void spawn_frame_lines(engine::ChildSpawner& spawner) {
  eui::Node top = line_node(0.0f);
  top.top = eui::px(0.0f);
  spawner.spawn(top, eui::BackgroundColor{FRAME_HIGHLIGHT}, FrameLine{});
  eui::Node bottom = line_node(0.0f);
  bottom.bottom = eui::px(0.0f);
  spawner.spawn(bottom, eui::BackgroundColor{FRAME_SHADOW}, FrameLine{});
}

// Dark above and light below, the reverse of spawn_frame_lines, makes the surface look sunken.
// These lines carry no FrameLine, so a query for that component does not find them.
void spawn_bevel_lines(engine::ChildSpawner& spawner, float inset) {
  eui::Node top = line_node(inset);
  top.top = eui::px(0.0f);
  spawner.spawn(top, eui::BackgroundColor{BEVEL_DARK});
  eui::Node bottom = line_node(inset);
  bottom.bottom = eui::px(0.0f);
  spawner.spawn(bottom, eui::BackgroundColor{BEVEL_LIGHT});
}

namespace {

// Lightness runs from 0 for black to 1 for white, and a and b are the two colour axes, both near 0
// for greys.
struct Oklab {
  float l, a, b;
};

// Takes linear RGB through one matrix, a cube root and a second matrix. White comes out with l
// near 1 and a and b near 0. Alpha is dropped.
Oklab to_oklab(Color c) {
  engine::LinearRgba lin = c.to_linear();
  float l = 0.4122214708f * lin.r + 0.5363325363f * lin.g + 0.0514459929f * lin.b;
  float m = 0.2119034982f * lin.r + 0.6806995451f * lin.g + 0.1073969566f * lin.b;
  float s = 0.0883024619f * lin.r + 0.2817188376f * lin.g + 0.6299787005f * lin.b;
  float l_ = std::cbrt(l);
  float m_ = std::cbrt(m);
  float s_ = std::cbrt(s);
  return Oklab{0.2104542553f * l_ + 0.7936177850f * m_ - 0.0040720468f * s_,
               1.9779984951f * l_ - 2.4285922050f * m_ + 0.4505937099f * s_,
               0.0259040371f * l_ + 0.7827717662f * m_ - 0.8086757660f * s_};
}

// Undoes to_oklab: inverse matrix, cube, inverse matrix. The result is opaque, and channels above
// 1 are left for the caller to clamp.
Color from_oklab(Oklab o) {
  float l_ = o.l + 0.3963377774f * o.a + 0.2158037573f * o.b;
  float m_ = o.l - 0.1055613458f * o.a - 0.0638541728f * o.b;
  float s_ = o.l - 0.0894841775f * o.a - 1.2914855480f * o.b;
  float l = l_ * l_ * l_;
  float m = m_ * m_ * m_;
  float s = s_ * s_ * s_;
  engine::LinearRgba lin{4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s,
                         -1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s,
                         -0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s, 1.0f};
  // Negative linear values have no sRGB encoding; they clamp to black.
  lin.r = std::max(lin.r, 0.0f);
  lin.g = std::max(lin.g, 0.0f);
  lin.b = std::max(lin.b, 0.0f);
  return Color::from_linear(lin);
}

// The WCAG ratio, in either argument order. White on black gives 1.05 / 0.05 = 21.
float contrast_ratio(float a, float b) {
  float hi = std::max(a, b);
  float lo = std::min(a, b);
  return (hi + 0.05f) / (lo + 0.05f);
}

}  // namespace

// The weights apply to linear channels, not sRGB ones, and add up to 1, so white gives 1.
float relative_luminance(Color c) {
  engine::LinearRgba lin = c.to_linear();
  return 0.2126f * lin.r + 0.7152f * lin.g + 0.0722f * lin.b;
}

// Raises lightness alone and keeps a and b, so the hue stays close to the original. A colour that
// already passes comes back untouched, alpha included; an adjusted one is opaque.
Color fix_text_contrast(Color colour) {
  const Oklab start = to_oklab(colour);
  const float background = relative_luminance(PANEL_TOP);
  float lightness = start.l;
  Color current = colour;
  for (int i = 0; i < 400; ++i) {
    // For a background luminance of 0.01 the text must reach 7 * 0.06 - 0.05 = 0.37.
    if (contrast_ratio(relative_luminance(current), background) >= 7.0f) break;
    // At full lightness there is nothing left to raise, so the lightest colour reached is returned
    // even below the ratio. From 0 that takes about 200 steps, well inside the loop's 400.
    if (lightness >= 1.0f) break;
    lightness = std::min(lightness + 0.005f, 1.0f);
    Color next = from_oklab(Oklab{lightness, start.a, start.b});
    current = Color::srgba(std::clamp(next.r, 0.0f, 1.0f), std::clamp(next.g, 0.0f, 1.0f),
                           std::clamp(next.b, 0.0f, 1.0f), 1.0f);
  }
  return current;
}

}  // namespace tw::client::ui
