/*
 * Checks how the server's command line is parsed: the defaults, the values given, and the
 * refusals. A refusal comes back as an error text in the result, so the tests look at has_value
 * before they read anything.
 */
#include <gtest/gtest.h>

#include "tw/test_server/server_options.hpp"

namespace tw::test_server {
namespace {

TEST(ServerOptions, DefaultsAndValues) {
  auto d = parse_server_options({});
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->port, 0);
  EXPECT_EQ(d->tick_ms, 100u);
  EXPECT_EQ(d->world, "world");

  // The repeated --hero adds to the list in the order given and does not replace the earlier name.
  auto o = parse_server_options({"--port", "4100", "--world", "w", "--max-seconds", "2.5", "--tick-ms", "20", "--hero",
                                 "Alda", "--hero", "Bren"});
  ASSERT_TRUE(o.has_value()) << o.error();
  EXPECT_EQ(o->port, 4100);
  EXPECT_EQ(o->world, "w");
  EXPECT_DOUBLE_EQ(o->max_seconds, 2.5);
  EXPECT_EQ(o->tick_ms, 20u);
  EXPECT_EQ(o->heroes, (std::vector<std::string>{"Alda", "Bren"}));
}

TEST(ServerOptions, RefusalsNameTheOption) {
  const std::vector<std::vector<std::string>> bad = {
      {"--port", "70000"},      {"--port", "x"},           {"--max-seconds", "0"},
      {"--max-seconds", "nan"}, {"--max-seconds", "9999"}, {"--tick-ms", "0"},
      {"--hero", "1abc"},       {"--frob", "1"},           {"--port"},
  };
  for (const auto& args : bad) {
    auto r = parse_server_options(args);
    ASSERT_FALSE(r.has_value()) << args[0];
    // rfind with start 0 matches at the beginning or nowhere, so this demands that the error text
    // starts with the option.
    EXPECT_EQ(r.error().rfind(args[0], 0), 0u) << r.error();
  }
  std::vector<std::string> eight;
  for (const char* n : {"Aaa", "Bbb", "Ccc", "Ddd", "Eee", "Fff", "Ggg", "Hhh"}) {
    eight.push_back("--hero");
    eight.push_back(n);
  }
  // Eight well-formed, different names are refused for their number alone.
  EXPECT_FALSE(parse_server_options(eight).has_value());
}

}  // namespace
}  // namespace tw::test_server
