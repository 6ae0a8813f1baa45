#pragma once
// App: the world, the schedules, the plugins and the frame loop.
//
// One frame (update()): on the first frame the Startup schedule; then the
// event buffers advance; then First, PreUpdate, Update, PostUpdate, Last and
// Render, each sorted and run system by system on the calling thread, with
// each system's commands applied right after it. run() repeats frames until
// a system sends AppExit and returns the exit value (an error wins over
// success when both are sent in one frame).
//
// A plugin is any value with `void build(App&)`; add_plugins calls it once
// per plugin type (a second plugin of the same type is an error).
//
// Systems go into the schedules above only: a label the app does not run
// (a misspelt ScheduleLabel{"Updte"}) is an error, not a schedule that
// silently never runs.

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tw/engine/app/app_exit.hpp"
#include "tw/engine/app/labels.hpp"
#include "tw/engine/app/schedule.hpp"
#include "tw/engine/app/system_config.hpp"
#include "tw/engine/ecs/world.hpp"

namespace tw::engine {

class PluginError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class App {
 public:
  App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  World& world() { return world_; }

  template <class... P>
  App& add_plugins(P&&... plugins) {
    (add_plugin(std::forward<P>(plugins)), ...);
    return *this;
  }
  template <class P>
  bool has_plugin() const {
    return plugins_.count(type_key<P>()) != 0;
  }

  App& add_systems(ScheduleLabel schedule, const SystemConfig& config);
  App& configure_sets(ScheduleLabel schedule, const SetConfig& config);
  App& configure_sets(ScheduleLabel schedule, const std::vector<SetConfig>& configs);

  template <class T>
  App& insert_resource(T value) {
    world_.insert_resource(std::move(value));
    return *this;
  }
  template <class T>
  App& init_resource() {
    world_.init_resource<T>();
    return *this;
  }
  template <class T>
  App& add_event() {
    world_.add_event<T>();
    return *this;
  }

  // The schedule of a label the app runs; any other label is an error
  // (ScheduleBuildError), so systems never land in a schedule that never runs.
  Schedule& schedule(ScheduleLabel label);
  // System names of a schedule in run order (builds it; throws on a cycle).
  std::vector<std::string> system_order(ScheduleLabel label) { return schedule(label).order(); }

  // Runs one frame; returns the exit value when a system asked to end.
  std::optional<AppExit> update();
  // Runs frames until a system sends AppExit.
  AppExit run();

 private:
  Schedule& add_schedule(ScheduleLabel label);

  template <class P>
  void add_plugin(P&& plugin) {
    using D = std::decay_t<P>;
    if (!plugins_.insert(type_key<D>()).second) {
      throw PluginError("plugin " + std::string(type_name<D>()) + " is added twice");
    }
    plugin.build(*this);
  }

  World world_;
  std::vector<std::pair<std::string, std::unique_ptr<Schedule>>> schedules_;
  std::unordered_set<TypeKey> plugins_;
  std::uint64_t exit_cursor_ = 0;
  bool started_ = false;
};

}  // namespace tw::engine
