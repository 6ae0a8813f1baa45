#pragma once
// Unicode character properties, from tables generated out of the Unicode
// data (scripts/gen_unicode_tables.pl).
#include <string>
#include <string_view>

namespace tw::unicode {

bool is_alphabetic(char32_t c);
bool is_numeric(char32_t c);  // general category Nd, Nl or No
bool is_xid_start(char32_t c);
bool is_xid_continue(char32_t c);
bool is_white_space(char32_t c);
char32_t simple_lowercase(char32_t c);

bool is_cased(char32_t c);
bool is_case_ignorable(char32_t c);

// Full Unicode lower-casing of a UTF-8 text: the full mappings (U+0130
// becomes "i" + U+0307) and the final-sigma rule (a capital sigma at the end
// of a word becomes U+03C2). Bytes that are not valid UTF-8 are copied as
// they are.
std::string to_lowercase(std::string_view utf8);

// Version of the Unicode data the tables were generated from, e.g. "14.0.0".
const char* unicode_version();

}  // namespace tw::unicode
