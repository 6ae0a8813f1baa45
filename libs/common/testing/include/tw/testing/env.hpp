#pragma once
// Setting and clearing an environment variable of the test process, the
// same way on every platform. On Windows the UTF-8 texts reach the
// environment as UTF-16, so values with non-ASCII letters arrive whole.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace tw::testing {

#ifdef _WIN32
inline std::wstring env_text_utf16(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}
#endif

inline void set_env(const char* name, const char* value) {
#ifdef _WIN32
  ::_wputenv_s(env_text_utf16(name).c_str(), env_text_utf16(value).c_str());
#else
  ::setenv(name, value, 1);
#endif
}

inline void unset_env(const char* name) {
#ifdef _WIN32
  ::_wputenv_s(env_text_utf16(name).c_str(), L"");
#else
  ::unsetenv(name);
#endif
}

}  // namespace tw::testing
