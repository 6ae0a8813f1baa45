#pragma once
// The process-wide compatibility value that the login carries, set once at
// start-up from the protocol's `compatibility_value`.
#include <cstdint>

#include "tw/protocol/compatibility.hpp"

namespace tw::client {

using tw::protocol::compatibility_value;

// Sets the process's value; only the first call has an effect.
bool set_compatibility_value(std::uint64_t value);
// The value for the login; 0 while it has not been set.
std::uint64_t login_compatibility_value();

}  // namespace tw::client
