/*
 * Defers changes to the world. EntityCommands methods push closures onto a CommandQueue, and apply
 * later runs them in the order they were queued. Since the world may have changed by then, a
 * closure holds entities by value and most log a warning when the world refuses the operation. The
 * queue also tracks reserved entities, so that those left unused can be despawned if the commands
 * fail or are discarded.
 */
#include "tw/engine/ecs/commands.hpp"

#include "tw/engine/log/log.hpp"

namespace tw::engine {

void CommandQueue::apply(World& world) {
  // Commands queued while applying (none from world operations) wait for the next apply.
  auto commands = std::move(commands_);
  auto reserved = std::move(reserved_);
  // A moved-from vector has no guaranteed content, so both are emptied explicitly.
  commands_.clear();
  reserved_.clear();
  try {
    for (auto& c : commands) c->apply(world);
  } catch (...) {
    // After a throw the remaining commands do not run. Reserved entities that are still empty are
    // despawned; those that already got components stay.
    for (Entity e : reserved) {
      if (world.is_alive(e) && !world.has_components(e)) world.despawn(e);
    }
    throw;
  }
}

void CommandQueue::discard(World& world) {
  commands_.clear();
  for (Entity e : reserved_) {
    if (world.is_alive(e)) world.despawn(e);
  }
  reserved_.clear();
}

void warn_missing_entity(const char* what, Entity e) {
  tw::log::warn("tw::engine::ecs",
                std::string("command ") + what + " skipped: entity " + to_string(e) + " does not exist");
}

void EntityCommands::despawn() {
  queue_->push([e = e_](World& w) {
    if (!w.despawn(e)) warn_missing_entity("despawn", e);
  });
}

void EntityCommands::despawn_recursive() {
  queue_->push([e = e_](World& w) {
    if (!w.despawn_recursive(e)) warn_missing_entity("despawn_recursive", e);
  });
}

EntityCommands& EntityCommands::set_parent(Entity parent) {
  queue_->push([e = e_, parent](World& w) {
    if (!w.set_parent(e, parent)) {
      tw::log::warn("tw::engine::ecs",
                    "command set_parent skipped: " + to_string(e) + " cannot become a child of " + to_string(parent));
    }
  });
  return *this;
}

EntityCommands& EntityCommands::remove_parent() {
  // Unlike its neighbours, this ignores the outcome and logs nothing.
  queue_->push([e = e_](World& w) { w.remove_parent(e); });
  return *this;
}

EntityCommands& EntityCommands::insert_child(std::size_t index, Entity child) {
  queue_->push([e = e_, index, child](World& w) {
    if (!w.insert_child(e, index, child)) {
      tw::log::warn("tw::engine::ecs",
                    "command insert_child skipped: " + to_string(child) + " cannot become a child of " + to_string(e));
    }
  });
  return *this;
}

EntityCommands& EntityCommands::add_child(Entity child) {
  // The same world operation as set_parent, with the roles swapped.
  queue_->push([e = e_, child](World& w) {
    if (!w.set_parent(child, e)) {
      tw::log::warn("tw::engine::ecs",
                    "command add_child skipped: " + to_string(child) + " cannot become a child of " + to_string(e));
    }
  });
  return *this;
}

}  // namespace tw::engine
