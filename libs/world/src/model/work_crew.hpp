#pragma once
// A few helper threads that work through lists of tasks together
// with the thread that asks. Used to read and build the regions of a world.
#include <cstddef>
#include <functional>
#include <memory>

#include "tw/world/loader.hpp"

namespace tw::world::detail {

class WorkCrew {
 public:
  // Up to `helpers` threads, started through `start` (std::thread when empty)
  // by the first run, once its tasks are out, so that the first helpers work
  // while the others start. A thread that cannot be started ends the
  // starting: the crew works with the helpers it has, and with none the
  // asking thread does everything.
  WorkCrew(unsigned helpers, const ThreadStart& start);
  // Sends the helpers away without waiting for their threads to end; each
  // holds what it still uses.
  ~WorkCrew();
  WorkCrew(const WorkCrew&) = delete;
  WorkCrew& operator=(const WorkCrew&) = delete;

  // Runs task(0) to task(count - 1), each once, in no fixed order; returns
  // when all have ended. A task is taken only after every task numbered
  // before it, so a task may wait for the work of an earlier one. After a
  // task throws no further task is begun, and the first exception is thrown
  // here.
  void run(std::size_t count, const std::function<void(std::size_t)>& task);

  // The helpers started so far: none before the first run.
  unsigned helpers() const;

 private:
  struct Shared;  // what the helpers share with the crew
  std::shared_ptr<Shared> shared_;
};

}  // namespace tw::world::detail
