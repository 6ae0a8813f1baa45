#pragma once
// The world: entities, one sparse-set storage per component type, resources
// by type, events, removed-component logs and the change tick.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tw/engine/ecs/entity.hpp"
#include "tw/engine/ecs/events.hpp"
#include "tw/engine/ecs/hierarchy.hpp"
#include "tw/engine/ecs/mut.hpp"
#include "tw/engine/ecs/sparse_set.hpp"
#include "tw/engine/ecs/tick.hpp"
#include "tw/engine/ecs/type_key.hpp"
#include "tw/engine/ecs/type_table.hpp"

namespace tw::engine {

// A resource or component that a caller required was missing: an
// unexpected state of the program (a panic), never a user error.
class MissingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class World {
 public:
  World() = default;
  // Components go first, then resources in the reverse of their insertion
  // order, so a resource made after another (a GPU object after the
  // window that owns its context) is released before it.
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- entities ----
  Entity spawn();
  template <class... C>
  Entity spawn(C&&... components) {
    static_assert((!is_hierarchy_component_v<std::remove_cvref_t<C>> && ...),
                  "Parent and Children change only through set_parent, remove_parent, "
                  "insert_child and the despawns");
    Entity e = spawn();
    // A fresh entity is alive: no liveness check per component.
    (spawn_component(e, std::forward<C>(components)), ...);
    return e;
  }
  bool is_alive(Entity e) const {
    return e.index < metas_.size() && metas_[e.index].alive && metas_[e.index].generation == e.generation;
  }
  std::size_t entity_count() const { return alive_count_; }
  // Despawns one entity: its children lose their parent, its parent forgets it.
  bool despawn(Entity e);
  // Despawns the entity and all its descendants.
  bool despawn_recursive(Entity e);
  // Slot range for iterating every live entity: entity_at(i) is nullopt for free slots.
  std::size_t entity_slots() const { return metas_.size(); }
  std::optional<Entity> entity_at(std::size_t slot) const;

  // ---- components ----
  // References handed out here (get, get_mut, storage values) stay valid
  // until the next structural change of that component type: an insert of
  // the type on an entity that lacked it, a removal, a despawn of an entity
  // that had it. Keep entities, not references, across such changes.
  // Parent and Children are written only by the hierarchy operations below.
  template <class T>
  bool insert(Entity e, T&& component) {
    using V = std::remove_cvref_t<T>;
    static_assert(!is_hierarchy_component_v<V>,
                  "Parent and Children change only through set_parent, remove_parent, "
                  "insert_child and the despawns");
    return insert_component(e, std::forward<T>(component));
  }
  template <class T>
  std::optional<T> remove(Entity e) {
    static_assert(!is_hierarchy_component_v<T>,
                  "Parent and Children change only through set_parent, remove_parent, "
                  "insert_child and the despawns");
    return remove_component<T>(e);
  }
  template <class T>
  bool has(Entity e) const {
    auto* s = storage<T>();
    return s && s->contains(e);
  }
  // Whether the entity has any component at all.
  bool has_components(Entity e) const;
  template <class T>
  const T* get(Entity e) const {
    auto* s = storage<T>();
    return s ? s->get(e) : nullptr;
  }
  // Access that marks the component changed only when written (see Mut).
  template <class T>
  std::optional<Mut<T>> get_mut(Entity e) {
    static_assert(!is_hierarchy_component_v<T>, "Parent and Children are read-only: use the hierarchy operations");
    return get_mut_component<T>(e);
  }
  template <class T>
  const ComponentTicks* component_ticks(Entity e) const {
    auto* s = storage<T>();
    return s ? s->ticks(e) : nullptr;
  }

  template <class T>
  SparseSet<T>* storage() {
    static_assert(!is_hierarchy_component_v<T>, "Parent and Children are read-only: use the const storage");
    return find_storage<T>();
  }
  template <class T>
  const SparseSet<T>* storage() const {
    const auto* slot = storages_.find(type_key<T>());
    return slot ? static_cast<const SparseSet<T>*>(slot->get()) : nullptr;
  }
  template <class T>
  SparseSet<T>& storage_or_create() {
    static_assert(!is_hierarchy_component_v<T>, "Parent and Children are read-only: use the hierarchy operations");
    return storage_or_create_internal<T>();
  }

