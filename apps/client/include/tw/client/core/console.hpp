#pragma once
// Standard output and standard error of the client. Every line printed
// there goes through the same scrubbing as the diagnostic log, so a password
// that turns up inside a path, a message or a trace is hidden on the console
// as well.
#include <string>
#include <string_view>

namespace tw::client {

// `text` with the password hidden: by the diagnostic log when it is open,
// else by the value of TW_PASSWORD.
std::string console_scrub(std::string_view text);

// Writes the scrubbed text and a line feed, then flushes.
void print_out_line(std::string_view text);
void print_err_line(std::string_view text);

}  // namespace tw::client
