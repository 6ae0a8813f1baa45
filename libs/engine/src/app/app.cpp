/*
 * Holds the schedules and runs them against one world, frame by frame. The constructor registers
 * the schedules and chains the engine's sets, and systems are then added to a schedule by its
 * label. An update runs Startup the first time only, refreshes the events, then goes from First to
 * Render. After that it reads the exit events, and run loops until one is found.
 */
#include "tw/engine/app/app.hpp"

#include <fmt/format.h>

namespace tw::engine {

std::string to_string(AppExit exit) {
  return exit.is_success() ? std::string("Success") : "Error(" + std::to_string(exit.code) + ")";
}

App::App() {
  for (ScheduleLabel l : {Startup, First, PreUpdate, Update, PostUpdate, Last, Render}) add_schedule(l);
  world_.add_event<AppExit>();
  configure_sets(PreUpdate, chain_sets(sets::WindowEvents, sets::Input, sets::UiPicking));
  configure_sets(PostUpdate, chain_sets(sets::AnimationTransitions, sets::Animation, sets::UiLayout,
                                        sets::TransformPropagation, sets::Visibility));
  configure_sets(Render, chain_sets(sets::FrameBegin, sets::Extract, sets::Draw3d, sets::Draw, sets::DrawUi,
                                    sets::Capture, sets::Present));
}

Schedule& App::schedule(ScheduleLabel label) {
  for (auto& [name, s] : schedules_) {
    if (name == label.name) return *s;
  }
  std::string known;
  for (const auto& [name, s] : schedules_) known += (known.empty() ? "" : ", ") + name;
  throw ScheduleBuildError(fmt::format("schedule {} is not registered: the app runs only {}", label.name, known));
}

Schedule& App::add_schedule(ScheduleLabel label) {
  // Each schedule has its own allocation, so a reference handed out earlier stays valid when the
  // list grows.
  schedules_.emplace_back(std::string(label.name), std::make_unique<Schedule>(std::string(label.name)));
  return *schedules_.back().second;
}

App& App::add_systems(ScheduleLabel label, const SystemConfig& config) {
  schedule(label).add_systems(config);
  return *this;
}

App& App::configure_sets(ScheduleLabel label, const SetConfig& config) {
  schedule(label).configure_set(config);
  return *this;
}

App& App::configure_sets(ScheduleLabel label, const std::vector<SetConfig>& configs) {
  for (const auto& c : configs) schedule(label).configure_set(c);
  return *this;
}

std::optional<AppExit> App::update() {
  if (!started_) {
    // Set before the run, so a Startup that throws is not started again by the next update.
    started_ = true;
    schedule(Startup).run(world_);
  }
  world_.update_events();
  for (ScheduleLabel l : {First, PreUpdate, Update, PostUpdate, Last, Render}) schedule(l).run(world_);

  std::optional<AppExit> result;
  for (const AppExit& e : world_.add_event<AppExit>().read(exit_cursor_)) {
    // The first exit counts, but an error replaces a success: Success, Error(2), Error(3) gives
    // Error(2).
    if (!result || (result->is_success() && e.is_error())) result = e;
  }
  return result;
}

AppExit App::run() {
  for (;;) {
    if (auto exit = update()) return *exit;
  }
}

}  // namespace tw::engine
