#pragma once
// The GL pass of the interface (OpenGL 3.3 core): draws a UiDrawList over
// whatever framebuffer is bound, in one instanced call per run of quads
// that share an image. UiRenderPlugin adds the draw system to Render.

#include <cstdint>
#include <memory>

#include "tw/engine/ui/draw_list.hpp"
#include "tw/engine/ui/glyph_atlas.hpp"
#include "tw/engine/ui/image_node.hpp"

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

  // Draws into the bound framebuffer of the given size in pixels.
  void draw(const UiDrawList& list, const UiImages* images, const GlyphAtlas& atlas, int target_width,
            int target_height);

 private:
  std::unique_ptr<UiGlState> state_;
};

// Builds the draw list and draws it (when a GL context is current): over
// the UiTarget size when set, else over the primary window.
void ui_draw_system(World& world);

// Draws the interface of a world into the bound framebuffer of a size
// (for render-to-image and tests).
void draw_ui_now(World& world, int target_width, int target_height);

struct UiRenderPlugin {
  void build(App& app) const;
};

}  // namespace tw::engine::ui
