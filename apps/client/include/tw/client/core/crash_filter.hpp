#pragma once
// The operating system's last chance for a crash the program did not catch
// itself (on Windows an access violation and the like, through the
// unhandled-exception filter): it is reported like a panic, with a crash
// report, before the process ends. Where the platform has no such filter
// this does nothing.
#include <cstdint>
#include <string>

namespace tw::client {

void install_crash_filter();

// The panic text of an uncaught system exception: its code, its name where
// known, and the address it happened at.
std::string system_exception_text(std::uint32_t code, std::uintptr_t address);

}  // namespace tw::client
