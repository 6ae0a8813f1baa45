#pragma once
// Commands: structural changes (spawn, insert, remove, despawn, parent links,
// resources) queued by a system and applied to the world right after that
// system has run. Spawned entities get their handle at once; their
// components arrive when the queue is applied.
//
// A system that throws has none of its commands applied, then or later, and
// the entities it spawned are despawned again. A command that throws while
// the queue is applied drops the commands after it; entities of the queue
// that are still empty then are despawned too.

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "tw/engine/ecs/world.hpp"

namespace tw::engine {

class CommandQueue {
 public:
  CommandQueue() = default;
  CommandQueue(CommandQueue&& other) noexcept;
  CommandQueue& operator=(CommandQueue&& other) noexcept;
  CommandQueue(const CommandQueue&) = delete;
  CommandQueue& operator=(const CommandQueue&) = delete;
  ~CommandQueue();

  template <class F>
  void push(F&& f) {
    struct Impl final : Command {
      explicit Impl(F&& f) : fn(std::forward<F>(f)) {}
      void apply(World& w) override { fn(w); }
      std::decay_t<F> fn;
    };
    static_assert(alignof(Impl) <= Arena::ALIGN, "a command's captures may not be aligned beyond 64 bytes");
    void* place = arena_.allocate(sizeof(Impl));
    commands_.push_back(nullptr);  // listed first, so that a command built is always listed
    try {
      commands_.back() = new (place) Impl(std::forward<F>(f));
    } catch (...) {
      commands_.pop_back();
      throw;
    }
  }
  void apply(World& world);
  // Drops every queued command and despawns the entities reserved for them.
  void discard(World& world);
  // An entity spawned for this queue, which exists empty until the queue is applied.
  void reserve(Entity e) { reserved_.push_back(e); }
  bool empty() const { return commands_.empty(); }
  std::size_t size() const { return commands_.size(); }

 private:
  struct Command {
    virtual ~Command() = default;
    virtual void apply(World&) = 0;
  };
  // The commands live in blocks that are reused once applied: a rebuild that
  // queues thousands of small commands does not allocate each one.
  struct Arena {
    static constexpr std::size_t ALIGN = 64;
    static constexpr std::size_t BLOCK = 16 * 1024;
    static constexpr std::size_t KEPT_BLOCKS = 4;  // what an applied queue keeps for the next commands
    struct Block {
      std::byte* bytes = nullptr;
      std::size_t size = 0;
    };
    Arena() = default;
    Arena(Arena&& other) noexcept;
    Arena& operator=(Arena&& other) noexcept;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena();
    void* allocate(std::size_t size);
    void reset() { current = used = 0; }
    // Empties the arena, keeping its first few blocks: a burst of commands
    // (a whole scene spawned) does not stay allocated afterwards.
    void recycle();
    std::vector<Block> blocks;
    std::size_t current = 0;  // the block being filled
    std::size_t used = 0;     // bytes used in it
  };
  // Runs the destructors of the listed commands and forgets them.
  static void destroy(std::vector<Command*>& commands);

  std::vector<Command*> commands_;
  std::vector<Entity> reserved_;
  Arena arena_;
};

// Warns (once per command) that a queued command found its entity gone.
void warn_missing_entity(const char* what, Entity e);

class Commands;

class EntityCommands {
 public:
  EntityCommands(World* world, CommandQueue* queue, Entity e) : world_(world), queue_(queue), e_(e) {}
  Entity id() const { return e_; }

  template <class... C>
  EntityCommands& insert(C&&... components) {
    static_assert((!is_hierarchy_component_v<std::remove_cvref_t<C>> && ...),
                  "Parent and Children change only through set_parent, remove_parent, insert_child and the despawns");
    queue_->push([e = e_, ... c = std::forward<C>(components)](World& w) mutable {
      if (!w.is_alive(e)) {
        warn_missing_entity("insert", e);
        return;
      }
      (w.insert(e, std::move(c)), ...);
    });
    return *this;
  }
  template <class T>
  EntityCommands& remove() {
    static_assert(!is_hierarchy_component_v<T>,
                  "Parent and Children change only through set_parent, remove_parent, insert_child and the despawns");
    queue_->push([e = e_](World& w) { w.remove<T>(e); });
    return *this;
  }
  void despawn();
  void despawn_recursive();
  EntityCommands& set_parent(Entity parent);
  EntityCommands& remove_parent();
  EntityCommands& add_child(Entity child);
  // Places `child` at position `index` among this entity's children.
  EntityCommands& insert_child(std::size_t index, Entity child);
  // f(ChildSpawner&): spawns children of this entity, in order.
  template <class F>
  EntityCommands& with_children(F&& f);

 private:
  World* world_;
  CommandQueue* queue_;
  Entity e_;
};

class Commands {
 public:
  Commands(World* world, CommandQueue* queue) : world_(world), queue_(queue) {}

  EntityCommands spawn_empty() {
    Entity e = world_->spawn();
    queue_->reserve(e);
    return EntityCommands(world_, queue_, e);
  }
  template <class... C>
  EntityCommands spawn(C&&... components) {
    EntityCommands ec = spawn_empty();
    if constexpr (sizeof...(C) > 0) ec.insert(std::forward<C>(components)...);
    return ec;
  }
  EntityCommands entity(Entity e) { return EntityCommands(world_, queue_, e); }

  template <class T>
  void insert_resource(T value) {
    queue_->push([v = std::move(value)](World& w) mutable { w.insert_resource(std::move(v)); });
  }
  template <class T>
  void init_resource() {
    queue_->push([](World& w) { w.init_resource<T>(); });
  }
  template <class T>
  void remove_resource() {
    queue_->push([](World& w) { w.remove_resource<T>(); });
  }
  // Any other change to the world, run when the queue is applied.
  template <class F>
  void add(F&& f) {
    queue_->push(std::forward<F>(f));
  }

 private:
  World* world_;
  CommandQueue* queue_;
};

class ChildSpawner {
 public:
  ChildSpawner(World* world, CommandQueue* queue, Entity parent) : world_(world), queue_(queue), parent_(parent) {}
  template <class... C>
  EntityCommands spawn(C&&... components) {
    Commands c(world_, queue_);
    EntityCommands ec = c.spawn(std::forward<C>(components)...);
    ec.set_parent(parent_);
    return ec;
  }
  Entity parent() const { return parent_; }

 private:
  World* world_;
  CommandQueue* queue_;
  Entity parent_;
};

template <class F>
EntityCommands& EntityCommands::with_children(F&& f) {
  ChildSpawner spawner(world_, queue_, e_);
  f(spawner);
  return *this;
}

}  // namespace tw::engine
