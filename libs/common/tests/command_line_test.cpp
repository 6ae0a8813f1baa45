/*
 * Feeds arguments one at a time to append_command_argument and compares the finished line. The
 * cases expect quotes around arguments that are empty or hold a space, a tab or a quote, and the
 * rest unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tw/common/command_line.hpp"

namespace tw {
namespace {

TEST(CommandLine, EachArgumentComesBackWhole) {
  struct Case {
    std::vector<std::wstring> args;
    std::wstring line;
  };
  // In the fifth case one backslash before a quote becomes three: it is doubled, and another
  // escapes the quote.
  const Case cases[] = {
      {{L"tw_client.exe", L"--server", L"localhost:4000"}, L"tw_client.exe --server localhost:4000"},
      {{L"C:\\Program Files\\x.exe", L""}, L"\"C:\\Program Files\\x.exe\" \"\""},
      // Backslashes stay single unless a quote follows them.
      {{L"C:\\a b\\"}, L"\"C:\\a b\\\\\""},
      {{L"say \"hi\""}, L"\"say \\\"hi\\\"\""},
      {{L"a\\\"b"}, L"\"a\\\\\\\"b\""},
      {{L"tab\there"}, L"\"tab\there\""},
      {{L"dir\\sub\\"}, L"dir\\sub\\"},
  };
  for (const Case& c : cases) {
    std::wstring line;
    for (const std::wstring& a : c.args) append_command_argument(line, a);
    EXPECT_EQ(line, c.line);
  }
}

}  // namespace
}  // namespace tw
