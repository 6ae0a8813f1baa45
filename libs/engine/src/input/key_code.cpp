/*
 * Converts key codes to names and back through one table, in which a key's numeric value is its
 * index.
 */
#include "tw/engine/input/key_code.hpp"

#include <array>

namespace tw::engine {
namespace {
constexpr std::array NAMES = {
#define TW_ENGINE_KEY_NAME(name) std::string_view(#name),
    TW_ENGINE_KEY_CODES(TW_ENGINE_KEY_NAME)
#undef TW_ENGINE_KEY_NAME
};
}  // namespace

std::string_view key_code_name(KeyCode key) {
  auto i = static_cast<std::size_t>(key);
  return i < NAMES.size() ? NAMES[i] : std::string_view("Unidentified");
}

// Linear, case-sensitive search; "Unidentified" is found only if the key list itself contains it.
std::optional<KeyCode> key_code_from_name(std::string_view name) {
  for (std::size_t i = 0; i < NAMES.size(); ++i) {
    if (NAMES[i] == name) return static_cast<KeyCode>(i);
  }
  return std::nullopt;
}

}  // namespace tw::engine
