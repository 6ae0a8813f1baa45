#pragma once
// A text that travels on the wire like any other but never shows in the
// text form, so diagnostics cannot leak it.
#include <string>

namespace tw::protocol {

struct SecretText {
  std::string value;
  friend bool operator==(const SecretText&, const SecretText&) = default;
};

}  // namespace tw::protocol
