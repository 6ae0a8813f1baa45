#pragma once
// A Windows command line built from separate arguments, so that the started
// program's C runtime splits it back into exactly those arguments.
#include <cstddef>
#include <string>

namespace tw {

// Appends `arg` to `line` (after a blank unless `line` is empty): quoted when
// it is empty or holds blanks or quotes; backslashes are doubled only where
// a quote follows them.
inline void append_command_argument(std::wstring& line, const std::wstring& arg) {
  if (!line.empty()) line += L' ';
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

}  // namespace tw
