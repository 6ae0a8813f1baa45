// ui_layout_dump [cases.json]: reads a JSON list of layout cases (from the
// file, or standard input when none is named), lays each out and prints
// {name: [row, ...]} on standard output. Exit code 1 on bad input, with the
// file and the problem on standard error.

#include <fstream>
#include <iostream>
#include <sstream>

#include "tw/engine/testing/layout_cases.hpp"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << "usage: ui_layout_dump [cases.json]\n";
    return 2;
  }
  std::string name = argc == 2 ? argv[1] : "standard input";
  std::stringstream text;
  if (argc == 2) {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
      std::cerr << "cannot read " << name << "\n";
      return 1;
    }
    text << in.rdbuf();
  } else {
    text << std::cin.rdbuf();
  }
  nlohmann::json cases = nlohmann::json::parse(text.str(), nullptr, false);
  if (cases.is_discarded()) {
    std::cerr << name << ": not valid JSON\n";
    return 1;
  }
  auto result = tw::engine::ui::run_layout_cases(cases);
  if (!result) {
    std::cerr << name << ": " << result.error() << "\n";
    return 1;
  }
  std::cout << result->dump() << "\n";
  return 0;
}
