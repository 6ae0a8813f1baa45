/*
 * Parses the command line, without the program name, and runs the server; a rejected option ends
 * the process with code 2.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "tw/test_server/serve.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto options = tw::test_server::parse_server_options(args);
  if (!options) {
    std::fprintf(stderr, "tw_test_server: %s\n", options.error().c_str());
    return 2;
  }
  return tw::test_server::run_server(*options);
}
