#pragma once
// TypeTable<V>: values by type key in one open-addressed array. The world
// looks up a component storage on nearly every operation; a lookup here is
// a multiply, a mask and (almost always) one probe.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "tw/engine/ecs/type_key.hpp"

namespace tw::engine {

template <class V>
class TypeTable {
 public:
  V* find(TypeKey key) {
    std::size_t i = index_of(key);
    return i == NONE ? nullptr : &slots_[i].second;
  }
  const V* find(TypeKey key) const {
    std::size_t i = index_of(key);
    return i == NONE ? nullptr : &slots_[i].second;
  }

  // The value under the key, value-initialised when new. Values move when
  // the table grows: keep handles (e.g. unique_ptr) in it, not objects that
  // others point to.
  V& operator[](TypeKey key) {
    if (V* v = find(key)) return *v;
    if ((count_ + 1) * 2 > slots_.size()) grow();
    ++count_;
    return place(key, V{});
  }

  std::size_t size() const { return count_; }

  void clear() {
    slots_.clear();
    count_ = 0;
  }

 private:
  static constexpr std::size_t NONE = SIZE_MAX;
  std::size_t index_of(TypeKey key) const {
    if (slots_.empty()) return NONE;
    for (std::size_t i = home(key);; i = (i + 1) & mask()) {
      if (slots_[i].first == key) return i;
      if (slots_[i].first == nullptr) return NONE;
    }
  }
  std::size_t mask() const { return slots_.size() - 1; }
  std::size_t home(TypeKey key) const {
    // Fibonacci hashing of the address: neighbouring keys spread apart.
    auto bits = reinterpret_cast<std::uintptr_t>(key);
    return static_cast<std::size_t>((static_cast<std::uint64_t>(bits) * 0x9E3779B97F4A7C15ULL) >> 32) & mask();
  }
  V& place(TypeKey key, V value) {
    std::size_t i = home(key);
    while (slots_[i].first != nullptr) i = (i + 1) & mask();
    slots_[i] = {key, std::move(value)};
    return slots_[i].second;
  }
  void grow() {
    std::vector<std::pair<TypeKey, V>> old = std::move(slots_);
    slots_.clear();
    slots_.resize(old.empty() ? 64 : old.size() * 2);
    for (auto& [k, v] : old) {
      if (k) place(k, std::move(v));
    }
  }

  std::vector<std::pair<TypeKey, V>> slots_;  // key nullptr: empty
  std::size_t count_ = 0;
};

}  // namespace tw::engine
