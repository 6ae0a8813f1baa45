/*
 * Turns systems, groups and named sets with their before and after constraints into one flat run
 * order. Adding and configuring only record nodes, memberships and constraints and mark the order
 * stale; build resolves them into a graph and sorts it, and run and order call build first. A set
 * takes part as two nodes, a begin and an end, with its members between them. A conflict, a
 * missing target or a cycle throws ScheduleBuildError.
 */
#include "tw/engine/app/schedule.hpp"

#include <algorithm>
#include <functional>
#include <queue>

#include <fmt/format.h>

namespace tw::engine {

// Adds one system, or a group as an unnamed set whose children are added by recursion, and returns
// the item that stands for it. Constraints and set names given on a group therefore hold for the
// whole group.
Schedule::Item Schedule::add_config(const SystemConfig& config) {
  built_ = false;
  Item item;
  if (config.is_group()) {
    std::size_t set = sets_.size();
    sets_.push_back(SetNode{{}, next_seq_++});
    item = Item{true, set};
    Item prev{};
    bool have_prev = false;
    for (const auto& child : config.children()) {
      Item c = add_config(child);
      membership_.emplace_back(c, set);
      // Only neighbours are linked; for a chain of a, b, c the edges a to b and b to c already put
      // a before c.
      if (config.chained() && have_prev) edges_.emplace_back(prev, c);
      prev = c;
      have_prev = true;
    }
    // Looked up by index again, because nested groups may have grown the vector and moved its
    // elements.
    sets_[set].seq_end = next_seq_++;
  } else {
    // Constraints find a system by its key, so a key may stand for only one system in a schedule.
    for (const auto& s : systems_) {
      if (s.key == config.key()) {
        throw ScheduleBuildError(fmt::format("schedule {}: system {} is added twice", name_, config.name()));
      }
    }
    systems_.push_back(SystemNode{config.name(), config.key(),
                                  std::make_unique<SystemRunner>(config.make(), config.name()), next_seq_++});
    item = Item{false, systems_.size() - 1};
  }
  for (const auto& t : config.after_targets()) constraints_.push_back(Constraint{item, t, true});
  for (const auto& t : config.before_targets()) constraints_.push_back(Constraint{item, t, false});
  for (const auto& s : config.sets()) membership_.emplace_back(item, named_set(s));
  return item;
}

void Schedule::add_systems(const SystemConfig& config) { add_config(config); }

// Finds or creates the set, so a set may be named by a system before it is configured, or the
// other way round.
std::size_t Schedule::named_set(const std::string& name) {
  auto it = set_by_name_.find(name);
  if (it != set_by_name_.end()) return it->second;
  std::size_t idx = sets_.size();
  sets_.push_back(SetNode{name, next_seq_++, next_seq_++});
  set_by_name_.emplace(name, idx);
  return idx;
}

void Schedule::configure_set(const SetConfig& config) {
  built_ = false;
  Item item{true, named_set(std::string(config.set.name))};
  for (const auto& t : config.after) constraints_.push_back(Constraint{item, t, true});
  for (const auto& t : config.before) constraints_.push_back(Constraint{item, t, false});
}

// Reverses the node numbering of build: with 3 systems, nodes 5 and 6 both give set 1. Groups have
// no name and yield an empty string.
std::string Schedule::node_name(std::size_t node) const {
  if (node < systems_.size()) return systems_[node].name;
  std::size_t set = (node - systems_.size()) / 2;
  const std::string& n = sets_[set].name;
  return n.empty() ? std::string() : "set " + n;
}

void Schedule::build() {
  if (built_) return;
  for (const auto& s : systems_) {
    if (auto conflict = s.runner->access_conflict()) {
      throw ScheduleBuildError(fmt::format("schedule {}: {}", name_, *conflict));
    }
  }
  // Make sure every named set that a constraint mentions exists.
  for (const auto& c : constraints_) {
    // Done before the nodes are counted, since a new set adds two of them.
    if (!c.target.set.empty()) named_set(c.target.set);
  }
  const std::size_t ns = systems_.size();
  const std::size_t total = ns + 2 * sets_.size();
  // Systems take the first numbers, then two for each set. With 3 systems and 2 sets there are 7
  // nodes, and set 1 begins at 5 and ends at 6.
  auto begin_of = [&](Item i) { return i.is_set ? ns + 2 * i.index : i.index; };
  auto end_of = [&](Item i) { return i.is_set ? ns + 2 * i.index + 1 : i.index; };

  std::vector<std::vector<std::size_t>> edges(total);
  auto add_edge = [&](std::size_t a, std::size_t b) { edges[a].push_back(b); };
  // This edge also carries order through a set without members: a system before the set still runs
  // before one that is after it.
  for (std::size_t s = 0; s < sets_.size(); ++s) add_edge(ns + 2 * s, ns + 2 * s + 1);
  for (const auto& [item, set] : membership_) {
    Item s{true, set};
    add_edge(begin_of(s), begin_of(item));
    add_edge(end_of(item), end_of(s));
  }
  for (const auto& [a, b] : edges_) add_edge(end_of(a), begin_of(b));

  auto describe = [&](Item i) {
    return i.is_set ? (sets_[i.index].name.empty() ? std::string("a group") : "set " + sets_[i.index].name)
                    : systems_[i.index].name;
  };
  for (const auto& c : constraints_) {
    Item target;
    if (!c.target.set.empty()) {
      target = Item{true, set_by_name_.at(c.target.set)};
    } else {
      auto it =
          std::find_if(systems_.begin(), systems_.end(), [&](const SystemNode& s) { return s.key == c.target.key; });
      if (it == systems_.end()) {
        throw ScheduleBuildError(fmt::format("schedule {}: {} is ordered {} {}, which is not in this schedule", name_,
                                             describe(c.item), c.item_after_target ? "after" : "before",
                                             c.target.display));
      }
      target = Item{false, static_cast<std::size_t>(it - systems_.begin())};
    }
    if (c.item_after_target) {
      add_edge(end_of(target), begin_of(c.item));
    } else {
      add_edge(end_of(c.item), begin_of(target));
    }
  }

  // Insertion numbers break ties in the sort below; a set's two nodes carry their own.
  std::vector<std::size_t> seq(total);
  for (std::size_t i = 0; i < ns; ++i) seq[i] = systems_[i].seq;
  for (std::size_t s = 0; s < sets_.size(); ++s) {
    seq[ns + 2 * s] = sets_[s].seq_begin;
    seq[ns + 2 * s + 1] = sets_[s].seq_end;
  }
  std::vector<int> indegree(total, 0);
  for (const auto& out : edges)
    for (std::size_t b : out) ++indegree[b];

  // Kahn's algorithm; among ready nodes the earliest added goes first, so the
  // order is deterministic and unconstrained systems keep their insertion order.
  using Entry = std::pair<std::size_t, std::size_t>;  // (seq, node)
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> ready;
  for (std::size_t n = 0; n < total; ++n)
    if (indegree[n] == 0) ready.emplace(seq[n], n);
  std::vector<std::size_t> order;
  std::size_t visited = 0;
  std::vector<int> remaining = indegree;
  while (!ready.empty()) {
    std::size_t n = ready.top().second;
    ready.pop();
    ++visited;
    // Set nodes only pass the order on; nothing is run for them.
    if (n < ns) order.push_back(n);
    for (std::size_t b : edges[n]) {
      if (--remaining[b] == 0) ready.emplace(seq[b], b);
    }
  }
  // Nodes on a cycle never reach zero, so a shortfall proves there is one. The throw leaves built_
  // false, and the next run tries again.
  if (visited != total) report_cycle(edges, remaining);
  order_ = std::move(order);
  built_ = true;
}

void Schedule::report_cycle(const std::vector<std::vector<std::size_t>>& edges,
                            const std::vector<int>& remaining) const {
  // Every node left with a positive in-degree lies on or behind a cycle; walk
  // backwards is awkward, so search forwards with colours among those nodes.
  const std::size_t total = edges.size();
  std::vector<int> colour(total, 0);  // 0 new, 1 on stack, 2 done
  std::vector<std::size_t> stack;
  std::vector<std::size_t> cycle;
  std::function<bool(std::size_t)> dfs = [&](std::size_t n) {
    colour[n] = 1;
    stack.push_back(n);
    for (std::size_t b : edges[n]) {
      // Nodes already sorted cannot be part of a cycle.
      if (remaining[b] <= 0) continue;
      if (colour[b] == 1) {
        auto it = std::find(stack.begin(), stack.end(), b);
        // The cycle is the stack from the node met again: a stack of 1, 4, 6 with an edge back to
        // 4 gives 4, 6, 4.
        cycle.assign(it, stack.end());
        cycle.push_back(b);
        return true;
      }
      if (colour[b] == 0 && dfs(b)) return true;
    }
    stack.pop_back();
    colour[n] = 2;
    return false;
  };
  for (std::size_t n = 0; n < total && cycle.empty(); ++n) {
    if (remaining[n] > 0 && colour[n] == 0) dfs(n);
  }
  std::string text;
  std::string last;
  for (std::size_t n : cycle) {
    std::string nm = node_name(n);
    // Groups are left out, and the begin and end of one set in a row are shown once.
    if (nm.empty() || nm == last) continue;
    if (!text.empty()) text += " -> ";
    text += nm;
    last = nm;
  }
  throw ScheduleBuildError(fmt::format("schedule {} has an ordering cycle: {}", name_, text));
}

void Schedule::run(World& world) {
  build();
  for (std::size_t i : order_) systems_[i].runner->run(world);
}

std::vector<std::string> Schedule::order() {
  build();
  std::vector<std::string> out;
  for (std::size_t i : order_) out.push_back(systems_[i].name);
  return out;
}

}  // namespace tw::engine
