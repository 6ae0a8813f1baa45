#include "tw/client/core/console.hpp"

#include <cstdio>

#include "tw/client/core/game_log.hpp"
#include "tw/client/core/process_info.hpp"

namespace tw::client {
namespace {

void print_line(std::FILE* stream, std::string_view text) {
  std::string line = console_scrub(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fflush(stream);
}

}  // namespace

std::string console_scrub(std::string_view text) {
  if (game_log() != nullptr) return scrub_secret(text);
  // Before the log is open (or when no folder could hold it) the secret is
  // read where the log would read it.
  const std::string secret = env_value("TW_PASSWORD").value_or("");
  return scrub_text(text, secret);
}

void print_out_line(std::string_view text) { print_line(stdout, text); }

void print_err_line(std::string_view text) { print_line(stderr, text); }

}  // namespace tw::client
