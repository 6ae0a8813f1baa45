#pragma once
// What a system's parameters read and write, so that a schedule can refuse a
// system whose own parameters would alias each other (a mutable query beside
// another query of the same component, ResMut<T> beside Res<T>).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tw/engine/ecs/type_key.hpp"

namespace tw::engine {

struct TypeAccess {
  TypeKey key = nullptr;
  std::string_view name;
  bool write = false;
};

// One parameter's access. For queries, `required` and `excluded` are the
// component types an entity must have or lack to match: two queries that
// one requires and the other excludes never reach the same entity.
struct ParamAccess {
  std::vector<TypeAccess> components;
  std::vector<TypeAccess> resources;
  std::vector<TypeKey> required;
  std::vector<TypeKey> excluded;
};

using SystemAccess = std::vector<ParamAccess>;

// The first aliasing among the parameters, described for a message; none
// when they are all compatible.
std::optional<std::string> find_access_conflict(const SystemAccess& access);

}  // namespace tw::engine
