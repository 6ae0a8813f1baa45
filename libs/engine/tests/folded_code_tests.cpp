// Systems and types whose code or data is identical, in a program linked
// (where the linker can) with identical code folding on every section: the
// twins may share one address, and must still be two systems and two types.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tw/engine/app/app.hpp"

namespace tw::engine {
namespace {

struct Trace {
  std::vector<std::string> ran;
};
struct TwinA {
  int v = 0;
};
struct TwinB {
  int v = 0;
};

void twin_one(ResMut<Trace> t) { t.write().ran.push_back("twin"); }
void twin_two(ResMut<Trace> t) { t.write().ran.push_back("twin"); }
void twin_three(ResMut<Trace> t) { t.write().ran.push_back("twin"); }

// Through a volatile, so the compiler cannot decide the comparison itself.
bool same_address(void (*a)(ResMut<Trace>), void (*b)(ResMut<Trace>)) {
  void (*volatile va)(ResMut<Trace>) = a;
  void (*volatile vb)(ResMut<Trace>) = b;
  return va == vb;
}

TEST(FoldedCode, TwinSystemsStayDistinctInOrderNamesAndRuns) {
#if defined(TW_LINKED_WITH_ICF)
  // The linker did fold them: otherwise this program tests nothing.
  EXPECT_TRUE(same_address(twin_one, twin_two));
#endif
  App app;
  app.insert_resource(Trace{});
  app.add_systems(Update, sys<twin_three>.after(sys<twin_two>));
  app.add_systems(Update, sys<twin_two>.after(sys<twin_one>));
  app.add_systems(Update, sys<twin_one>);
  EXPECT_EQ(app.system_order(Update),
            (std::vector<std::string>{"engine::twin_one", "engine::twin_two", "engine::twin_three"}));
  app.update();
  EXPECT_EQ(app.world().resource<Trace>().ran.size(), 3u);
}

TEST(FoldedCode, TwinTypesKeepTheirOwnStoragesAndResources) {
  World w;
  Entity e = w.spawn(TwinA{1}, TwinB{2});
  EXPECT_NE(type_key<TwinA>(), type_key<TwinB>());
  EXPECT_EQ(w.get<TwinA>(e)->v, 1);
  EXPECT_EQ(w.get<TwinB>(e)->v, 2);
  w.insert_resource(TwinA{3});
  EXPECT_FALSE(w.contains_resource<TwinB>());
}

}  // namespace
}  // namespace tw::engine
