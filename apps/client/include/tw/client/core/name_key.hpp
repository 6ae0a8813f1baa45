#pragma once
// The comparison form of a player or hero name: surrounding white space
// removed, then lower-cased with the full Unicode rules.
#include <string>
#include <string_view>

namespace tw::client {

// Full Unicode lower-casing: the simple mappings, "İ" (U+0130) to "i̇", and a
// capital sigma that ends a word to the final form "ς".
std::string lowercase_text(std::string_view text);

// Leading and trailing Unicode white space removed.
std::string_view trim_white_space(std::string_view text);

// trim_white_space, then lowercase_text.
std::string name_key(std::string_view name);

}  // namespace tw::client
