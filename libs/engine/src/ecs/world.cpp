/*
 * Keeps entities as numbered slots with a generation counter and their components in separate
 * storages, and ties entities into trees through paired Parent and Children components. Despawning
 * detaches an entity from its parent, takes it out of the storages with a log entry for each
 * removal, and retires its slot for reuse under a higher generation. Parent and Children mirror
 * each other, so a change to one side has to be matched on the other.
 */
#include "tw/engine/ecs/world.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace tw::engine {

namespace detail {
void stale_reference(std::string_view type) {
  throw StaleReferenceError("a reference to a " + std::string(type) +
                            " was used after its storage changed (an insert, removal or despawn)");
}
}  // namespace detail

std::string to_string(Entity e) { return std::to_string(e.index) + "v" + std::to_string(e.generation); }

// Storages are cleared before resources, and resources go in the reverse of resource_order_, so
// each is erased while those listed before it still exist.
World::~World() {
  storage_list_.clear();
  storages_.clear();
  for (auto it = resource_order_.rbegin(); it != resource_order_.rend(); ++it) resources_.erase(*it);
  resources_.clear();
}

// The most recently freed slot is reused first, with the generation retire already raised: a slot
// last used at generation 2 comes back at generation 3.
Entity World::spawn() {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(metas_.size());
    metas_.push_back(EntityMeta{});
  }
  metas_[index].alive = true;
  ++alive_count_;
  return Entity{index, metas_[index].generation};
}

std::optional<Entity> World::entity_at(std::size_t slot) const {
  if (slot >= metas_.size() || !metas_[slot].alive) return std::nullopt;
  return Entity{static_cast<std::uint32_t>(slot), metas_[slot].generation};
}

void World::despawn_one(Entity e) {
  for (StorageSlot& slot : storage_list_) {
    if (slot.storage->remove(e)) slot.removed->send(e);
  }
  retire(e);
}

// The caller must know e is alive. A second call would lower alive_count_ again and list the slot
// as free twice, giving two entities the same index.
void World::retire(Entity e) {
  auto& meta = metas_[e.index];
  meta.alive = false;
  --alive_count_;
  // A slot whose generation is exhausted is retired rather than reused, so
  // an old handle can never match a new entity.
  if (meta.generation != UINT32_MAX) {
    ++meta.generation;
    free_.push_back(e.index);
  }
}

bool World::has_components(Entity e) const {
  for (const StorageSlot& slot : storage_list_) {
    if (slot.storage->contains(e)) return true;
  }
  return false;
}

bool World::despawn(Entity e) {
  if (!is_alive(e)) return false;
  remove_parent(e);
  if (const auto* ch = get<Children>(e)) {
    // The children survive as roots and lose only their Parent. The list is copied so that the
    // loop doesn't depend on ch while components are being removed.
    std::vector<Entity> kids = ch->entities;
    for (Entity c : kids) remove_component<Parent>(c);
  }
  despawn_one(e);
  return true;
}

bool World::despawn_recursive(Entity e) {
  if (!is_alive(e)) return false;
  remove_parent(e);
  // Depth-first with an explicit stack: deep trees cannot overflow the call stack.
  const SparseSet<Children>* children = std::as_const(*this).storage<Children>();
  std::vector<Entity> stack{e};
  std::vector<Entity> order;
  while (!stack.empty()) {
    Entity cur = stack.back();
    stack.pop_back();
    if (!is_alive(cur)) continue;
    order.push_back(cur);
    if (const Children* ch = children ? children->get(cur) : nullptr) {
      // Pushed in reverse so that the first child is popped, and listed, first.
      for (auto it = ch->entities.rbegin(); it != ch->entities.rend(); ++it) stack.push_back(*it);
    }
  }
  // The whole subtree leaves each storage in one sweep, in the same order
  // (and so to the same packing) as despawning them one by one.
  std::size_t kept = 0;
  for (Entity x : order) {
    // Retiring before the storage sweep is what makes a second listing fail this test.
    if (!is_alive(x)) continue;  // listed twice
    retire(x);
    order[kept++] = x;
  }
  order.resize(kept);
  for (StorageSlot& slot : storage_list_) slot.storage->remove_each(order, *slot.removed);
  return true;
}

std::optional<Entity> World::parent_of(Entity e) const {
  const Parent* p = get<Parent>(e);
  if (!p) return std::nullopt;
  return p->entity;
}

std::span<const Entity> World::children_of(Entity e) const {
  const Children* c = get<Children>(e);
  return c ? std::span<const Entity>(c->entities) : std::span<const Entity>();
}

// Walks up from the new parent looking for the child. If A is the parent of B, linking A under B
// starts at B, meets A and is refused, which keeps the trees free of cycles.
bool World::can_link(Entity child, Entity parent) const {
  if (!is_alive(child) || !is_alive(parent) || child == parent) return false;
  if (const SparseSet<Parent>* parents = storage<Parent>()) {
    for (const Parent* up = parents->get(parent); up; up = parents->get(up->entity)) {
      if (up->entity == child) return false;
    }
  }
  return true;
}

bool World::set_parent(Entity child, Entity parent) {
  if (!can_link(child, parent)) return false;
  // Setting the same parent again keeps the child's place in the list, whereas insert_child moves
  // it.
  if (auto old = parent_of(child); old && *old == parent) return true;
  link(parent, SIZE_MAX, child);
  return true;
}

bool World::insert_child(Entity parent, std::size_t index, Entity child) {
  if (!can_link(child, parent)) return false;
  link(parent, index, child);
  return true;
}

// The index counts after the child has left its old place: moving a to 2 in [a, b, c] gives [b, c,
// a]. SIZE_MAX is cut to the list's length and so appends.
void World::link(Entity parent, std::size_t index, Entity child) {
  auto old = parent_of(child);
  if (old) unlink(child, *old);  // leaves its old place, under the same parent too
  if (!old || *old != parent) insert_component(child, Parent{parent});
  if (auto ch = get_mut_component<Children>(parent)) {
    auto& v = ch->write().entities;
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(std::min(index, v.size())), child);
  } else {
    insert_component(parent, Children{{child}});
  }
}

// Changes only the parent's side; the child's Parent is left to the caller. A list that becomes
// empty is removed as a component.
void World::unlink(Entity child, Entity parent) {
  if (auto ch = get_mut_component<Children>(parent)) {
    auto& v = ch->write().entities;
    v.erase(std::remove(v.begin(), v.end(), child), v.end());
    if (v.empty()) remove_component<Children>(parent);
  }
}

bool World::remove_parent(Entity child) {
  auto old = parent_of(child);
  if (!old) return false;
  remove_component<Parent>(child);
  unlink(child, *old);
  return true;
}

Events<Entity>& World::removed_log(TypeKey component) { return removed_[component]; }

void World::update_events() {
  for (auto fn : event_updaters_) fn(*this);
  for (auto& [key, log] : removed_) log.update();
}

}  // namespace tw::engine
