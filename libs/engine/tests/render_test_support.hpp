#pragma once
// Shared pieces of the off-screen render tests: an app with a small real
// window, scene helpers, one-frame captures and the pictures saved for review.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "tw/engine/default_plugins.hpp"
#include "tw/engine/render/render_plugin.hpp"

namespace tw::engine::test {

inline constexpr std::uint32_t W = 320;
inline constexpr std::uint32_t H = 180;

inline DefaultPlugins small_window(std::uint32_t w = W, std::uint32_t h = H) {
  DefaultPlugins p;
  p.window.title = "render test";
  p.window.width = w;
  p.window.height = h;
  p.window.present_mode = PresentMode::AutoNoVsync;
  return p;
}

template <class T>
Assets<T>& assets(App& app) {
  return *app.world().get_resource_unmarked<Assets<T>>();
}

inline Handle<Mesh> add_mesh(App& app, Mesh m) { return assets<Mesh>(app).add(std::move(m)); }
inline Handle<StandardMaterial> add_material(App& app, StandardMaterial m) {
  return assets<StandardMaterial>(app).add(std::move(m));
}
inline StandardMaterial unlit(Color c) {
  StandardMaterial m = StandardMaterial::from_color(c);
  m.unlit = true;
  return m;
}

inline Entity spawn_camera(App& app, Vec3 eye, Vec3 target, RenderTarget to = WindowTarget{}) {
  Camera cam;
  cam.target = to;
  return app.world().spawn(Camera3d{}, std::move(cam), Transform::from_translation(eye).looking_at(target, {0, 1, 0}));
}

// Runs one frame with a screenshot request of `target` and returns the picture.
inline Image capture(App& app, RenderTarget target = WindowTarget{}) {
  auto out = std::make_shared<Image>();
  app.world().spawn(Screenshot{target}, ScreenshotHandler{[out](const Image& img) { *out = img; }});
  app.update();
  return *out;
}

inline std::filesystem::path output_dir() { return std::filesystem::path(TW_TEST_OUTPUT_DIR) / "render"; }

inline void save(const Image& img, const std::string& name) {
  auto written = write_png_file(output_dir() / (name + ".png"), img);
  EXPECT_TRUE(written.has_value()) << written.error();
}

inline std::array<int, 3> px(const Image& img, float x, float y) {
  if (!(x >= 0.0f && y >= 0.0f && x < 65536.0f && y < 65536.0f)) return {-1, -1, -1};
  auto p = img.pixel_rgba8(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
  if (!p) return {-1, -1, -1};
  return {(*p)[0], (*p)[1], (*p)[2]};
}
inline int luma(std::array<int, 3> c) { return c[0] * 3 + c[1] * 6 + c[2]; }

// Where a world point lands in the camera's picture (physical = logical here).
inline Vec2 project(App& app, Entity camera, Vec3 p) {
  const Camera& cam = *app.world().get<Camera>(camera);
  auto v = world_to_viewport(cam, PerspectiveProjection{}, *app.world().get<GlobalTransform>(camera), p);
  EXPECT_TRUE(v.has_value());
  return v.value_or(Vec2{});
}

}  // namespace tw::engine::test
