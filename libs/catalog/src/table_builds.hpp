#pragma once
// How many times each table has been built in this process. Each table must
// be built exactly once however many threads ask at the same time; these
// counters let the tests see that.
#include <atomic>

namespace tw::catalog::detail {

struct TableBuilds {
  std::atomic<int> items{0};
  std::atomic<int> recipes{0};
  std::atomic<int> skills{0};
  std::atomic<int> monsters{0};
};

TableBuilds& table_builds();

}  // namespace tw::catalog::detail
