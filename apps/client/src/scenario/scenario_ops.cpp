/*
 * Supplies the shared moves of the scripted runs: pacing steps, sending keys, placing the cursor,
 * taking screenshots and ending the run. A tour calls tour_frame first in each frame and acts only
 * when it returns a step number; the tour must then set the next step time itself. Runs end
 * through finish_run or fail_run, which differ in output stream and exit code.
 */
#include "tw/common/utf8_path.hpp"
#include "tw/client/scenario/scenario_ops.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

#include <fmt/format.h>

#include "tw/client/core/console.hpp"
#include "tw/engine/render/screenshot.hpp"

namespace tw::client {

std::optional<std::uint64_t> take_step(std::uint64_t& step, double next_step_at, double clock) {
  if (clock < next_step_at) return std::nullopt;
  const std::uint64_t s = step;
  // The counter moves on as the step is handed out, so a step is not repeated even if its work
  // fails. The time is left alone here.
  step = s + 1;
  return s;
}

std::filesystem::path screenshot_path(const std::filesystem::path& shots, std::string_view name) {
  return shots / fmt::format("{}.png", name);
}

std::filesystem::path take_screenshot(engine::Commands& commands, const std::filesystem::path& shots,
                                      const CaptureTarget* capture, std::string_view name) {
  // Directory errors are dropped so that a failed creation does not throw and stop the run.
  std::error_code ignored;
  std::filesystem::create_directories(shots, ignored);
  const std::filesystem::path path = screenshot_path(shots, name);
  print_out_line(fmt::format("scenario: screenshot {}", tw::utf8_of(path)));
  // Uses the offscreen image when the capture has one, otherwise the primary window.
  const engine::Screenshot what = capture != nullptr && capture->image ? engine::Screenshot::image(*capture->image)
                                                                      : engine::Screenshot::primary_window();
  commands.spawn(what, engine::save_to_disk(path));
  return path;
}

protocol::C2S dev_command_message(std::string_view command) {
  return protocol::C2S{protocol::c2s::Dev{std::string(command)}};
}

std::string shortest_f32(float x) {
  char buf[32];
  // Writes the shortest text that reads back as the same float, such as 12.5, so a teleport
  // command loses no precision.
  const auto r = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, r.ptr);
}

std::string tp_command(float x, float z) { return fmt::format("tp {} {}", shortest_f32(x), shortest_f32(z)); }

std::optional<float> capture_scale_override(std::uint32_t physical_width, std::uint32_t capture_width, float current) {
  if (capture_width == 0) return std::nullopt;
  // The scale that makes the logical window as wide as the capture: 1920 physical over 960 gives
  // 2. Differences up to 0.001 count as equal, and a zero width gives no override instead of a
  // division by zero.
  const float m = static_cast<float>(physical_width) / static_cast<float>(capture_width);
  if (std::fabs(current - m) > 0.001f) return m;
  return std::nullopt;
}

void apply_capture_scale(PrimaryWindows& windows, const CaptureTarget* capture, bool print_line) {
  if (capture == nullptr) return;
  auto item = windows.single();
  if (!item) return;
  auto& [entity, window] = *item;
  const engine::Window& w = *window;
  const float current = w.scale_factor();
  const auto wanted = capture_scale_override(w.physical_width, capture->width, current);
  // Returns before the window is written to, so the repeated calls from tour_frame leave it
  // untouched once the scale fits.
  if (!wanted) return;
  if (print_line) {
    print_out_line(fmt::format("scenario: ui window {}x{} physical, scale {:.3f}; offscreen {}x{}: scale override {:.3f}",
                               w.physical_width, w.physical_height, current, capture->width, capture->height, *wanted));
  }
  window.write().scale_factor_override = *wanted;
}

std::optional<engine::Entity> primary_window(PrimaryWindows& windows) {
  auto item = windows.single();
  if (!item) return std::nullopt;
  return std::get<0>(*item);
}

void key_event(engine::EventWriter<engine::KeyboardInput>& keys, engine::Entity window, engine::KeyCode code,
               engine::LogicalKey logical, engine::ButtonState state) {
  keys.send(engine::KeyboardInput{code, std::move(logical), state, false, std::nullopt, window});
}

// Sends both events in the same frame. For a key that must stay down, call key_event twice from
// different steps.
void press_and_release_key(engine::EventWriter<engine::KeyboardInput>& keys, engine::Entity window,
                           engine::KeyCode code, engine::LogicalKey logical) {
  key_event(keys, window, code, logical, engine::ButtonState::Pressed);
  key_event(keys, window, code, std::move(logical), engine::ButtonState::Released);
}

void point_at(PrimaryWindows& windows, engine::Vec2 logical) {
  auto item = windows.single();
  if (!item) return;
  std::get<1>(*item).write().set_cursor_position(logical);
}

std::optional<std::uint64_t> tour_frame(std::string_view name, double limit, engine::ResMut<ScenarioState>& state,
                                        const GameState& gs, PrimaryWindows* windows, const CaptureTarget* capture,
                                        engine::EventWriter<engine::AppExit>& exit) {
  if (state->scenario != name) return std::nullopt;
  // Checked before the window and the phase, so a run that never gets into the world still ends.
  // The step printed is the next one due: after step 18 has run it says 19.
  if (gs.clock > limit) {
    fail_run(exit, fmt::format("scenario: {} tour timed out at step {}", name, state->step));
    return std::nullopt;
  }
  // A null pointer skips the window checks, for tours that need no window. Otherwise a missing
  // primary window holds the tour back, so callers may rely on having one.
  if (windows != nullptr) {
    if (!primary_window(*windows)) return std::nullopt;
    apply_capture_scale(*windows, capture, false);
  }
  // Tests the time ahead of take_step so that frames spent waiting do not open the state for
  // writing.
  if (gs.phase != GamePhase::World || gs.clock < state->next_step_at) return std::nullopt;
  ScenarioState& st = state.write();
  return take_step(st.step, st.next_step_at, gs.clock);
}

void fail_run(engine::EventWriter<engine::AppExit>& exit, std::string_view line) {
  print_err_line(line);
  // Exit code 1 lets whatever started the client tell a failed run from a finished one.
  exit.send(engine::AppExit::error(1));
}

void finish_run(engine::EventWriter<engine::AppExit>& exit, std::string_view line) {
  print_out_line(line);
  exit.send(engine::AppExit::success());
}

}  // namespace tw::client
