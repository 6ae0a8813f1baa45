// Reads JSON lines on standard input and prints one JSON line per input
// line: the item tooltip the client builds, or {"error": "..."}.
#include <iostream>
#include <string>

#include "tooltip_dump.hpp"

int main() {
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::cout << tw::tools::tooltip_dump_line(line) << '\n';
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}
