#pragma once
// The GL pass of the interface (OpenGL 3.3 core): draws a UiDrawList over
// whatever framebuffer is bound, in one instanced call per run of quads
// that share an image. UiRenderPlugin adds the draw system to Render.

#include <cstdint>
#include <memory>

#include "tw/engine/ui/draw_list.hpp"
#include "tw/engine/ui/glyph_atlas.hpp"

namespace tw::engine {
class App;
class World;
}  // namespace tw::engine

namespace tw::engine::ui {

struct UiGlState;

// Owns the program, buffers and textures; made and dropped while the GL
// context is current (as a resource it is made after the window's).
class UiGlRenderer {
 public:
  UiGlRenderer();
  ~UiGlRenderer();
  UiGlRenderer(UiGlRenderer&&) noexcept;
  UiGlRenderer& operator=(UiGlRenderer&&) noexcept;

  // Draws into the bound framebuffer of the given size in pixels; images
  // come from the world's Assets<Image> through the shared image cache.
  void draw(World& world, const UiDrawList& list, const GlyphAtlas& atlas, int target_width, int target_height);
  // A framebuffer drawing into a texture (a camera's image), made once per
  // texture; 0 when the driver refuses it.
  unsigned int target_framebuffer(unsigned int texture);

 private:
  std::unique_ptr<UiGlState> state_;
};

// Builds the draw list and draws it (when the window has a GL context):
// into the image of the camera marked IsDefaultUiCamera when it renders
// into one, else over the window.
void ui_draw_system(World& world);

// Draws the interface of a world into the bound framebuffer of a size
// (for render-to-image and tests).
void draw_ui_now(World& world, int target_width, int target_height);

// Adds ui_draw_system to Render, set sets::DrawUi (after the 3D scene,
// before screenshots are taken).
struct UiRenderPlugin {
  void build(App& app) const;
};

}  // namespace tw::engine::ui
