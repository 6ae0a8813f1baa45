#pragma once
// Systems: free functions whose parameters declare what they touch, wrapped
// by FunctionSystem. Running a system advances the world's change tick,
// fetches the parameters, calls the function, remembers the tick as the
// system's last run, and applies the commands the system queued. A system
// that throws has its queued commands dropped (see Commands).

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "tw/engine/ecs/system_param.hpp"

namespace tw::engine {

class ErasedSystem {
 public:
  virtual ~ErasedSystem() = default;
  virtual void init(World& world, SystemMeta& meta) = 0;
  virtual void call(World& world, SystemMeta& meta) = 0;
  virtual SystemAccess access() const = 0;
};

// A system that takes World& may change the world's structure at any
// moment, so it takes nothing that could be walking the world meanwhile.
template <class... P>
inline constexpr bool exclusive_system_alone_v = !(std::is_same_v<P, World&> || ...) || sizeof...(P) == 1;

// The first aliasing among a system's parameters, as a message naming the system.
std::optional<std::string> system_access_conflict(const std::string& name, const SystemAccess& access);

// A system whose parameters alias each other (see system_param.hpp).
class SystemAccessError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

template <class... P>
class FunctionSystem final : public ErasedSystem {
 public:
  using Fn = void (*)(P...);
  static_assert(exclusive_system_alone_v<P...>,
                "a system that takes World& takes nothing else: queue structural changes through Commands instead");
  explicit FunctionSystem(Fn fn) : fn_(fn) {}

  void init(World& world, SystemMeta& meta) override { init_all(world, meta, std::index_sequence_for<P...>{}); }
  void call(World& world, SystemMeta& meta) override { call_with(world, meta, std::index_sequence_for<P...>{}); }
  SystemAccess access() const override {
    SystemAccess out(sizeof...(P));
    std::size_t i = 0;
    ((ParamTraits<P>::access(out[i++])), ...);
    return out;
  }

 private:
  template <std::size_t... I>
  void init_all(World& world, SystemMeta& meta, std::index_sequence<I...>) {
    (ParamTraits<P>::init(std::get<I>(states_), world, meta), ...);
  }
  template <std::size_t... I>
  void call_with(World& world, SystemMeta& meta, std::index_sequence<I...>) {
    fn_(ParamTraits<P>::fetch(std::get<I>(states_), world, meta)...);
  }

  Fn fn_;
  std::tuple<typename ParamTraits<P>::State...> states_;
};

template <class... P>
std::unique_ptr<ErasedSystem> make_system(void (*fn)(P...)) {
  return std::make_unique<FunctionSystem<P...>>(fn);
}

// One system with its own state and meta: usable on its own (tests, tools)
// or inside a schedule.
class SystemRunner {
 public:
  template <class... P>
  SystemRunner(void (*fn)(P...), std::string name) : system_(make_system(fn)) {
    meta_.name = std::move(name);
  }
  SystemRunner(std::unique_ptr<ErasedSystem> system, std::string name) : system_(std::move(system)) {
    meta_.name = std::move(name);
  }

  // The first run checks the parameters (SystemAccessError) and sets up
  // their state.
  void run(World& world);
  const SystemMeta& meta() const { return meta_; }
  // The aliasing among the parameters, described with the system's name.
  std::optional<std::string> access_conflict() const { return system_access_conflict(meta_.name, system_->access()); }

 private:
  std::unique_ptr<ErasedSystem> system_;
  SystemMeta meta_;
  bool initialized_ = false;
};

}  // namespace tw::engine
