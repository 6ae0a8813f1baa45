#pragma once
// Parent/child links. Both sides are kept by the world: they change only
// through World (set_parent, remove_parent, insert_child, despawn_recursive)
// or the same commands, so the two sides always agree. Queries and
// World::get read them; nothing else may write them.

#include <type_traits>
#include <vector>

#include "tw/engine/ecs/entity.hpp"

namespace tw::engine {

struct Parent {
  Entity entity;
  friend bool operator==(const Parent&, const Parent&) = default;
};

struct Children {
  std::vector<Entity> entities;  // in the order they were added (or placed by insert_child)
};

// The link components, which only the world itself writes.
template <class T>
inline constexpr bool is_hierarchy_component_v =
    std::is_same_v<std::remove_cv_t<T>, Parent> || std::is_same_v<std::remove_cv_t<T>, Children>;

}  // namespace tw::engine
