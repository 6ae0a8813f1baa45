#pragma once
// The operations every scripted tour shares: screenshots, developer
// commands, synthetic input for the primary window, the capture scale, the
// step machine and the end of the run.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tw/client/core/app_resources.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/client/scenario/scenario_state.hpp"
#include "tw/client/screens/tour_services.hpp"
#include "tw/engine/app/app_exit.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/input/input_events.hpp"
#include "tw/engine/window/window.hpp"
#include "tw/engine/window/window_events.hpp"

namespace tw::client {

// The step machine: when the clock has reached `next_step_at`, gives the
// step to act (and counts it); none before. The caller then sets
// `next_step_at` from the step's wait, or leaves it for the next frame.
std::optional<std::uint64_t> take_step(std::uint64_t& step, double next_step_at, double clock);

// "{shots}/{name}.png".
std::filesystem::path screenshot_path(const std::filesystem::path& shots, std::string_view name);
// Creates the folder, prints "scenario: screenshot PATH" and asks the engine
// for a picture of the capture image (or of the window) saved there.
std::filesystem::path take_screenshot(engine::Commands& commands, const std::filesystem::path& shots,
                                      const CaptureTarget* capture, std::string_view name);

protocol::C2S dev_command_message(std::string_view command);
// Sends the developer command (dropped without a connection).
using ui::send_dev_command;
// "tp X Z" with each coordinate in its shortest float text (545, not 545.0).
std::string tp_command(float x, float z);
std::string shortest_f32(float x);

// The scale-factor override that makes the window's logical width the
// capture width, when the current scale differs from it by more than 0.001.
std::optional<float> capture_scale_override(std::uint32_t physical_width, std::uint32_t capture_width, float current);

using PrimaryWindows = engine::Query<engine::Entity, engine::Window, engine::With<engine::PrimaryWindow>>;
// Applies the capture scale to the primary window; with `print_line` the ui
// tour's line about it is printed before an override is set.
void apply_capture_scale(PrimaryWindows& windows, const CaptureTarget* capture, bool print_line);
// The primary window's entity, when there is one.
std::optional<engine::Entity> primary_window(PrimaryWindows& windows);

// A pressed and a released event of the key in the same frame.
void press_and_release_key(engine::EventWriter<engine::KeyboardInput>& keys, engine::Entity window,
                           engine::KeyCode code, engine::LogicalKey logical);
void key_event(engine::EventWriter<engine::KeyboardInput>& keys, engine::Entity window, engine::KeyCode code,
               engine::LogicalKey logical, engine::ButtonState state);
// Points at a logical position: sets the window's cursor (marking the window changed).
void point_at(PrimaryWindows& windows, engine::Vec2 logical);

// The common frame of a timed tour: its name, its time-out ("scenario: NAME
// tour timed out at step N"), the capture scale when `windows` is given (and
// then nothing without a primary window), the World phase and the clock.
// Gives the step to act, counted, if any.
std::optional<std::uint64_t> tour_frame(std::string_view name, double limit, engine::ResMut<ScenarioState>& state,
                                        const GameState& gs, PrimaryWindows* windows, const CaptureTarget* capture,
                                        engine::EventWriter<engine::AppExit>& exit);

// Prints the failure line on standard error and ends the run with code 1.
void fail_run(engine::EventWriter<engine::AppExit>& exit, std::string_view line);
// Prints the line on standard output and ends the run with success.
void finish_run(engine::EventWriter<engine::AppExit>& exit, std::string_view line);

}  // namespace tw::client
