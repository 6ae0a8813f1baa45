#pragma once
// Handle<T>: a small copyable reference to an asset in Assets<T>. The id is
// never reused within a run, so a stale handle finds nothing instead of a
// different asset. A default handle refers to nothing.

#include <cstdint>
#include <functional>

namespace tw::engine {

template <class T>
struct Handle {
  std::uint64_t id = 0;

  bool is_valid() const { return id != 0; }
  friend constexpr bool operator==(Handle a, Handle b) { return a.id == b.id; }
  friend constexpr bool operator<(Handle a, Handle b) { return a.id < b.id; }
};

}  // namespace tw::engine

template <class T>
struct std::hash<tw::engine::Handle<T>> {
  std::size_t operator()(tw::engine::Handle<T> h) const noexcept { return std::hash<std::uint64_t>{}(h.id); }
};
