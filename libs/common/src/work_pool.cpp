#include "tw/common/work_pool.hpp"

#include "tw/common/signal_stack.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace tw {

// Held by the pool and by every helper thread, so that a helper still on its
// way out after the pool has gone touches nothing freed.
struct WorkPool::Shared {
  std::mutex mutex;
  std::condition_variable wake;  // helpers: a new round, or the end
  std::condition_variable idle;  // the asking thread: no helper busy
  ThreadStart start;
  std::vector<std::thread> threads;  // touched only by the pool's own thread
  unsigned wanted = 0;
  bool started = false;
  const std::function<void(std::size_t)>* task = nullptr;
  std::size_t count = 0;
  std::atomic<std::size_t> next{0};
  std::uint64_t generation = 0;
  unsigned busy = 0;
  bool stopping = false;
  std::exception_ptr failure;

  // Starts one helper; false when the system refuses.
  static bool start_one(const std::shared_ptr<Shared>& self) {
    std::function<void()> body = [self] { self->helper_loop(); };
    std::thread t;
    try {
      t = self->start ? self->start(std::move(body)) : std::thread(std::move(body));
    } catch (...) {
      // Out of threads (or memory): the ones started and the asking thread
      // share the work.
      return false;
    }
    if (!t.joinable()) return false;
    self->threads.push_back(std::move(t));  // reserved, cannot throw
    return true;
  }

  void work(const std::function<void(std::size_t)>& fn, std::size_t n) {
    for (std::size_t i = next.fetch_add(1); i < n; i = next.fetch_add(1)) {
      try {
        fn(i);
      } catch (...) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!failure) failure = std::current_exception();
        next.store(n);
      }
    }
  }

  void helper_loop() {
    ensure_signal_stack();
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return stopping || generation != seen; });
      if (stopping) return;
      seen = generation;
      // A helper that comes after its round has ended finds no task.
      if (task == nullptr) continue;
      const std::function<void(std::size_t)>& fn = *task;
      const std::size_t n = count;
      ++busy;
      lock.unlock();
      work(fn, n);
      lock.lock();
      if (--busy == 0) idle.notify_all();
    }
  }
};

WorkPool::WorkPool(unsigned helpers, const ThreadStart& start) : shared_(std::make_shared<Shared>()) {
  shared_->start = start;
  shared_->wanted = helpers;
}

WorkPool::~WorkPool() {
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->stopping = true;
  }
  shared_->wake.notify_all();
  // Waiting for every thread to end would keep the caller for as long again
  // as starting them did.
  for (std::thread& t : shared_->threads) t.detach();
}

unsigned WorkPool::helpers() const { return static_cast<unsigned>(shared_->threads.size()); }

void WorkPool::parallel_for(std::size_t count, const std::function<void(std::size_t)>& task) {
  Shared& s = *shared_;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.task = &task;
    s.count = count;
    s.next.store(0);
    s.failure = nullptr;
    ++s.generation;
  }
  s.wake.notify_all();
  if (!s.started) {
    // Each helper takes the round's next tasks as soon as it runs, while
    // the others are still being started.
    s.started = true;
    try {
      s.threads.reserve(s.wanted);
      for (unsigned k = 0; k < s.wanted && Shared::start_one(shared_); ++k) {
      }
    } catch (...) {
      // No room to keep helpers: this thread does the work alone.
    }
  }
  s.work(task, count);
  std::exception_ptr failure;
  {
    std::unique_lock<std::mutex> lock(s.mutex);
    s.idle.wait(lock, [&] { return s.busy == 0; });
    s.task = nullptr;
    failure = std::exchange(s.failure, nullptr);
  }
  if (failure) std::rethrow_exception(failure);
}

unsigned helpers_for_cores(unsigned limit) {
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  if (limit != 0) threads = std::min(threads, limit);
  return threads - 1;
}

}  // namespace tw
