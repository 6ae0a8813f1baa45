#pragma once
// A schedule: systems with ordering constraints, sorted once (topologically,
// ties broken by the order in which systems were added) and then run one
// after another on the calling thread. A cycle or an ordering against a
// system that is not in the schedule, or a system whose parameters alias
// each other, is an error at build time that names the systems involved.

#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "tw/engine/app/system_config.hpp"
#include "tw/engine/ecs/system.hpp"

namespace tw::engine {

class ScheduleBuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Schedule {
 public:
  explicit Schedule(std::string name) : name_(std::move(name)) {}
  Schedule(const Schedule&) = delete;
  Schedule& operator=(const Schedule&) = delete;

  void add_systems(const SystemConfig& config);
  void configure_set(const SetConfig& config);

  // Sorts the systems; throws ScheduleBuildError. Done by run() when needed.
  void build();
  void run(World& world);

  const std::string& name() const { return name_; }
  std::size_t system_count() const { return systems_.size(); }
  // System names in run order (builds first).
  std::vector<std::string> order();

 private:
  // An item that can be ordered: a system (index) or a set (index), which
  // stands in the graph as a start node and an end node.
  struct Item {
    bool is_set = false;
    std::size_t index = 0;
  };
  struct Constraint {
    Item item;
    OrderTarget target;
    bool item_after_target;  // else item before target
  };
  struct SystemNode {
    std::string name;
    const void* key;
    std::unique_ptr<SystemRunner> runner;
    std::size_t seq;
  };
  struct SetNode {
    std::string name;  // empty for the anonymous set of a group
    std::size_t seq_begin;
    std::size_t seq_end = 0;
  };

  Item add_config(const SystemConfig& config);
  std::size_t named_set(const std::string& name);
  [[noreturn]] void report_cycle(const std::vector<std::vector<std::size_t>>& edges,
                                 const std::vector<int>& indegree) const;
  std::string node_name(std::size_t node) const;

  std::string name_;
  std::vector<SystemNode> systems_;
  std::vector<SetNode> sets_;
  std::unordered_map<std::string, std::size_t> set_by_name_;
  std::vector<std::pair<Item, std::size_t>> membership_;  // item in set
  std::vector<std::pair<Item, Item>> edges_;              // first runs before second
  std::vector<Constraint> constraints_;
  std::vector<std::size_t> order_;
  std::size_t next_seq_ = 0;
  bool built_ = false;
};

}  // namespace tw::engine
