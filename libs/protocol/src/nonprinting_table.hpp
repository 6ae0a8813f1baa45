#pragma once
// Code points the text form escapes because they do not print.
#include <cstddef>

namespace tw::protocol::detail {

struct CodeRange {
  char32_t first;
  char32_t last;
};

// Sorted, disjoint, inclusive ranges.
extern const CodeRange NONPRINTING_RANGES[];
extern const std::size_t NONPRINTING_RANGE_COUNT;

bool is_nonprinting(char32_t c);

}  // namespace tw::protocol::detail
