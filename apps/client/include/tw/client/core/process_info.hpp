#pragma once
// Facts about the running process: its id, its executable, the platform names
// that the version lines print, the temporary folder and thread names.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tw::client {

// The operating system's id of this process, asked anew on each call.
std::uint64_t process_id();

// The full path of the running executable, when it can be had.
std::optional<std::filesystem::path> executable_path();

// The operating system's temporary folder.
std::filesystem::path temp_folder();

// The platform names printed after the protocol version: "linux", "windows"
// or "macos", and the processor architecture such as "x86_64" or "aarch64".
std::string_view os_name();
std::string_view arch_name();

// The name of the calling thread as the client named it ("main" for the
// thread that runs the client's entry), or "unnamed".
std::string current_thread_name();
void set_current_thread_name(std::string_view name);
// The same name (at most 63 bytes of it) as a zero-terminated text that a
// signal handler may read: no allocation, no lock.
const char* thread_name_for_signal();

// The value of an environment variable, when it is set.
std::optional<std::string> env_value(const char* name);

}  // namespace tw::client
