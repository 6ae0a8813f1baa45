#pragma once
// A stack of the calling thread's own for signal handlers. A thread whose
// stack has overflowed cannot run a handler on that stack, so a crash
// handler could never report a stack overflow; every thread the program
// starts calls this first. The stack is freed when the thread ends. Where
// the platform has no signal stacks this does nothing.

namespace tw {

// Gives the calling thread its signal stack unless it has one already (its
// own, or one a tool such as a sanitizer set up). True when the thread has
// one afterwards.
bool ensure_signal_stack();

}  // namespace tw
