#pragma once
// The beauty capture: every view of the plan under every light preset, the
// Veil opened first, the hero moved out of the frame, the interface hidden.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "tw/client/core/app_resources.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/client/palette/palette.hpp"
#include "tw/client/scenario/beauty_text.hpp"
#include "tw/client/scenario/scenario_state.hpp"
#include "tw/client/terrain/sky.hpp"
#include "tw/engine/app/app_exit.hpp"
#include "tw/engine/assets/assets.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ecs/hierarchy.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/math/transform.hpp"
#include "tw/engine/render/camera.hpp"
#include "tw/engine/render/components.hpp"
#include "tw/engine/render/light.hpp"
#include "tw/engine/render/mesh.hpp"
#include "tw/engine/render/visibility.hpp"
#include "tw/engine/time/time.hpp"
#include "tw/engine/ui/node.hpp"

namespace tw::client {

enum class BeautyPhase : std::uint8_t { Start = 0, Place = 1, Light = 2, Shoot = 3, Finish = 4, Exit = 5, Stopped = 6 };
std::string_view beauty_phase_name(BeautyPhase phase);

struct BeautyRun {
  std::optional<engine::Transform> camera_override;
  std::optional<double> veil_wait;
  std::optional<BeautyPlan> plan;
  double next = 0.0;
  std::size_t view = 0;
  std::size_t light = 0;
  std::size_t shots = 0;
  std::uint32_t frames = 0;
  float frame_sum = 0.0f;
  float frame_max = 0.0f;
  BeautyPhase phase = BeautyPhase::Start;
};

using BeautyCameras = engine::Query<engine::Transform, engine::AmbientLight, engine::With<engine::Camera3d>>;
using BeautySuns = engine::Query<engine::DirectionalLight, engine::Transform, engine::Without<engine::Camera3d>>;
using BeautyDomes = engine::Query<const engine::Mesh3d, engine::With<SkyDome>>;

// The sun and ambient light of the preset and the dome's glow; gives
// "redrawn" or "kept (no dome mesh to redraw)".
std::string redraw_sky_glow(const BeautyLight& light, BeautyCameras& cameras, BeautySuns& suns, BeautyDomes& domes,
                            engine::Assets<engine::Mesh>& meshes, std::array<float, 3> sky);
engine::Transform light_sun_transform(const BeautyLight& light);

void run_beauty_scenario(engine::Commands commands, engine::Res<ScenarioState> state, engine::Res<GameState> game,
                         engine::Res<WorldHandle> world, engine::Option<engine::Res<Palette>> palette,
                         engine::Res<engine::Time> time, engine::Res<ServerConnection> connection,
                         engine::Option<engine::Res<CaptureTarget>> capture, BeautyCameras cameras, BeautySuns suns,
                         BeautyDomes domes, engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                         engine::Local<BeautyRun> run, engine::EventWriter<engine::AppExit> exit);

// Hides every interface root while the beauty capture runs in the world.
void hide_ui_for_beauty(engine::Res<ScenarioState> state, engine::Res<GameState> game,
                        engine::Query<engine::Visibility, engine::With<engine::ui::Node>,
                                      engine::Without<engine::Parent>>
                            roots);

}  // namespace tw::client
