#pragma once
// Systems: free functions whose parameters declare what they touch, wrapped
// by FunctionSystem. Running a system advances the world's change tick,
// fetches the parameters, calls the function, remembers the tick as the
// system's last run, and applies the commands the system queued.

#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "tw/engine/ecs/system_param.hpp"

namespace tw::engine {

class ErasedSystem {
 public:
  virtual ~ErasedSystem() = default;
  virtual void init(World& world, SystemMeta& meta) = 0;
  virtual void call(World& world, SystemMeta& meta) = 0;
};

template <class... P>
class FunctionSystem final : public ErasedSystem {
 public:
  using Fn = void (*)(P...);
  explicit FunctionSystem(Fn fn) : fn_(fn) {}

  void init(World& world, SystemMeta& meta) override {
    init_all(world, meta, std::index_sequence_for<P...>{});
  }
  void call(World& world, SystemMeta& meta) override {
    call_with(world, meta, std::index_sequence_for<P...>{});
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

  void run(World& world);
  const SystemMeta& meta() const { return meta_; }

 private:
  std::unique_ptr<ErasedSystem> system_;
  SystemMeta meta_;
  bool initialized_ = false;
};

}  // namespace tw::engine
