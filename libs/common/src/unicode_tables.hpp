#pragma once
// Layout of the generated Unicode tables (unicode_tables.cpp). Private to
// tw_common; the public interface is tw/common/unicode.hpp.
#include <cstddef>

namespace tw::unicode::tables {

// Closed range [lo, hi] of code points; tables are sorted and disjoint.
struct CodeRange {
  char32_t lo;
  char32_t hi;
};
// One code point and its image; tables are sorted by `from`.
struct CodeMap {
  char32_t from;
  char32_t to;
};

// One code point whose full lower-case form is several code points.
struct CodeMapMulti {
  char32_t from;
  char32_t to[3];  // unused slots are 0
};

extern const char unicode_version[];

extern const CodeRange alphabetic[];
extern const std::size_t alphabetic_size;
extern const CodeRange numeric[];
extern const std::size_t numeric_size;
extern const CodeRange xid_start[];
extern const std::size_t xid_start_size;
extern const CodeRange xid_continue[];
extern const std::size_t xid_continue_size;
extern const CodeRange white_space[];
extern const std::size_t white_space_size;
extern const CodeRange cased[];
extern const std::size_t cased_size;
extern const CodeRange case_ignorable[];
extern const std::size_t case_ignorable_size;
extern const CodeMap lowercase[];
extern const std::size_t lowercase_size;
extern const CodeMapMulti lowercase_multi[];
extern const std::size_t lowercase_multi_size;

}  // namespace tw::unicode::tables
