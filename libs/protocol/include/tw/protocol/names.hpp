#pragma once
// The rule for hero and player names, shared with the server.
#include <string_view>

namespace tw::protocol {

// 3 to 16 characters (scalar values, not bytes); the first alphabetic, every
// one alphabetic, numeric or an underscore. Unicode letters and digits count.
// A text that is not valid UTF-8 is no name.
bool valid_name(std::string_view name);

// The same rule restricted to ASCII: any byte of 0x80 or more fails.
bool valid_ascii_name(std::string_view name);

}  // namespace tw::protocol
