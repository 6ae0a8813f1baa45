/*
 * Answers questions about the running process and its platform, with a fallback or an empty
 * optional where the system gives no answer. The only state is the thread name, held per thread in
 * two copies that set_current_thread_name writes together.
 */
#include "tw/client/core/process_info.hpp"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tw::client {
namespace {
thread_local std::string t_thread_name;
// The same name in a fixed buffer, which a signal handler may read.
thread_local char t_thread_name_fixed[64] = {};
}

std::uint64_t process_id() {
#ifdef _WIN32
  return static_cast<std::uint64_t>(::_getpid());
#else
  return static_cast<std::uint64_t>(::getpid());
#endif
}

std::optional<std::filesystem::path> executable_path() {
#ifdef _WIN32
  std::wstring buf(32768, L'\0');
  DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
  // A result that fills the buffer means the path was cut off, so it counts as a failure.
  // Otherwise n is the length without the terminator.
  if (n == 0 || n >= buf.size()) return std::nullopt;
  buf.resize(n);
  return std::filesystem::path(buf);
#else
  std::error_code ec;
  // The link exists only where /proc is mounted; elsewhere the error gives an empty result.
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || p.empty()) return std::nullopt;
  return p;
#endif
}

std::filesystem::path temp_folder() {
  std::error_code ec;
  auto p = std::filesystem::temp_directory_path(ec);
  if (ec || p.empty()) return std::filesystem::path("/tmp");
  return p;
}

std::string_view os_name() {
#if defined(_WIN32)
  return "windows";
#elif defined(__APPLE__)
  return "macos";
#elif defined(__linux__)
  return "linux";
#else
  return "unknown";
#endif
}

std::string_view arch_name() {
#if defined(__x86_64__) || defined(_M_X64)
  return "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
  return "aarch64";
#elif defined(__i386__) || defined(_M_IX86)
  return "x86";
#elif defined(__arm__)
  return "arm";
#else
  return "unknown";
#endif
}

std::string current_thread_name() { return t_thread_name.empty() ? std::string("unnamed") : t_thread_name; }

void set_current_thread_name(std::string_view name) {
  t_thread_name = std::string(name);
  // The buffer holds 63 bytes and a terminator. A longer name is cut there, perhaps inside a UTF-8
  // character, while the string keeps it whole.
  const std::size_t n = std::min(name.size(), sizeof t_thread_name_fixed - 1);
  // The terminator goes in before the bytes, so the text is bounded before the copy starts.
  t_thread_name_fixed[n] = '\0';
  name.copy(t_thread_name_fixed, n);
}

const char* thread_name_for_signal() { return t_thread_name_fixed[0] != '\0' ? t_thread_name_fixed : "unnamed"; }

std::optional<std::string> env_value(const char* name) {
  const char* v = std::getenv(name);
  // Unset gives nothing and set to empty gives an empty string, so callers that treat both alike
  // must test for both.
  if (v == nullptr) return std::nullopt;
  return std::string(v);
}

}  // namespace tw::client
