#pragma once
// Setting and clearing an environment variable of the test process, the
// same way on every platform.
#include <cstdlib>

namespace tw::testing {

inline void set_env(const char* name, const char* value) {
#ifdef _WIN32
  ::_putenv_s(name, value);
#else
  ::setenv(name, value, 1);
#endif
}

inline void unset_env(const char* name) {
#ifdef _WIN32
  ::_putenv_s(name, "");
#else
  ::unsetenv(name);
#endif
}

}  // namespace tw::testing