  // ---- hierarchy ----
  // Makes `child` the last child of `parent`, leaving its previous parent.
  // Refused (false) when either is dead, they are the same entity, or the
  // parent is a descendant of the child (a link that would form a loop).
  bool set_parent(Entity child, Entity parent);
  // Makes `child` the child of `parent` at position `index` of its
  // children (the end when past it), leaving its previous parent or place.
  // Refused like set_parent.
  bool insert_child(Entity parent, std::size_t index, Entity child);
  bool remove_parent(Entity child);
  std::optional<Entity> parent_of(Entity e) const;
  // The children in order. The view is invalid after any change of the
  // hierarchy (a link made or removed, a despawn): to change links while
  // walking them, walk a copy.
  std::span<const Entity> children_of(Entity e) const;

  // ---- resources ----
  template <class T>
  void insert_resource(T value) {
    auto& entry = resources_[type_key<T>()];
    if (entry.value) {
      *static_cast<T*>(entry.value.get()) = std::move(value);
      entry.ticks.changed = change_tick_;
      return;
    }
    entry.value = Box(new T(std::move(value)), [](void* p) { delete static_cast<T*>(p); });
    entry.ticks = ComponentTicks{change_tick_, change_tick_};
    entry.name = type_name<T>();
    resource_order_.push_back(type_key<T>());
  }
  template <class T>
  void init_resource() {
    if (!contains_resource<T>()) insert_resource<T>(T{});
  }
  template <class T>
  bool contains_resource() const {
    return resources_.count(type_key<T>()) != 0;
  }
  template <class T>
  std::optional<T> remove_resource() {
    auto it = resources_.find(type_key<T>());
    if (it == resources_.end()) return std::nullopt;
    std::optional<T> out(std::move(*static_cast<T*>(it->second.value.get())));
    resources_.erase(it);
    std::erase(resource_order_, type_key<T>());
    return out;
  }
  template <class T>
  const T* get_resource() const {
    auto it = resources_.find(type_key<T>());
    return it == resources_.end() ? nullptr : static_cast<const T*>(it->second.value.get());
  }
  template <class T>
  T* get_resource_unmarked() {
    auto it = resources_.find(type_key<T>());
    return it == resources_.end() ? nullptr : static_cast<T*>(it->second.value.get());
  }
  template <class T>
  const T& resource() const {
    const T* r = get_resource<T>();
    if (!r) throw MissingError("the resource " + std::string(type_name<T>()) + " does not exist");
    return *r;
  }
  template <class T>
  std::optional<Mut<T>> get_resource_mut() {
    auto it = resources_.find(type_key<T>());
    if (it == resources_.end()) return std::nullopt;
    return Mut<T>(static_cast<T*>(it->second.value.get()), &it->second.ticks, last_change_tick_, change_tick_);
  }
  template <class T>
  Mut<T> resource_mut() {
    auto m = get_resource_mut<T>();
    if (!m) throw MissingError("the resource " + std::string(type_name<T>()) + " does not exist");
    return *m;
  }
  template <class T>
  ComponentTicks* resource_ticks() {
    auto it = resources_.find(type_key<T>());
    return it == resources_.end() ? nullptr : &it->second.ticks;
  }

  // ---- events ----
  // Registers the event type (idempotent); its buffers then advance with update_events().
  template <class T>
  Events<T>& add_event() {
    // The ageing step is registered once per event type, apart from the
    // store itself: a store made as a plain resource must age too, and one
    // removed and made again must not age twice a frame.
    if (event_types_.insert(type_key<Events<T>>()).second) {
      event_updaters_.push_back([](World& w) {
        if (auto* events = w.get_resource_unmarked<Events<T>>()) events->update();
      });
    }
    if (!contains_resource<Events<T>>()) insert_resource(Events<T>{});
    return *get_resource_unmarked<Events<T>>();
  }
  template <class T>
  void send_event(T event) {
    add_event<T>().send(std::move(event));
  }
  // Advances every event buffer and removed-component log: once per frame.
  void update_events();

