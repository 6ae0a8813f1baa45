#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "region_stages.hpp"
#include "tw/common/work_pool.hpp"

namespace tw::world::detail {

namespace {

// Rows per band: small enough that the last tasks end close together, large
// enough that a row's shared noise set-up is not repeated too often.
constexpr int BAND_ROWS = 8;
constexpr auto BANDS = static_cast<std::size_t>((GRID_SIDE + BAND_ROWS - 1) / BAND_ROWS);

// Where tasks wait for each other's work. A mutex and a condition variable
// rather than waits on the atomics themselves: some standard libraries
// (those without a futex underneath, as on Windows) can miss a wake-up there.
struct Board {
  std::mutex mutex;
  std::condition_variable changed;
};

// Something one task of the round makes, which later tasks wait for.
class Made {
 public:
  void set(Board& board) {
    {
      std::lock_guard<std::mutex> lock(board.mutex);
      state_.store(DONE, std::memory_order_release);
    }
    board.changed.notify_all();
  }
  // Releases the waiters of something that will never be made.
  void abandon(Board& board) {
    {
      std::lock_guard<std::mutex> lock(board.mutex);
      int pending = PENDING;
      if (!state_.compare_exchange_strong(pending, ABANDONED)) return;
    }
    board.changed.notify_all();
  }
  // True once made; false when abandoned.
  bool wait(Board& board) const {
    int state = state_.load(std::memory_order_acquire);
    if (state == PENDING) {
      std::unique_lock<std::mutex> lock(board.mutex);
      board.changed.wait(lock, [&] { return state_.load(std::memory_order_acquire) != PENDING; });
      state = state_.load(std::memory_order_acquire);
    }
    return state == DONE;
  }

 private:
  static constexpr int PENDING = 0;
  static constexpr int DONE = 1;
  static constexpr int ABANDONED = 2;
  std::atomic<int> state_{PENDING};
};

// How far one region has come.
struct Progress {
  Made started;
  std::array<Made, BANDS> heights;
  // Ground bands and props not ended yet: the task that ends the last one
  // finishes the region.
  std::atomic<int> open{static_cast<int>(BANDS) + 1};

  void abandon(Board& board) {
    started.abandon(board);
    for (Made& m : heights) m.abandon(board);
  }
};

}  // namespace

RegionsBuilt build_regions(const std::vector<RegionFileEntry>& entries, float water_level,
                           const std::vector<P2>& border_points, WorkPool& crew) {
  const std::size_t n = entries.size();
  std::vector<std::optional<RegionInMaking>> making(n);
  Board board;
  std::vector<Progress> progress(n);
  RegionsBuilt out;
  out.regions.resize(n);
  out.sight.resize(n);

  auto end_one_of = [&](std::size_t r) {
    if (progress[r].open.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    out.regions[r] = finish_region(std::move(*making[r]));
    making[r].reset();
    out.sight[r] = std::make_shared<const SightIndex>(build_sight_index(out.regions[r].region));
  };

  // One round whose tasks wait only for tasks before them in the list, which
  // some thread has already taken: the region starts, the props (the longest
  // single tasks), the height bands, then the ground bands, which look one
  // row beyond their own. Within each band number the regions take turns, so
  // the first bands do not all wait for the same start.
  const std::size_t bands = n * BANDS;
  const std::size_t props_from = n;
  const std::size_t heights_from = 2 * n;
  const std::size_t ground_from = heights_from + bands;
  auto task = [&](std::size_t t) {
    if (t < props_from) {
      making[t] = start_region(entries[t].spec, water_level, border_points);
      progress[t].started.set(board);
      return;
    }
    if (t < heights_from) {
      const std::size_t r = t - props_from;
      if (!progress[r].started.wait(board)) return;
      region_props(*making[r]);
      end_one_of(r);
      return;
    }
    const bool ground = t >= ground_from;
    const std::size_t k = t - (ground ? ground_from : heights_from);
    const std::size_t r = k % n;
    const auto band = k / n;
    const int begin = static_cast<int>(band) * BAND_ROWS;
    const int end = std::min(GRID_SIDE, begin + BAND_ROWS);
    Progress& p = progress[r];
    if (!ground) {
      if (!p.started.wait(board)) return;
      region_height_rows(*making[r], begin, end);
      p.heights[band].set(board);
      return;
    }
    for (std::size_t b = band > 0 ? band - 1 : 0; b <= std::min(BANDS - 1, band + 1); ++b) {
      if (!p.heights[b].wait(board)) return;
    }
    region_ground_rows(*making[r], begin, end);
    end_one_of(r);
  };
  crew.parallel_for(ground_from + bands, [&](std::size_t t) {
    try {
      task(t);
    } catch (...) {
      // The crew begins no further task; those waiting for this one's work
      // must not wait for ever.
      for (Progress& p : progress) p.abandon(board);
      throw;
    }
  });
  return out;
}

}  // namespace tw::world::detail
