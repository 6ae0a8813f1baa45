#pragma once
// A few helper threads that work through lists of independent tasks together
// with the thread that asks. Used to build the regions of a world at once.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "tw/world/loader.hpp"

namespace tw::world::detail {

class WorkCrew {
 public:
  // Starts up to `helpers` threads through `start` (std::thread when empty).
  // A thread that cannot be started ends the starting: the crew works with
  // the helpers it has, and with none the asking thread does everything.
  WorkCrew(unsigned helpers, const ThreadStart& start);
  ~WorkCrew();
  WorkCrew(const WorkCrew&) = delete;
  WorkCrew& operator=(const WorkCrew&) = delete;

  // Runs task(0) to task(count - 1), each once, in no fixed order; returns
  // when all have ended. After a task throws no further task is begun, and
  // the first exception is thrown here.
  void run(std::size_t count, const std::function<void(std::size_t)>& task);

  unsigned helpers() const { return static_cast<unsigned>(threads_.size()); }

 private:
  void helper_loop();
  void work(const std::function<void(std::size_t)>& task, std::size_t count);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::vector<std::thread> threads_;
  const std::function<void(std::size_t)>* task_ = nullptr;
  std::size_t count_ = 0;
  std::atomic<std::size_t> next_{0};
  std::uint64_t generation_ = 0;
  unsigned busy_ = 0;
  bool stopping_ = false;
  std::exception_ptr failure_;
};

}  // namespace tw::world::detail
