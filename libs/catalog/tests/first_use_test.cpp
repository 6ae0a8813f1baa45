// Runs alone in its own process so that the tables are really built here,
// by sixteen threads racing for them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "table_builds.hpp"
#include "tw/catalog/catalog.hpp"

namespace tw::catalog {
namespace {

TEST(CatalogFirstUse, SixteenThreadsBuildEachTableOnce) {
  const detail::TableBuilds& builds = detail::table_builds();
  ASSERT_EQ(builds.items.load(), 0);
  ASSERT_EQ(builds.recipes.load(), 0);
  ASSERT_EQ(builds.skills.load(), 0);
  ASSERT_EQ(builds.monsters.load(), 0);

  constexpr std::size_t THREADS = 16;
  std::atomic<std::size_t> ready{0};
  std::vector<std::uint64_t> fingerprints(THREADS);
  std::vector<const void*> tables(THREADS);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < THREADS; ++i) {
    threads.emplace_back([&, i] {
      ready.fetch_add(1);
      while (ready.load() < THREADS) std::this_thread::yield();
      // Threads enter through different doors: the item table (which needs
      // the recipe table), lookups, and the fingerprint (which needs all).
      switch (i % 4) {
        case 0: tables[i] = item_def("coal"); break;
        case 1: tables[i] = all_recipes().data(); break;
        case 2: tables[i] = skills_for_class(Class::Cleric, 1).front(); break;
        default: tables[i] = monster_def("wolf"); break;
      }
      fingerprints[i] = catalog_fingerprint();
    });
  }
  for (std::thread& t : threads) t.join();

  EXPECT_EQ(builds.items.load(), 1);
  EXPECT_EQ(builds.recipes.load(), 1);
  EXPECT_EQ(builds.skills.load(), 1);
  EXPECT_EQ(builds.monsters.load(), 1);
  for (std::size_t i = 0; i < THREADS; ++i) {
    EXPECT_EQ(fingerprints[i], fingerprints[0]);
    EXPECT_EQ(tables[i], tables[i % 4]);
  }
  EXPECT_EQ(tables[0], item_def("coal"));
  EXPECT_EQ(tables[1], all_recipes().data());
  EXPECT_EQ(tables[2], skill_def("smite"));
  EXPECT_EQ(tables[3], monster_def("wolf"));
}

}  // namespace
}  // namespace tw::catalog
