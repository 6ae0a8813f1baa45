#pragma once
// How the reader's messages show names, characters and lists of names.
#include <string>
#include <string_view>

#include "tw/world/notation.hpp"

namespace tw::world::messages {

inline constexpr std::string_view END_OF_INPUT = "Unexpected end of input";
inline constexpr std::string_view NESTING_LIMIT = "Exceeded the nesting limit";

// A name in backquotes; `r#` in front when it is not a plain identifier;
// in double quotes followed by "_[invalid identifier]" when it is no name.
std::string name(std::string_view n);
// A text in double quotes with escapes.
std::string quoted_text(std::string_view s);
// A character in single quotes with escapes.
std::string quoted_char(char32_t c);
// ", expected ... instead" for the allowed names; `at(i)` gives name i.
std::string one_of(std::size_t count, FunctionRef<std::string_view(std::size_t)> at);
// "a{} {}-bit {}signed integer", with the n for every width.
std::string int_shape(IntShape shape);

}  // namespace tw::world::messages
