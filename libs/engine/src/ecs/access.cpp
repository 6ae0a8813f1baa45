/*
 * Checks whether the parameters of one system could reach the same data while at least one of them
 * writes it. Each parameter is checked against itself and then against the later ones, and the
 * first clash comes back as a readable message, or nullopt if there is none. Two readers never
 * clash.
 */
#include "tw/engine/ecs/access.hpp"

#include <algorithm>

namespace tw::engine {
namespace {

bool contains(const std::vector<TypeKey>& keys, TypeKey k) {
  return std::find(keys.begin(), keys.end(), k) != keys.end();
}

// True when one side requires a component the other excludes, as With<A> and Without<A> do: no
// entity can match both queries.
bool disjoint(const ParamAccess& a, const ParamAccess& b) {
  return std::any_of(a.required.begin(), a.required.end(), [&](TypeKey k) { return contains(b.excluded, k); }) ||
         std::any_of(b.required.begin(), b.required.end(), [&](TypeKey k) { return contains(a.excluded, k); });
}

std::string res_form(const TypeAccess& t) { return (t.write ? "ResMut<" : "Res<") + std::string(t.name) + ">"; }

}  // namespace

std::optional<std::string> find_access_conflict(const SystemAccess& access) {
  for (std::size_t i = 0; i < access.size(); ++i) {
    const auto& own = access[i].components;
    for (std::size_t x = 0; x < own.size(); ++x) {
      for (std::size_t y = x + 1; y < own.size(); ++y) {
        if (own[x].key == own[y].key && (own[x].write || own[y].write)) {
          return "a query takes " + std::string(own[x].name) + " twice, mutably";
        }
      }
    }
    for (std::size_t j = i + 1; j < access.size(); ++j) {
      for (const auto& a : access[i].resources) {
        for (const auto& b : access[j].resources) {
          if (a.key == b.key && (a.write || b.write)) return res_form(a) + " beside " + res_form(b);
        }
      }
      // Comes after the resource check because filters separate entities, not resources: two
      // ResMut of one type clash whatever the queries exclude.
      if (disjoint(access[i], access[j])) continue;
      for (const auto& a : access[i].components) {
        for (const auto& b : access[j].components) {
          if (a.key == b.key && (a.write || b.write)) {
            return "two queries reach " + std::string(a.name) + ", " +
                   (a.write && b.write ? "both mutably" : "one mutably") + ", and no With/Without keeps them apart";
          }
        }
      }
    }
  }
  return std::nullopt;
}

}  // namespace tw::engine
