#include "tw/common/signal_stack.hpp"

#ifndef _WIN32
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#endif

namespace tw {

#ifndef _WIN32
namespace {

// Enough for a handler that formats a report and walks the stack; a guard
// page below it turns an overflow of the handler itself into a plain fault.
constexpr std::size_t SIGNAL_STACK_BYTES = 128 * 1024;

struct ThreadSignalStack {
  void* mapping = nullptr;
  std::size_t mapped = 0;

  ~ThreadSignalStack() {
    if (mapping == nullptr) return;
    // The stack is taken back from the system before it is unmapped, so a
    // late signal never lands on freed memory.
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    ::sigaltstack(&off, nullptr);
    ::munmap(mapping, mapped);
  }
};

thread_local ThreadSignalStack t_stack;

}  // namespace

bool ensure_signal_stack() {
  stack_t current{};
  if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) return true;
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t mapped = SIGNAL_STACK_BYTES + page;
  void* mapping = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return false;
  // The lowest page is the guard: stacks grow down.
  ::mprotect(mapping, page, PROT_NONE);
  stack_t stack{};
  stack.ss_sp = static_cast<char*>(mapping) + page;
  stack.ss_size = SIGNAL_STACK_BYTES;
  if (::sigaltstack(&stack, nullptr) != 0) {
    ::munmap(mapping, mapped);
    return false;
  }
  t_stack.mapping = mapping;
  t_stack.mapped = mapped;
  return true;
}
#else
bool ensure_signal_stack() { return false; }
#endif

}  // namespace tw
