#include "tw/client/core/stop_signals.hpp"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include "tw/client/core/game_log.hpp"

namespace tw::client {
namespace {

// Written by the signal handler, read by the frame: a lock-free atomic is
// the one thing a handler may touch.
std::atomic<int> g_stop_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void on_stop_signal(int signal) { g_stop_signal.store(signal, std::memory_order_relaxed); }

#ifndef _WIN32
constexpr int DISPLAY_LOST_CODE = 1;

// Xlib calls this when the connection to the display breaks, and ends the
// process when it returns; it must not return into Xlib.
extern "C" int on_display_lost(void*) {
  exit_with(DISPLAY_LOST_CODE, "the connection to the display was lost");
  return 0;
}
#endif

}  // namespace

void install_stop_signals() {
#ifndef _WIN32
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  // The second signal finds the default action again and ends the process.
  action.sa_flags = static_cast<int>(SA_RESETHAND | SA_RESTART);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
#else
  std::signal(SIGTERM, on_stop_signal);
  std::signal(SIGINT, on_stop_signal);
#endif
}

int stop_signal_received() { return g_stop_signal.load(std::memory_order_relaxed); }

std::string_view stop_signal_name(int signal) {
  if (signal == SIGTERM) return "SIGTERM";
  if (signal == SIGINT) return "SIGINT";
  return "a stop signal";
}

void report_display_loss() {
#ifndef _WIN32
  // The window library loads Xlib itself; only an Xlib already loaded is used.
  void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  using Handler = int (*)(void*);
  using SetHandler = Handler (*)(Handler);
  auto set = reinterpret_cast<SetHandler>(::dlsym(xlib, "XSetIOErrorHandler"));
  if (set != nullptr) set(on_display_lost);
  ::dlclose(xlib);
#endif
}

}  // namespace tw::client
