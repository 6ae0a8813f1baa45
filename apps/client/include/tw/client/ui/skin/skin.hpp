#pragma once
// The shared look of the interface: the four type faces, the five skin
// textures, the panel look (dark vertical gradient, gold-brown border,
// rounded corners, drop shadow), the one-pixel frame and bevel lines of HUD
// panels, the window text colours, and the rule that lifts a text colour
// until it reads well on a panel.
#include <filesystem>

#include "tw/client/ui/skin/ui_images.hpp"
#include "tw/engine/color/color.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ui/font_set.hpp"
#include "tw/engine/ui/look.hpp"
#include "tw/engine/render/visibility.hpp"
#include "tw/engine/ui/node.hpp"

namespace tw::client::ui {

using engine::Color;
// Whether a node is drawn (kept beside the node's space).
using Visibility = engine::Visibility;

// The faces every text names. The body face is the interface layer's
// default font, so a text that names none is drawn in it.
inline constexpr engine::ui::FontId BODY_FACE = engine::ui::DEFAULT_FONT;
inline constexpr engine::ui::FontId STRONG_FACE{0x5457'5549'0000'0001ull, 1};
inline constexpr engine::ui::FontId DATA_FACE{0x5457'5549'0000'0001ull, 2};
inline constexpr engine::ui::FontId DISPLAY_FACE{0x5457'5549'0000'0001ull, 3};

// Registers the four compiled-in faces under their fixed ids (those already
// registered are kept). A face that fails to register ends the program.
// The interface layer ships no faces: every app that shows the client's
// texts (the program, its tests and benchmarks) calls this once.
void load_ui_fonts(engine::ui::FontSet& fonts);

// Skin colours.
inline constexpr Color PANEL_TOP = Color::srgb_u8(42, 36, 48);
inline constexpr Color PANEL_BOTTOM = Color::srgb_u8(28, 24, 34);
inline constexpr Color PANEL_BORDER = Color::srgb_u8(138, 109, 69);
inline constexpr Color PANEL_SHADOW = Color::srgba(0.0f, 0.0f, 0.0f, 0.35f);
inline constexpr Color FRAME_HIGHLIGHT = Color::srgba(1.0f, 1.0f, 1.0f, 0.10f);
inline constexpr Color FRAME_SHADOW = Color::srgba(0.0f, 0.0f, 0.0f, 0.25f);
inline constexpr Color BEVEL_DARK = Color::srgba(0.0f, 0.0f, 0.0f, 1.0f);
inline constexpr Color BEVEL_LIGHT = Color::srgba(1.0f, 1.0f, 1.0f, 0.08f);

// The window text colours.
inline constexpr Color TEXT_BODY = Color::srgb_u8(232, 226, 214);
inline constexpr Color TEXT_GOLD = Color::srgb_u8(232, 200, 138);
inline constexpr Color TEXT_DIM = Color::srgb_u8(176, 168, 152);
inline constexpr Color TEXT_RED = Color::srgb_u8(232, 106, 90);
inline constexpr Color TEXT_GREEN = Color::srgb_u8(155, 196, 110);
inline constexpr Color TEXT_MUTED_GOLD = Color::srgb_u8(201, 185, 143);
inline constexpr Color ACCENT_GOLD = Color::srgb_u8(217, 169, 78);
inline constexpr Color DIVIDER_GOLD = Color::srgba(0.91f, 0.784f, 0.541f, 0.35f);
inline constexpr Color TEXT_SHADOW = Color::srgba(0.0f, 0.0f, 0.0f, 0.85f);

// Marks the two lines spawn_frame_lines adds.
struct FrameLine {};

// The five skin textures, in this order.
struct SkinTextures {
  ImageRef panel_bg;
  ImageRef panel_header;
  ImageRef button;
  ImageRef slot;
  ImageRef text_plate;
};
SkinTextures load_skin_textures(const std::filesystem::path& assets, ImageStore& store, engine::AssetServer& server);

// The given node with its border widths and corner radii set, and the panel's fill, border colour and shadow.
struct PanelBundle {
  engine::ui::Node node;
  engine::ui::BorderRadius radius;
  engine::ui::BackgroundGradient gradient;
  engine::ui::BorderColor border_colour;
  engine::ui::BoxShadow shadow;
};
PanelBundle panel_bundle(float border, float radius, engine::ui::Node node);
engine::EntityCommands spawn_panel(engine::ChildSpawner& spawner, PanelBundle panel);

// The highlight line (top) then the shadow line (bottom), across the parent.
void spawn_frame_lines(engine::ChildSpawner& spawner);
// The dark line (top) then the light line (bottom), `inset` px short of each side.
void spawn_bevel_lines(engine::ChildSpawner& spawner, float inset);

// Lightens a colour (Oklab lightness in steps of 0.005) until it reaches a
// 7:1 contrast against the panel top; a colour that already does comes
// back unchanged, a lightened one opaque.
Color fix_text_contrast(Color colour);
// Relative luminance of an sRGB colour.
float relative_luminance(Color colour);

}  // namespace tw::client::ui
