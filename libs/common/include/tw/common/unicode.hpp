#pragma once
// Unicode character properties, from tables generated out of the Unicode
// data (scripts/gen_unicode_tables.py).
namespace tw::unicode {

bool is_alphabetic(char32_t c);
bool is_numeric(char32_t c);  // general category Nd, Nl or No
bool is_xid_start(char32_t c);
bool is_xid_continue(char32_t c);
bool is_white_space(char32_t c);
char32_t simple_lowercase(char32_t c);

}  // namespace tw::unicode
