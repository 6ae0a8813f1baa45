#pragma once
// The program's one work pool: a few helper threads that work through a
// numbered list of tasks together with the thread that asks
// (parallel_for). The world load reads and builds its regions on it, the
// client builds its scenery on it and the asset generator writes its
// families on it.
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>

namespace tw {

// Starts one thread running the function. Throws (like std::thread, with
// std::system_error) when no thread can be started.
using ThreadStart = std::function<std::thread(std::function<void()>)>;

class WorkPool {
 public:
  // Up to `helpers` threads, started through `start` (std::thread when empty)
  // by the first run, once its tasks are out, so that the first helpers work
  // while the others start. A thread that cannot be started ends the
  // starting: the pool works with the helpers it has, and with none the
  // asking thread does everything.
  explicit WorkPool(unsigned helpers, const ThreadStart& start = {});
  // Sends the helpers away without waiting for their threads to end; each
  // holds what it still uses.
  ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  // Runs task(0) to task(count - 1), each once, in no fixed order; returns
  // when all have ended. A task is taken only after every task numbered
  // before it, so a task may wait for the work of an earlier one. After a
  // task throws no further task is begun, and the first exception is thrown
  // here.
  void parallel_for(std::size_t count, const std::function<void(std::size_t)>& task);

  // The helpers started so far: none before the first run.
  unsigned helpers() const;

 private:
  struct Shared;  // what the helpers share with the pool
  std::shared_ptr<Shared> shared_;
};

// Helpers for a pool on this machine: one thread per core beside the
// asking one, at most `limit` in all (0: no limit).
unsigned helpers_for_cores(unsigned limit = 0);

}  // namespace tw
