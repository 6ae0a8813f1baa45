#pragma once
// AppExit: the event that ends the application's run, and the run's result.

#include <cstdint>
#include <string>

namespace tw::engine {

struct AppExit {
  // 0 means success; an error always carries a code from 1 to 255.
  std::uint8_t code = 0;

  static constexpr AppExit success() { return AppExit{0}; }
  // An error code of 0 would read as success, so it becomes 1.
  static constexpr AppExit error(std::uint8_t code) { return AppExit{code == 0 ? std::uint8_t{1} : code}; }
  constexpr bool is_success() const { return code == 0; }
  constexpr bool is_error() const { return code != 0; }
  friend constexpr bool operator==(AppExit, AppExit) = default;
};

// Debug form: "Success" or "Error(3)".
std::string to_string(AppExit exit);

}  // namespace tw::engine
