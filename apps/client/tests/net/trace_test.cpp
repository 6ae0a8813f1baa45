/*
 * Checks what send_c2s prints when the trace switch is set. The switch is given through the
 * environment, so each SendTrace test starts this program again with a filter for the one
 * NetTraceChild test and reads the output of that child. The child sends without a connection, so
 * no server is needed.
 */
#include <gtest/gtest.h>

#include "net_test_support.hpp"
#include "tw/client/core/game_log.hpp"
#include "tw/protocol/version.hpp"

namespace tw::client {
namespace {

namespace c2s = protocol::c2s;

// Its presence alone counts, not its value; without it the child test skips itself in a normal
// run.
constexpr const char* CHILD_SWITCH = "TW_NET_TEST_CHILD";
constexpr const char* PASSWORD = "correct-horse-77";

// Runs only inside the child started below, where TW_INPUT_TRACE is "1".
TEST(NetTraceChild, SendsWithoutAConnection) {
  if (std::getenv(CHILD_SWITCH) == nullptr) GTEST_SKIP() << "runs as a child of SendTrace tests";
  ServerConnection none;
  send_c2s(none, c2s::Login{protocol::PROTOCOL_VERSION, 42, "ann", {PASSWORD}});
  send_c2s(none, c2s::Move{1, P2{1.0f, 2.0f}, 0.0f, true});
  send_c2s(none, c2s::Ping{3.0});
  send_c2s(none, c2s::Dev{"hello"});
}

TEST(SendTrace, PrintsEveryMessageButMovesAndPingsAndNeverThePassword) {
  test::TempDir dir;
  const auto r = nettest::run_self("NetTraceChild.SendsWithoutAConnection",
                                   {{"TW_INPUT_TRACE", "1"}, {CHILD_SWITCH, "1"}}, dir.path());
  ASSERT_TRUE(r.exited && r.code == 0) << r.out << r.err;
  std::vector<std::string> trace;
  // The child's output also holds the lines of the test framework, so the trace is picked out by
  // its prefix.
  for (const auto& line : test::split_lines(r.out)) {
    if (line.rfind("trace: t=", 0) == 0) trace.push_back(line);
  }
  // Four messages were sent; Move and Ping leave no line, which leaves Login and Dev in sending
  // order.
  ASSERT_EQ(trace.size(), 2u) << r.out;
  EXPECT_NE(trace[0].find(" send Login { protocol: 11, world_hash: 42, account: \"ann\", password: <redacted> }"),
            std::string::npos)
      << trace[0];
  EXPECT_NE(trace[1].find(" send Dev { command: \"hello\" }"), std::string::npos) << trace[1];
  EXPECT_EQ(r.out.find(PASSWORD), std::string::npos);
  EXPECT_EQ(r.err.find(PASSWORD), std::string::npos);
}

TEST(SendTrace, OffUnlessTheSwitchIsExactlyOne) {
  test::TempDir dir;
  // The child switch must be set here too: a skipped child also exits with 0 and prints no trace,
  // and the test would then prove nothing.
  const auto r = nettest::run_self("NetTraceChild.SendsWithoutAConnection",
                                   {{"TW_INPUT_TRACE", "true"}, {CHILD_SWITCH, "1"}}, dir.path());
  ASSERT_TRUE(r.exited && r.code == 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("trace: "), std::string::npos);
}

}  // namespace
}  // namespace tw::client
