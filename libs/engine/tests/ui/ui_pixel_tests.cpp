// The interface drawn off-screen (SDL offscreen driver, GL 3.3 core) into a
// 320×180 framebuffer; each scene is saved as a PNG under
// test-output/ui/ and checked at known pixels.

#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include "tw/engine/app/app.hpp"
#include "tw/engine/assets/assets.hpp"
#include "tw/engine/ui/computed.hpp"
#include "tw/engine/testing/test_fonts.hpp"
#include "tw/engine/ui/font_set.hpp"
#include "tw/engine/ui/image_node.hpp"
#include "tw/engine/ui/look.hpp"
#include "tw/engine/ui/node.hpp"
#include "tw/engine/ui/text.hpp"
#include "tw/engine/ui/ui_gl.hpp"
#include "tw/engine/ui/ui_plugin.hpp"

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace tw::engine::ui {
namespace {

constexpr int W = 320;
constexpr int H = 180;
using Rgba = std::array<int, 4>;

struct GlContext {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  GLuint fbo = 0;
  GLuint color = 0;
};
GlContext* gl = nullptr;

class UiPixels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gl = new GlContext;
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    gl->window = SDL_CreateWindow("ui", 0, 0, W, H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(gl->window, nullptr) << SDL_GetError();
    gl->context = SDL_GL_CreateContext(gl->window);
    ASSERT_NE(gl->context, nullptr) << SDL_GetError();
    glGenFramebuffers(1, &gl->fbo);
    glGenRenderbuffers(1, &gl->color);
    glBindRenderbuffer(GL_RENDERBUFFER, gl->color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, W, H);
    glBindFramebuffer(GL_FRAMEBUFFER, gl->fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gl->color);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  }
  static void TearDownTestSuite() {
    if (!gl) return;
    glDeleteRenderbuffers(1, &gl->color);
    glDeleteFramebuffers(1, &gl->fbo);
    if (gl->context) SDL_GL_DeleteContext(gl->context);
    if (gl->window) SDL_DestroyWindow(gl->window);
    SDL_Quit();
    delete gl;
    gl = nullptr;
  }

  void SetUp() override {
    app = std::make_unique<App>();
    app->add_plugins(UiPlugin{});
    testing::register_test_fonts(*world().get_resource_unmarked<FontSet>());
    app->insert_resource(UiTarget{W, H, 1.0f});
  }
  void TearDown() override { app.reset(); }  // GL objects go while the context lives

  World& world() { return app->world(); }
  Entity spawn(Node n, std::optional<Entity> parent = std::nullopt) {
    Entity e = world().spawn(std::move(n));
    if (parent) world().set_parent(e, *parent);
    return e;
  }
  static Node at(float x, float y, float w, float h) {
    Node n;
    n.position_type = PositionType::Absolute;
    n.left = px(x);
    n.top = px(y);
    n.width = px(w);
    n.height = px(h);
    return n;
  }

  // Lays out, draws over a dark background and saves the picture.
  void render(const std::string& name) {
    app->update();
    glBindFramebuffer(GL_FRAMEBUFFER, gl->fbo);
    glViewport(0, 0, W, H);
    glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    draw_ui_now(world(), W, H);
    pixels.assign(static_cast<std::size_t>(W * H * 4), 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom to top; pictures top to bottom.
    std::vector<std::uint8_t> flipped(pixels.size());
    for (int y = 0; y < H; ++y) {
      std::copy_n(pixels.begin() + (H - 1 - y) * W * 4, W * 4, flipped.begin() + y * W * 4);
    }
    pixels = flipped;
    std::filesystem::path dir = std::filesystem::path(TW_TEST_OUTPUT_DIR) / "ui";
    std::filesystem::create_directories(dir);
    stbi_write_png((dir / (name + ".png")).string().c_str(), W, H, 4, pixels.data(), W * 4);
  }
  Rgba at_pixel(int x, int y) const {
    const std::uint8_t* p = pixels.data() + (y * W + x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  static void expect_near(Rgba got, Rgba want, int tol, const char* what) {
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(got[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)], tol)
          << what << " channel " << i << " (" << got[0] << "," << got[1] << "," << got[2] << ")";
    }
  }

  std::unique_ptr<App> app;
  std::vector<std::uint8_t> pixels;
};

const Rgba BACKGROUND{51, 51, 51, 255};

TEST_F(UiPixels, BoxesGradientsCornersShadowsClipsAndStacking) {
  // A vertical gradient, red at the top to blue at the bottom.
  Entity grad = spawn(at(10, 10, 100, 60));
  world().insert(
      grad,
      BackgroundGradient{{LinearGradient{
          3.14159265f, {ColorStop{Color::srgb(1, 0, 0), 0.1f, 0.5f}, ColorStop{Color::srgb(0, 0, 1), 0.9f, 0.5f}}}}});
  // A rounded green box with a white border.
  Node rounded = at(130, 10, 80, 60);
  rounded.border = UiRect::all(px(3));
  Entity round = spawn(rounded);
  world().insert(round, BackgroundColor{Color::srgb(0, 0.8f, 0)});
  world().insert(round, BorderColor::all(Color::srgb(1, 1, 1)));
  world().insert(round, BorderRadius::all(20));
  // A half-transparent white box with a soft black shadow.
  Entity shadowed = spawn(at(240, 20, 50, 40));
  world().insert(shadowed, BackgroundColor{Color::srgba(1, 1, 1, 0.5f)});
  world().insert(shadowed, BoxShadow{{ShadowStyle{Color::srgba(0, 0, 0, 0.9f), 0, 0, 2, 8}}});
  // A clipping frame with a wider yellow child.
  Node frame = at(10, 90, 100, 40);
  frame.overflow = Overflow::clip();
  Entity clip = spawn(frame);
  Entity wide = spawn(at(0, 0, 200, 40), clip);
  world().insert(wide, BackgroundColor{Color::srgb(1, 1, 0)});
  // A tooltip spawned before the panel it covers; global z puts it on top.
  Entity tip = spawn(at(170, 110, 60, 30));
  world().insert(tip, BackgroundColor{Color::srgb(1, 0.5f, 0)});
  world().insert(tip, GlobalZIndex{5});
  Entity panel = spawn(at(130, 90, 80, 60));
  world().insert(panel, BackgroundColor{Color::srgb(0.5f, 0.5f, 0.5f)});
  world().insert(panel, GlobalZIndex{1});
  // A ring swept by a conic gradient, and an outline drawn inside its box.
  Node ring_node = at(250, 100, 50, 50);
  ring_node.border = UiRect::all(px(6));
  Entity ring = spawn(ring_node);
  world().insert(ring, BorderRadius::all(25));
  world().insert(
      ring, BorderGradient{{ConicGradient{
                0.0f, {ColorStop{Color::srgb(0, 1, 1), 0.0f, 0.5f}, ColorStop{Color::srgb(1, 0, 1), 1.0f, 0.5f}}}}});
  world().insert(ring, Outline{2.0f, -14.0f, Color::srgb(1, 1, 1)});
  // A label with a shadow.
  Entity label = spawn(at(10, 145, 200, 30));
  world().insert(label, Text::plain("Hello, interface", 20.0f, Color::srgb(1, 1, 1)));
  world().insert(label, TextShadow{Color::srgba(0, 0, 0, 0.85f), Vec2{1, 1}});
  render("boxes");

  expect_near(at_pixel(60, 11), {255, 0, 0, 255}, 1, "gradient top");
  expect_near(at_pixel(60, 68), {0, 0, 255, 255}, 1, "gradient bottom");
  Rgba middle = at_pixel(60, 40);
  EXPECT_TRUE(middle[0] > 40 && middle[2] > 40) << "a blend in the middle";
  expect_near(at_pixel(130, 10), BACKGROUND, 0, "rounded corner pixel");
  expect_near(at_pixel(170, 40), {0, 204, 0, 255}, 2, "rounded box centre");
  expect_near(at_pixel(170, 11), {255, 255, 255, 255}, 2, "rounded box border");
  // Shadow: darker just outside, the box itself not darkened.
  Rgba outside = at_pixel(236, 40);
  EXPECT_LT(outside[0], BACKGROUND[0] - 10) << "shadow outside the box";
  expect_near(at_pixel(265, 40), {153, 153, 153, 255}, 2, "half-white box over the background only");
  expect_near(at_pixel(319, 5), BACKGROUND, 0, "far from the shadow");
  // Clip.
  expect_near(at_pixel(105, 110), {255, 255, 0, 255}, 0, "inside the clip");
  expect_near(at_pixel(115, 110), BACKGROUND, 0, "overflow hidden");
  // Stacking: the tooltip covers the panel.
  expect_near(at_pixel(180, 120), {255, 128, 0, 255}, 1, "tooltip over panel");
  expect_near(at_pixel(140, 100), {128, 128, 128, 255}, 1, "panel");
  // Ring: the sweep starts cyan at the top; the outline sits inside the ring.
  expect_near(at_pixel(276, 102), {0, 255, 255, 255}, 40, "ring top");
  expect_near(at_pixel(275, 125), BACKGROUND, 0, "ring centre");
  // The label put some light pixels in its box.
  int lit = 0;
  for (int y = 145; y < 175; ++y) {
    for (int x = 10; x < 210; ++x) lit += at_pixel(x, y)[0] > 200 ? 1 : 0;
  }
  if (!world().resource<FontSet>().empty()) {
    EXPECT_GT(lit, 100);
  }
}

// A 12×12 test image: 4-pixel corners (red, green, blue, yellow from the
// top-left clockwise), magenta edges and a white centre.
Image slice_image() {
  Image im = Image::new_fill(12, 12, ImageFormat::Rgba8UnormSrgb, {255, 255, 255, 255});
  for (std::uint32_t y = 0; y < 12; ++y) {
    for (std::uint32_t x = 0; x < 12; ++x) {
      std::uint8_t* p = im.data.data() + (y * 12 + x) * 4;
      bool l = x < 4, r = x >= 8, t = y < 4, b = y >= 8;
      std::array<std::uint8_t, 3> c{255, 255, 255};
      if (t && l) {
        c = {255, 0, 0};
      } else if (t && r) {
        c = {0, 255, 0};
      } else if (b && r) {
        c = {0, 0, 255};
      } else if (b && l) {
        c = {255, 255, 0};
      } else if (l || r || t || b) {
        c = {255, 0, 255};
      }
      p[0] = c[0];
      p[1] = c[1];
      p[2] = c[2];
    }
  }
  return im;
}

TEST_F(UiPixels, ImagesSliceStretchTileAndTint) {
  Handle<Image> img = world().resource_mut<Assets<Image>>().write().add(slice_image());
  Entity sliced = spawn(at(10, 10, 120, 60));
  ImageNode nine;
  nine.image = img;
  nine.mode = ImageMode::Sliced;
  nine.slicer = TextureSlicer::all(4);
  world().insert(sliced, nine);
  Entity tiled = spawn(at(150, 10, 30, 30));
  ImageNode tile;
  tile.image = img;
  tile.mode = ImageMode::Tiled;
  world().insert(tiled, tile);
  // The white centre only, stretched and tinted: red above 1 clamps.
  Entity sub = spawn(at(200, 10, 40, 40));
  ImageNode part;
  part.image = img;
  part.rect = ImageRect{Vec2{5, 5}, Vec2{7, 7}};
  part.color = Color::srgb(2.0f, 0.5f, 0.5f);
  world().insert(sub, part);
  // An image node without a size takes the image's.
  Node natural;
  natural.position_type = PositionType::Absolute;
  natural.left = px(260);
  natural.top = px(10);
  Entity own = spawn(natural);
  ImageNode whole;
  whole.image = img;
  world().insert(own, whole);
  render("images");

  // Corners keep their 4 px; edges and centre stretch.
  expect_near(at_pixel(11, 11), {255, 0, 0, 255}, 0, "top-left corner");
  expect_near(at_pixel(13, 13), {255, 0, 0, 255}, 0, "top-left corner, inner pixel");
  expect_near(at_pixel(128, 11), {0, 255, 0, 255}, 0, "top-right corner");
  expect_near(at_pixel(128, 68), {0, 0, 255, 255}, 0, "bottom-right corner");
  expect_near(at_pixel(11, 68), {255, 255, 0, 255}, 0, "bottom-left corner");
  expect_near(at_pixel(70, 11), {255, 0, 255, 255}, 0, "top edge stretched");
  expect_near(at_pixel(11, 40), {255, 0, 255, 255}, 0, "left edge stretched");
  expect_near(at_pixel(70, 40), {255, 255, 255, 255}, 0, "centre");
  expect_near(at_pixel(15, 40), {255, 255, 255, 255}, 0, "centre next to the left edge: no bleeding");
  expect_near(at_pixel(70, 13), {255, 0, 255, 255}, 0, "top edge next to the centre");
  // Tiles repeat every 12 px.
  expect_near(at_pixel(151, 11), {255, 0, 0, 255}, 0, "first tile");
  expect_near(at_pixel(163, 11), {255, 0, 0, 255}, 0, "second tile");
  // Tint: red channel clamps, the others halve.
  expect_near(at_pixel(220, 30), {255, 128, 128, 255}, 1, "tinted sub-rectangle");
  const ComputedNode* cn = world().get<ComputedNode>(own);
  ASSERT_NE(cn, nullptr);
  EXPECT_EQ(cn->size, (Vec2{12.0f, 12.0f}));
}

}  // namespace
}  // namespace tw::engine::ui
