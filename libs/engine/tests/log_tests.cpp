/*
 * Swaps the logger's layers for one that stores formatted events as text, then compares the stored
 * lines. An event passes the level filter first and then reaches the registered layers. Level and
 * layers outlive a single test, so the fixture sets both beforehand and afterwards leaves Info and
 * a stderr layer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tw/engine/log/log.hpp"

namespace tw::log {
namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_layers();
    set_level(Level::Info);
    id_ = add_layer([this](const Event& e) { lines_.push_back(format_event(e)); });
  }
  void TearDown() override {
    // The capturing layer holds this, so it must be gone before the fixture is destroyed.
    clear_layers();
    add_layer(stderr_layer());
    set_level(Level::Info);
  }
  std::vector<std::string> lines_;
  LayerId id_ = 0;
};

TEST_F(LogTest, FieldsKeepTheirOrderAndTextStaysUnquoted) {
  info("tw_client::ui::menu", "loaded", {{"count", 3}, {"name", "x"}, {"ratio", 1.0}, {"ok", true}});
  // The big value is 2^64 - 1, which would print as -1 if it passed through a signed 64-bit
  // integer.
  warn("t", "odd", {{"err", DebugText{"Io(NotFound)"}}, {"big", std::uint64_t{18446744073709551615u}}});
  ASSERT_EQ(lines_.size(), 2u);
  EXPECT_EQ(lines_[0], "INFO tw_client::ui::menu: loaded count=3 name=x ratio=1.0 ok=true");
  EXPECT_EQ(lines_[1], "WARN t: odd err=Io(NotFound) big=18446744073709551615");
}

TEST_F(LogTest, DefaultLevelIsInfoAndLevelsFilterBeforeLayers) {
  EXPECT_EQ(level(), Level::Info);
  trace("t", "a");
  debug("t", "b");
  info("t", "c");
  error("t", "d");
  set_level(Level::Error);
  warn("t", "e");
  EXPECT_EQ(lines_, (std::vector<std::string>{"INFO t: c", "ERROR t: d"}));
}

TEST_F(LogTest, EveryLayerGetsEveryEventUntilRemoved) {
  std::vector<std::string> second;
  LayerId other = add_layer([&](const Event& e) { second.push_back(e.message); });
  info("t", "one");
  remove_layer(other);
  info("t", "two");
  EXPECT_EQ(second, (std::vector<std::string>{"one"}));
  EXPECT_EQ(lines_.size(), 2u);
}

}  // namespace
}  // namespace tw::log
