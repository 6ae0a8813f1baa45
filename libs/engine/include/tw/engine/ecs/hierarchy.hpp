#pragma once
// Parent/child links. Both sides are kept by the world (World::set_parent,
// World::remove_parent, World::despawn_recursive); systems read them and
// change them through Commands.

#include <vector>

#include "tw/engine/ecs/entity.hpp"

namespace tw::engine {

struct Parent {
  Entity entity;
  friend bool operator==(const Parent&, const Parent&) = default;
};

struct Children {
  std::vector<Entity> entities;  // in the order they were added
};

}  // namespace tw::engine
