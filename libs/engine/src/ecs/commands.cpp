/*
 * Defers changes to the world, keeping the queued commands in memory blocks that are reused.
 * EntityCommands methods push closures onto the queue; apply runs them in order, while discard
 * drops them unrun. The arena hands out and frees raw bytes only, so the queue must call the
 * destructors of its commands before their blocks are recycled or released.
 */
#include "tw/engine/ecs/commands.hpp"

#include <algorithm>
#include <new>
#include <utility>

#include "tw/engine/log/log.hpp"

namespace tw::engine {

CommandQueue::Arena::Arena(Arena&& other) noexcept
    : blocks(std::move(other.blocks)), current(other.current), used(other.used) {
  // The source must end up owning no blocks, or both destructors would free them.
  other.blocks.clear();
  other.reset();
}

CommandQueue::Arena& CommandQueue::Arena::operator=(Arena&& other) noexcept {
  if (this != &other) {
    // Frees bytes without running destructors, so commands living in these blocks must be
    // destroyed beforehand.
    for (Block& b : blocks) ::operator delete (b.bytes, std::align_val_t{ALIGN});
    blocks = std::move(other.blocks);
    current = other.current;
    used = other.used;
    other.blocks.clear();
    other.reset();
  }
  return *this;
}

CommandQueue::Arena::~Arena() {
  for (Block& b : blocks) ::operator delete (b.bytes, std::align_val_t{ALIGN});
}

// Keeps up to KEPT_BLOCKS blocks for reuse and frees the rest. Pointers handed out earlier become
// invalid, as the next allocations overwrite them.
void CommandQueue::Arena::recycle() {
  while (blocks.size() > KEPT_BLOCKS) {
    ::operator delete (blocks.back().bytes, std::align_val_t{ALIGN});
    blocks.pop_back();
  }
  reset();
}

void* CommandQueue::Arena::allocate(std::size_t size) {
  // Rounding up keeps used a multiple of ALIGN, so the next pointer is aligned too. If ALIGN were
  // 16, a size of 20 would take 32.
  size = (size + ALIGN - 1) / ALIGN * ALIGN;
  while (current < blocks.size()) {
    if (used + size <= blocks[current].size) {
      void* p = blocks[current].bytes + used;
      used += size;
      return p;
    }
    // The unused tail of a block is given up once a request does not fit; later, smaller requests
    // do not come back to it.
    ++current;
    used = 0;
  }
  // A request larger than BLOCK gets a block of its own size.
  const std::size_t bytes = std::max(size, BLOCK);
  // Growing the vector first means a failure there happens before the block exists; push_back then
  // cannot throw and leak it.
  blocks.reserve(blocks.size() + 1);
  blocks.push_back(Block{static_cast<std::byte*>(::operator new (bytes, std::align_val_t{ALIGN})), bytes});
  current = blocks.size() - 1;
  used = size;
  return blocks.back().bytes;
}

CommandQueue::CommandQueue(CommandQueue&& other) noexcept
    : commands_(std::move(other.commands_)), reserved_(std::move(other.reserved_)), arena_(std::move(other.arena_)) {
  other.commands_.clear();
  other.reserved_.clear();
}

CommandQueue& CommandQueue::operator=(CommandQueue&& other) noexcept {
  if (this != &other) {
    // Must precede the arena_ assignment, which frees the memory these commands live in.
    destroy(commands_);
    commands_ = std::move(other.commands_);
    reserved_ = std::move(other.reserved_);
    arena_ = std::move(other.arena_);
    other.commands_.clear();
    other.reserved_.clear();
  }
  return *this;
}

CommandQueue::~CommandQueue() { destroy(commands_); }

// Runs destructors only, since the arena owns the memory. Clearing the list keeps a command from
// being destroyed twice.
void CommandQueue::destroy(std::vector<Command*>& commands) {
  for (Command* c : commands) c->~Command();
  commands.clear();
}

void CommandQueue::apply(World& world) {
  // Commands queued while applying (none from world operations) wait for the next apply.
  std::vector<Command*> commands = std::move(commands_);
  // The running commands keep their arena in this local, so a command pushed meanwhile allocates
  // from the queue's emptied arena_ and cannot overwrite them.
  Arena arena = std::move(arena_);
  auto reserved = std::move(reserved_);
  commands_.clear();
  reserved_.clear();
  // However the run ends, the commands are destroyed and, when nothing was
  // queued meanwhile, their blocks serve the next commands.
  struct Done {
    CommandQueue& queue;
    std::vector<Command*>& commands;
    Arena& arena;
    Done(CommandQueue& q, std::vector<Command*>& c, Arena& a) : queue(q), commands(c), arena(a) {}
    Done(const Done&) = delete;
    Done& operator=(const Done&) = delete;
    ~Done() {
      destroy(commands);
      // If new commands were queued, they live in queue.arena_, which must not be replaced; the
      // old blocks are then freed with the local arena.
      if (queue.commands_.empty()) {
        arena.recycle();
        queue.arena_ = std::move(arena);
      }
    }
  } done{*this, commands, arena};
  try {
    for (Command* c : commands) c->apply(world);
  } catch (...) {
    // Reached before done destroys the commands. Reserved entities that have no components yet are
    // despawned, while those already filled stay.
    for (Entity e : reserved) {
      if (world.is_alive(e) && !world.has_components(e)) world.despawn(e);
    }
    throw;
  }
}

void CommandQueue::discard(World& world) {
  destroy(commands_);
  arena_.recycle();
  // None of the commands ran, so reserved entities are despawned here without the component test
  // that apply makes.
  for (Entity e : reserved_) {
    if (world.is_alive(e)) world.despawn(e);
  }
  reserved_.clear();
}

void warn_missing_entity(const char* what, Entity e) {
  tw::log::warn("tw::engine::ecs",
                std::string("command ") + what + " skipped: entity " + to_string(e) + " does not exist");
}

void EntityCommands::despawn() {
  queue_->push([e = e_](World& w) {
    if (!w.despawn(e)) warn_missing_entity("despawn", e);
  });
}

void EntityCommands::despawn_recursive() {
  queue_->push([e = e_](World& w) {
    if (!w.despawn_recursive(e)) warn_missing_entity("despawn_recursive", e);
  });
}

EntityCommands& EntityCommands::set_parent(Entity parent) {
  queue_->push([e = e_, parent](World& w) {
    if (!w.set_parent(e, parent)) {
      tw::log::warn("tw::engine::ecs",
                    "command set_parent skipped: " + to_string(e) + " cannot become a child of " + to_string(parent));
    }
  });
  return *this;
}

EntityCommands& EntityCommands::remove_parent() {
  // The result is not looked at, so nothing is logged here.
  queue_->push([e = e_](World& w) { w.remove_parent(e); });
  return *this;
}

EntityCommands& EntityCommands::insert_child(std::size_t index, Entity child) {
  queue_->push([e = e_, index, child](World& w) {
    if (!w.insert_child(e, index, child)) {
      tw::log::warn("tw::engine::ecs",
                    "command insert_child skipped: " + to_string(child) + " cannot become a child of " + to_string(e));
    }
  });
  return *this;
}

EntityCommands& EntityCommands::add_child(Entity child) {
  // Swaps the roles: the child is the entity whose parent is set, and e becomes the parent.
  queue_->push([e = e_, child](World& w) {
    if (!w.set_parent(child, e)) {
      tw::log::warn("tw::engine::ecs",
                    "command add_child skipped: " + to_string(child) + " cannot become a child of " + to_string(e));
    }
  });
  return *this;
}

}  // namespace tw::engine