  // Entities whose component of the given type was removed (or that were
  // despawned with it), as events.
  Events<Entity>& removed_log(TypeKey component);

  // ---- change ticks ----
  Tick change_tick() const { return change_tick_; }
  Tick increment_change_tick() { return ++change_tick_; }
  // The tick against which accesses outside systems judge "changed".
  Tick last_change_tick() const { return last_change_tick_; }
  void set_last_change_tick(Tick t) { last_change_tick_ = t; }

 private:
  using Box = std::unique_ptr<void, void (*)(void*)>;
  struct ResourceEntry {
    Box value{nullptr, [](void*) {}};
    ComponentTicks ticks;
    std::string_view name;
  };
  struct EntityMeta {
    std::uint32_t generation = 1;
    bool alive = false;
  };

  // Every storage with its removed-component log, in creation order: the
  // despawns walk this list rather than the map.
  struct StorageSlot {
    ErasedStorage* storage;
    Events<Entity>* removed;
  };

  void despawn_one(Entity e);
  // Marks a live entity dead and frees its slot (its components stay for the caller to remove).
  void retire(Entity e);
  bool can_link(Entity child, Entity parent) const;
  // Places a child that can_link allowed.
  void link(Entity parent, std::size_t index, Entity child);
  void unlink(Entity child, Entity parent);

  template <class T>
  bool insert_component(Entity e, T&& component) {
    using V = std::remove_cvref_t<T>;
    if (!is_alive(e)) return false;
    storage_or_create_internal<V>().insert(e, std::forward<T>(component), change_tick_);
    return true;
  }
  template <class T>
  void spawn_component(Entity e, T&& component) {
    using V = std::remove_cvref_t<T>;
    storage_or_create_internal<V>().insert(e, std::forward<T>(component), change_tick_);
  }
  template <class T>
  std::optional<T> remove_component(Entity e) {
    auto* s = find_storage<T>();
    if (!s) return std::nullopt;
    auto out = s->take(e);
    if (out) removed_log(type_key<T>()).send(e);
    return out;
  }
  template <class T>
  std::optional<Mut<T>> get_mut_component(Entity e) {
    auto* s = find_storage<T>();
    if (!s) return std::nullopt;
    auto i = s->dense_index(e);
    if (!i) return std::nullopt;
    return Mut<T>(&s->value_at(*i), &s->ticks_at(*i), last_change_tick_, change_tick_, s->layout_version());
  }
  template <class T>
  SparseSet<T>* find_storage() {
    auto* slot = storages_.find(type_key<T>());
    return slot ? static_cast<SparseSet<T>*>(slot->get()) : nullptr;
  }
  template <class T>
  SparseSet<T>& storage_or_create_internal() {
    auto& slot = storages_[type_key<T>()];
    if (!slot) {
      slot = std::make_unique<SparseSet<T>>();
      storage_list_.push_back(StorageSlot{slot.get(), &removed_log(type_key<T>())});
    }
    return *static_cast<SparseSet<T>*>(slot.get());
  }

  std::vector<EntityMeta> metas_;
  std::vector<std::uint32_t> free_;
  std::size_t alive_count_ = 0;
  TypeTable<std::unique_ptr<ErasedStorage>> storages_;
  std::vector<StorageSlot> storage_list_;
  std::unordered_map<TypeKey, ResourceEntry> resources_;
  std::vector<TypeKey> resource_order_;  // insertion order, for teardown
  std::unordered_map<TypeKey, Events<Entity>> removed_;
  std::vector<void (*)(World&)> event_updaters_;
  std::unordered_set<TypeKey> event_types_;  // event types whose ageing step is registered
  Tick change_tick_ = 1;
  Tick last_change_tick_ = 0;
};

}  // namespace tw::engine
