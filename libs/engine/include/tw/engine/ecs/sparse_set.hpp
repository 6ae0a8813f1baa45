#pragma once
// One storage per component type: a sparse array from entity slot to a dense
// position, and dense arrays of entities, values and change ticks. Removal
// swaps the last element into the hole, so iteration stays over packed arrays.
// A sparse entry holds the generation of the entity stored there beside its
// position, so a membership check reads one cache line, not two.
//
// References to values and ticks stay valid until the next structural change
// (an entity added to or removed from the set): an insert may move every
// value, a removal moves the last one. layout_version() counts those changes
// so that handles can check that they still point where they did.

#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "tw/engine/ecs/entity.hpp"
#include "tw/engine/ecs/events.hpp"
#include "tw/engine/ecs/pod_array.hpp"
#include "tw/engine/ecs/tick.hpp"

namespace tw::engine {

// Type-erased view used by the world for whole-entity operations (despawn).
class ErasedStorage {
 public:
  virtual ~ErasedStorage() = default;
  virtual bool contains(Entity e) const = 0;
  virtual bool remove(Entity e) = 0;
  // Removes each of the entities in turn, as remove() one after another
  // would, and logs every one that had the component.
  virtual void remove_each(std::span<const Entity> es, Events<Entity>& removed_log) = 0;
  virtual std::size_t size() const = 0;
};

template <class T>
class SparseSet final : public ErasedStorage {
 public:

  static constexpr std::uint32_t ABSENT = 0;
  static constexpr std::size_t NOT_FOUND = static_cast<std::size_t>(-1);

  bool contains(Entity e) const override { return find(e) != NOT_FOUND; }

  // The dense position of the entity's value, or NOT_FOUND.
  [[gnu::always_inline]] std::size_t find(Entity e) const {
    if (e.index >= sparse_.size()) return NOT_FOUND;
    const SparseEntry s = sparse_[e.index];
    if (s.slot == ABSENT || s.generation != e.generation) return NOT_FOUND;
    return s.slot - 1;
  }
  [[gnu::always_inline]] std::optional<std::size_t> dense_index(Entity e) const {
    const std::size_t i = find(e);
    return i == NOT_FOUND ? std::nullopt : std::optional<std::size_t>(i);
  }

  T* get(Entity e) {
    std::size_t i = find(e);
    return i == NOT_FOUND ? nullptr : &values_[i];
  }
  const T* get(Entity e) const {
    std::size_t i = find(e);
    return i == NOT_FOUND ? nullptr : &values_[i];
  }
  const ComponentTicks* ticks(Entity e) const {
    std::size_t i = find(e);
    return i == NOT_FOUND ? nullptr : &ticks_[i];
  }
  ComponentTicks* ticks(Entity e) {
    std::size_t i = find(e);
    return i == NOT_FOUND ? nullptr : &ticks_[i];
  }

  // Inserts or replaces. A replaced value counts as changed, not as added.
  void insert(Entity e, T value, Tick tick) {
    if (std::size_t i = find(e); i != NOT_FOUND) {
      values_[i] = std::move(value);
      ticks_[i].changed = tick;
      return;
    }
    push_new(e, std::move(value), tick);
  }


  std::optional<T> take(Entity e) {
    auto i = dense_index(e);
    if (!i) return std::nullopt;
    std::optional<T> out(std::move(values_[*i]));
    erase_at(*i);
    return out;
  }

  bool remove(Entity e) override {
    auto i = dense_index(e);
    if (!i) return false;
    erase_at(*i);
    return true;
  }

  void remove_each(std::span<const Entity> es, Events<Entity>& removed_log) override {
    if (entities_.empty()) return;
    for (Entity e : es) {
      if (auto i = dense_index(e)) {
        erase_at(*i);
        removed_log.send(e);
      }
    }
  }

  std::size_t size() const override { return entities_.size(); }
  std::span<const Entity> entities() const { return entities_; }
  // The same array, whose size follows the storage (walks re-read it).
  const PodArray<Entity>& entity_array() const { return entities_; }
  T& value_at(std::size_t i) { return values_[i]; }
  const T& value_at(std::size_t i) const { return values_[i]; }
  ComponentTicks& ticks_at(std::size_t i) { return ticks_[i]; }
  const ComponentTicks& ticks_at(std::size_t i) const { return ticks_[i]; }
  const std::uint64_t* layout_version() const { return &layout_version_; }

 private:
  struct SparseEntry {
    std::uint32_t slot = ABSENT;  // dense position + 1
    std::uint32_t generation = 0;
  };

  void push_new(Entity e, T&& value, Tick tick) {
    ++layout_version_;
    entities_.push_back(e);
    values_.push_back(std::move(value));
    ticks_.push_back(ComponentTicks{tick, tick});
    if (e.index >= sparse_.size()) sparse_.grow_to(static_cast<std::size_t>(e.index) + 1);
    sparse_[e.index] = SparseEntry{static_cast<std::uint32_t>(entities_.size()), e.generation};
  }

  void erase_at(std::size_t i) {
    ++layout_version_;
    std::size_t last = entities_.size() - 1;
    sparse_[entities_[i].index] = SparseEntry{};
    if (i != last) {
      entities_[i] = entities_[last];
      values_[i] = std::move(values_[last]);
      ticks_[i] = ticks_[last];
      sparse_[entities_[i].index] = SparseEntry{static_cast<std::uint32_t>(i + 1), entities_[i].generation};
    }
    entities_.pop_back();
    values_.pop_back();
    ticks_.pop_back();
  }

  // Plain values grow like the other arrays; others need their moves run.
  using Values = std::conditional_t<std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                                    PodArray<T>, std::vector<T>>;

  PodArray<SparseEntry> sparse_;
  PodArray<Entity> entities_;
  Values values_;
  PodArray<ComponentTicks> ticks_;
  std::uint64_t layout_version_ = 0;
};

}  // namespace tw::engine
