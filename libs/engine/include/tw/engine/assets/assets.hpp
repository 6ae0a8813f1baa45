#pragma once
// Assets<T>: the store of one kind of asset (meshes, materials, images,
// scenes, clips …), a resource of the world. Each stored value carries a
// version that every mutable access raises, so the renderer uploads a
// changed mesh, image or material on the next frame; asset values changed
// in place take effect then.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tw/engine/assets/handle.hpp"

namespace tw::engine {

// Ids are unique across every store, so a handle of one type never matches
// an asset of another by accident.
std::uint64_t next_asset_id();

template <class T>
class Assets {
 public:
  struct Entry {
    T value;
    std::uint64_t version = 1;
  };

  Handle<T> add(T value) {
    Handle<T> h{next_asset_id()};
    entries_.emplace(h.id, Entry{std::move(value), next_version()});
    return h;
  }
  // Makes a handle now whose value arrives later (asynchronous loads).
  Handle<T> reserve_handle() { return Handle<T>{next_asset_id()}; }
  // Stores or replaces the value behind a handle.
  void insert(Handle<T> h, T value) {
    if (!h.is_valid()) return;
    entries_.insert_or_assign(h.id, Entry{std::move(value), next_version()});
  }
  bool contains(Handle<T> h) const { return entries_.count(h.id) != 0; }
  const T* get(Handle<T> h) const {
    auto it = entries_.find(h.id);
    return it == entries_.end() ? nullptr : &it->second.value;
  }
  // Mutable access marks the asset changed (it is uploaded again).
  T* get_mut(Handle<T> h) {
    auto it = entries_.find(h.id);
    if (it == entries_.end()) return nullptr;
    it->second.version = next_version();
    return &it->second.value;
  }
  std::optional<T> remove(Handle<T> h) {
    auto it = entries_.find(h.id);
    if (it == entries_.end()) return std::nullopt;
    std::optional<T> out(std::move(it->second.value));
    entries_.erase(it);
    ++removals_;
    return out;
  }
  // 0 when the handle holds nothing.
  std::uint64_t version(Handle<T> h) const {
    auto it = entries_.find(h.id);
    return it == entries_.end() ? 0 : it->second.version;
  }
  std::size_t len() const { return entries_.size(); }
  bool is_empty() const { return entries_.empty(); }
  // Count of removals so far (lets caches know when to drop stale entries).
  std::uint64_t removals() const { return removals_; }
  template <class F>
  void for_each(F&& f) const {
    for (const auto& [id, e] : entries_) f(Handle<T>{id}, e.value);
  }

 private:
  std::uint64_t next_version() { return ++version_counter_; }
  std::unordered_map<std::uint64_t, Entry> entries_;
  std::uint64_t version_counter_ = 0;
  std::uint64_t removals_ = 0;
};

}  // namespace tw::engine
