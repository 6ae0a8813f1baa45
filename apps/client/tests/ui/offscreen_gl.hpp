#pragma once
// An off-screen GL 3.3 core target for interface pictures: a hidden SDL
// window for the context and a colour renderbuffer of the picture's size.
// Pixels come back top row first; pictures are saved as PNG.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tw/engine/image/png_write.hpp"

namespace tw::client::ui::test {

struct OffscreenGl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  GLuint fbo = 0;
  GLuint colour = 0;
  int width = 0;
  int height = 0;

  void open(int w, int h) {
    width = w;
    height = h;
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window = SDL_CreateWindow("offscreen", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    context = SDL_GL_CreateContext(window);
    ASSERT_NE(context, nullptr) << SDL_GetError();
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  }
  void close() {
    glDeleteRenderbuffers(1, &colour);
    glDeleteFramebuffers(1, &fbo);
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
  // Binds the target and clears it to the colour.
  void begin(float r, float g, float b) const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, width, height);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // The target's pixels, RGBA, top row first.
  std::vector<std::uint8_t> read() const {
    const auto row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> raw(row * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    std::vector<std::uint8_t> pixels(raw.size());
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
      std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>((static_cast<std::size_t>(height) - 1 - y) * row), row,
                  pixels.begin() + static_cast<std::ptrdiff_t>(y * row));
    }
    return pixels;
  }
};

// Saves a picture of `width` x `height` RGBA pixels (top row first) as
// test-output/<folder>/<name>.png.
inline void save_picture(const std::vector<std::uint8_t>& pixels, int width, int height, const std::string& folder,
                         const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(TW_TEST_OUTPUT_DIR) / folder;
  std::filesystem::create_directories(dir);
  auto png = tw::engine::encode_png_rgba8(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), pixels);
  ASSERT_TRUE(png) << png.error();
  std::ofstream out(dir / (name + ".png"), std::ios::binary);
  out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  EXPECT_TRUE(out.good()) << (dir / (name + ".png")).string();
}

// Pixels near the gold of titles and names inside a rectangle of a picture
// `width` pixels wide.
inline int gold_pixels(const std::vector<std::uint8_t>& p, int width, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
      if (p[i] > 180 && p[i + 1] > 150 && p[i + 2] < 170 && p[i] > p[i + 2] + 40) ++n;
    }
  }
  return n;
}

}  // namespace tw::client::ui::test
