#pragma once
// Reading a schedule's run order in tests: system names without their
// namespaces, and pairs that must run in the given order.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tw::client::schedtest {

// System names carry their namespace; the places are named by the bare function.
inline std::vector<std::string> bare(std::vector<std::string> names) {
  for (auto& n : names) {
    auto cut = n.rfind("::");
    if (cut != std::string::npos) n.erase(0, cut + 2);
  }
  return names;
}

inline void expect_before(const std::vector<std::string>& order,
                          const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::map<std::string, std::size_t> pos;
  for (std::size_t i = 0; i < order.size(); ++i) pos[order[i]] = i;
  for (const auto& [a, b] : pairs) {
    ASSERT_TRUE(pos.count(a) && pos.count(b)) << a << " / " << b;
    EXPECT_LT(pos[a], pos[b]) << a << " must run before " << b;
  }
}

}  // namespace tw::client::schedtest
