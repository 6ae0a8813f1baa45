/*
 * Raises SIGUSR1 in two threads, one after the other, and checks that the handler's frame lies
 * inside the alternate stack that sigaltstack reports. The handler passes its address back through
 * one global, which is enough because each thread is joined before the next starts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "tw/common/signal_stack.hpp"

#ifndef _WIN32
#include <signal.h>

namespace tw {
namespace {

// Where the last handler's frame was.
volatile std::uintptr_t g_handler_frame = 0;

void note_frame(int) {
  volatile char here = 0;
  g_handler_frame = reinterpret_cast<std::uintptr_t>(&here);
}

TEST(SignalStack, AThreadsHandlersRunOnItsOwnSignalStack) {
  struct sigaction action {};
  action.sa_handler = note_frame;
  action.sa_flags = SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  struct sigaction old {};
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &old), 0);
  for (int round = 0; round < 2; ++round) {
    std::thread([] {
      ASSERT_TRUE(ensure_signal_stack());
      stack_t first{};
      ASSERT_EQ(::sigaltstack(nullptr, &first), 0);
      EXPECT_EQ(first.ss_flags & SS_DISABLE, 0);
      ASSERT_TRUE(ensure_signal_stack());
      stack_t second{};
      ::sigaltstack(nullptr, &second);
      EXPECT_EQ(second.ss_sp, first.ss_sp) << "a second call keeps the thread's stack";
      // Zero is below the stack, so a handler that did not run fails the range check instead of
      // passing on an old address.
      g_handler_frame = 0;
      ::raise(SIGUSR1);
      const auto low = reinterpret_cast<std::uintptr_t>(first.ss_sp);
      EXPECT_GE(g_handler_frame, low);
      EXPECT_LT(g_handler_frame, low + first.ss_size);
    }).join();
  }
  ::sigaction(SIGUSR1, &old, nullptr);
}

}  // namespace
}  // namespace tw
#endif
