/*
 * Reads the arguments as pairs of option and value into ServerOptions and stops at the first
 * error, with a text that begins with the option. Options not given keep the struct's defaults. An
 * option given twice keeps its last value, except --hero, which adds one hero each time.
 */
#include "tw/test_server/server_options.hpp"

#include <charconv>
#include <cmath>
#include <optional>

#include "tw/protocol/names.hpp"

namespace tw::test_server {

namespace {

// Takes the whole text or nothing: "80x", an empty text and a number too large for N all give
// nullopt, as do a leading space or plus sign.
template <class N>
std::optional<N> parse_number(const std::string& text) {
  N v{};
  const auto* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, v);
  if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
  return v;
}

tw::Unexpected<std::string> bad(const std::string& option, const std::string& why) {
  return tw::unexpected(option + ": " + why);
}

}  // namespace

tw::Result<ServerOptions, std::string> parse_server_options(const std::vector<std::string>& args) {
  ServerOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& key = args[i];
    // Tested before the option is recognised, so a last word without a value gets this message
    // whether or not such an option exists.
    if (i + 1 >= args.size()) return bad(key, "missing value (or unknown option)");
    const std::string& value = args[++i];
    if (key == "--world") {
      o.world = value;
    } else if (key == "--port") {
      // Read as 32 bits so that 70000 reaches the range check and is refused there.
      const auto v = parse_number<std::uint32_t>(value);
      if (!v || *v > 65535) return bad(key, "not a port number: " + value);
      o.port = static_cast<std::uint16_t>(*v);
    } else if (key == "--max-seconds") {
      const auto v = parse_number<double>(value);
      // from_chars also reads "inf" and "nan". A nan would pass both comparisons, so isfinite is
      // what stops it.
      if (!v || !std::isfinite(*v) || *v <= 0.0 || *v > 3600.0)
        return bad(key, "not a number of seconds in (0, 3600]: " + value);
      o.max_seconds = *v;
    } else if (key == "--tick-ms") {
      const auto v = parse_number<std::uint32_t>(value);
      if (!v || *v < 1 || *v > 10000) return bad(key, "not a tick length in 1..10000 ms: " + value);
      o.tick_ms = *v;
    } else if (key == "--hero") {
      if (!protocol::valid_name(value)) return bad(key, "not a valid hero name: " + value);
      if (o.heroes.size() >= MAX_HEROES) return bad(key, "an account holds seven heroes at most");
      o.heroes.push_back(value);
    } else if (key == "--shop") {
      if (value != "on" && value != "off") return bad(key, "not on or off: " + value);
      o.shop = value == "on";
    } else {
      return bad(key, "unknown option");
    }
  }
  return o;
}

}  // namespace tw::test_server
