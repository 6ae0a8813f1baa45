/*
 * Checks that the text for a system exception gives code and address in upper-case hexadecimal,
 * with a readable name in brackets for two of the codes and none for 0xE06D7363.
 */
#include <gtest/gtest.h>

#include "tw/client/core/crash_filter.hpp"

namespace tw::client {
namespace {

TEST(CrashFilter, NamesTheSystemExceptionAndWhereItHappened) {
  struct Case {
    std::uint32_t code;
    std::uintptr_t address;
    const char* text;
  };
  const Case cases[] = {
      {0xC0000005u, 0x1400012A0u, "unhandled exception 0xC0000005 (access violation) at 0x1400012A0"},
      {0xC00000FDu, 0x10u, "unhandled exception 0xC00000FD (stack overflow) at 0x10"},
      {0xE06D7363u, 0x7FF0u, "unhandled exception 0xE06D7363 at 0x7FF0"},
  };
  for (const Case& c : cases) EXPECT_EQ(system_exception_text(c.code, c.address), c.text);
}

}  // namespace
}  // namespace tw::client
