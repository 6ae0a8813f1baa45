/*
 * Spawns the sky dome and a 3D camera at the fixed startup position. The dome and the distance fog
 * take the same palette colour, so that far terrain fades into the sky instead of ending at a
 * visible edge. When a capture target exists, the camera draws into a new image of that target's
 * size.
 */
#include "tw/client/app/startup_scene.hpp"

#include <optional>

#include "tw/client/palette/palette_load.hpp"
#include "tw/client/terrain/sky.hpp"
#include "tw/engine/math/transform.hpp"
#include "tw/engine/render/camera.hpp"
#include "tw/engine/ui/ui_plugin.hpp"

namespace tw::client {

void spawn_startup_scene(engine::Commands commands, engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                         engine::ResMut<engine::Assets<engine::StandardMaterial>> materials,
                         engine::Option<engine::ResMut<CaptureTarget>> capture,
                         engine::ResMut<engine::Assets<engine::Image>> images,
                         engine::Option<engine::Res<Palette>> palette) {
  const auto sky = palette_color(palette.get());
  spawn_sky_dome(commands, meshes.write(), materials.write(), STARTUP_SUN_DIRECTION, sky);

  engine::Camera camera;
  if (capture) {
    CaptureTarget& target = (*capture).write();
    const engine::Handle<engine::Image> image =
        images.write().add(engine::Image::new_render_target(target.width, target.height));
    // The resource and the camera share one handle, so code that holds the CaptureTarget refers to
    // the image the camera fills.
    target.image = image;
    camera.target = engine::ImageTarget{image, 1.0f};
  }

  engine::DistanceFog fog;
  fog.color = engine::Color::srgb(sky[0], sky[1], sky[2]);
  fog.start = FOG_START_M;
  fog.end = FOG_END_M;
  const engine::Vec3 eye = STARTUP_CAMERA_POS;
  // looking_at takes a point, not a direction, so the look vector is added to the eye: an eye at
  // (0, 2, 0) with a look of (0, 0, -1) gives the point (0, 2, -1).
  const engine::Vec3 ahead{eye.x + STARTUP_CAMERA_LOOK.x, eye.y + STARTUP_CAMERA_LOOK.y, eye.z + STARTUP_CAMERA_LOOK.z};
  commands.spawn(engine::Camera3d{}, std::move(camera), engine::PerspectiveProjection{},
                 engine::ui::IsDefaultUiCamera{},
                 engine::Transform::from_translation(eye).looking_at(ahead, engine::Vec3{0.0f, 1.0f, 0.0f}), fog,
                 engine::AmbientLight{engine::Color::srgb(0.78f, 0.80f, 0.88f), AMBIENT_BRIGHTNESS});
}

}  // namespace tw::client
