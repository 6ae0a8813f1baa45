#include "tw/engine/ecs/system.hpp"

#include <stdexcept>

namespace tw::engine {

namespace detail {
void missing_resource(const SystemMeta& meta, std::string_view type) {
  throw MissingError("system " + meta.name + " needs the resource " + std::string(type) + ", which does not exist");
}
}  // namespace detail

std::optional<std::string> system_access_conflict(const std::string& name, const SystemAccess& access) {
  auto conflict = find_access_conflict(access);
  if (!conflict) return std::nullopt;
  return "system " + name + " has parameters that alias: " + *conflict;
}

void SystemRunner::run(World& world) {
  if (!initialized_) {
    if (auto conflict = access_conflict()) throw SystemAccessError(*conflict);
    system_->init(world, meta_);
    initialized_ = true;
  }
  meta_.this_run = world.increment_change_tick();
  Tick outside = world.last_change_tick();
  world.set_last_change_tick(meta_.last_run);
  try {
    system_->call(world, meta_);
  } catch (...) {
    world.set_last_change_tick(outside);
    meta_.last_run = meta_.this_run;
    // Nothing of a failed run reaches the world, not even on the next run.
    meta_.commands.discard(world);
    throw;
  }
  world.set_last_change_tick(outside);
  meta_.last_run = meta_.this_run;
  // Writes after this point (the commands, code outside systems) must look
  // new to every system, this one included.
  world.increment_change_tick();
  meta_.commands.apply(world);
}

}  // namespace tw::engine
