/*
 * Shares a numbered list of tasks between the calling thread and helper threads that sleep between
 * jobs. A run publishes its job under mutex_ and raises generation_, which lets the helpers wake;
 * every thread then draws indices from next_ until they reach the count. busy_ counts the helpers
 * inside a job, and the run waits for it to fall to zero because the task is held only by pointer.
 */
#include "work_crew.hpp"

#include <utility>

namespace tw::world::detail {

WorkCrew::WorkCrew(unsigned helpers, const ThreadStart& start) {
  try {
    // A push_back that threw would destroy a running std::thread, which ends the program, so room
    // is made before the first start.
    threads_.reserve(helpers);
  } catch (...) {
    return;
  }
  for (unsigned k = 0; k < helpers; ++k) {
    std::thread t;
    try {
      t = start ? start([this] { helper_loop(); }) : std::thread([this] { helper_loop(); });
    } catch (...) {
      // Out of threads (or memory): the ones started and the asking thread
      // share the work.
      break;
    }
    if (!t.joinable()) break;
    threads_.push_back(std::move(t));  // reserved, cannot throw
  }
}

WorkCrew::~WorkCrew() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void WorkCrew::work(const std::function<void(std::size_t)>& task, std::size_t count) {
  for (std::size_t i = next_.fetch_add(1); i < count; i = next_.fetch_add(1)) {
    try {
      task(i);
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
      // Moves the counter to the end so that no further index is drawn; tasks already begun still
      // finish.
      next_.store(count);
    }
  }
}

void WorkCrew::helper_loop() {
  std::uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
    if (stopping_) return;
    // Noted before the null check, or the wait would return at once, over and over, for a job that
    // has ended.
    seen = generation_;
    // A helper that wakes after its job has ended finds no task: nothing to do.
    if (task_ == nullptr) continue;
    const std::function<void(std::size_t)>& task = *task_;
    const std::size_t count = count_;
    ++busy_;
    lock.unlock();
    work(task, count);
    lock.lock();
    if (--busy_ == 0) idle_.notify_all();
  }
}

void WorkCrew::run(std::size_t count, const std::function<void(std::size_t)>& task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    task_ = &task;
    count_ = count;
    next_.store(0);
    failure_ = nullptr;
    ++generation_;
  }
  if (!threads_.empty()) wake_.notify_all();
  work(task, count);
  std::exception_ptr failure;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [&] { return busy_ == 0; });
    task_ = nullptr;
    failure = std::exchange(failure_, nullptr);
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace tw::world::detail
