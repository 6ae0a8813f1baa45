/*
 * Holds the capture plan as text and parses such text into lights and views. parse_beauty_text
 * cuts the text into lines and drops comments, then read_entry turns each remaining line into a
 * key map and hands it to read_light or read_view. These take each key out of the map as they read
 * it, so a key still there at the end is an unknown one. The first error ends the parse, and
 * errors found in a line carry its number.
 */
#include "tw/client/scenario/beauty_text.hpp"

#include <charconv>
#include <cmath>
#include <optional>

#include <fmt/format.h>

namespace tw::client {

// The parser appends views in the order of their lines, and shot names count from that order, so a
// view inserted in the middle renumbers the pictures after it. The text starts right behind the
// opening bracket, which makes the first comment line number 1 in error messages.
const std::string_view BEAUTY_SCENARIO_TEXT = R"(# The beauty capture: camera views of the land, each shot under every light preset.
#
# light NAME capture_only=yes|no ray=X,Y,Z colour=R,G,B lux=N ambient=R,G,B ambient_brightness=N
#   ray: the direction in which the sunlight travels, in world axes (x east, y up, z south); it must point down.
#   colour and ambient: sRGB components. lux: the sun's illuminance. ambient_brightness: the camera's ambient light.
#   capture_only=no is the game's own light; yes marks a preset that exists only for these pictures.
#
# view LABEL region=X,Z at=X,Z up=M heading=DEG pitch=DEG
#   region: the region the view belongs to. at: the camera's ground point in world metres, written as the
#   region's origin plus the region file's local metres. up: the camera's height above the ground or the water.
#   heading: 0 looks north (-z), 90 east, 180 south, 270 west. pitch: degrees above level, negative looks down.
#
# Shots are named by view number from 01, label and preset: 01-hearthwick_gate-game.png.
# The character stands 10 m behind the camera, so that the server sends the monsters and people around the view.

# Light presets
# The game's own sun and ambient light.
light game capture_only=no ray=-0.8,-0.70,-0.45 colour=1.0,0.94,0.82 lux=11000 ambient=0.78,0.80,0.88 ambient_brightness=360
# A low morning sun 12 degrees up in the east-north-east, warmer and weaker, with a cooler ambient.
light morning capture_only=yes ray=-0.919,-0.208,0.335 colour=1.0,0.80,0.60 lux=5000 ambient=0.66,0.72,0.88 ambient_brightness=240
# A high midday sun 65 degrees up a little east of south, neutral white and strong.
light midday capture_only=yes ray=-0.074,-0.906,-0.417 colour=1.0,0.98,0.94 lux=14000 ambient=0.80,0.84,0.90 ambient_brightness=420

# Views
# Hearthwick's east gate and wall from the east road, 83 m out of the gate, at eye height.
view hearthwick_gate region=0,0 at=745,516 up=1.8 heading=273 pitch=0
# The town from above over its south-east quarter: the square, the shrine and the chapel.
view hearthwick_square region=0,0 at=600,600 up=20 heading=325 pitch=-9
# The ford where the east road crosses the border river, from the west bank.
view hearthwick_ford region=0,0 at=975,540 up=4 heading=60 pitch=-4
# The pass corridor of Gate Rise and its rock walls, looking south down the road to a campfire.
view gate_rise_road region=1,0 at=1536,300 up=2 heading=180 pitch=-1
# A ruin beside the road in the Switchbacks, 88 m ahead.
view switchbacks_ruin region=2,0 at=2650,140 up=2.2 heading=95 pitch=0
# The 18 m watchtower on the first high leg of the High Pass, looked up at a little.
view high_pass_tower region=3,0 at=3320,148 up=2 heading=96 pitch=4
# Greenmarch by day: a meadow, a ruin and a monster camp 128 m away.
view greenmarch_camp region=4,0 at=4836,680 up=6 heading=108 pitch=-2
# The Ashen Fells highland and horizon, with a tower far off in the haze.
view ashen_fells_tower region=5,0 at=5470,540 up=5 heading=75 pitch=-2
# The fen town Sedgeholm's east gate from the causeway road, the town ringed by open water.
view sedgeholm_gate region=0,1 at=760,1557 up=3 heading=272 pitch=-1
# The drowned ruin in the shallows beside the Fen Causeway.
view fen_causeway_ruin region=1,1 at=1324,1812 up=3 heading=119 pitch=-2
# The south shore of the Fenwash, a road crossing ahead and a camp farther off.
view fenwash_reedwater region=2,1 at=2278,1724 up=4 heading=112 pitch=-2
# The Thornwood forest edge looking south; behind the Veil until enough players are online.
view thornwood_edge region=4,1 at=4776,1424 up=6 heading=178 pitch=-3
# The Duskmire marsh and its standing stones; opened about a minute after Thornwood, so it is last.
view duskmire_stones region=5,1 at=5420,1369 up=4 heading=72 pitch=-2
)";

namespace {

// The result points into the caller's buffer and must not outlive it. Input of nothing but blanks
// gives an empty view.
std::string_view trim(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// Runs of blanks count as one break, so no word is empty. A newline is not a break here, because
// parse_beauty_text has already cut the lines apart.
std::vector<std::string_view> words_of(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
  while (i < s.size()) {
    while (i < s.size() && space(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !space(s[i])) ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// One sign at most: "+" is taken off by hand, since from_chars reads only "-".
std::optional<float> read_f32(std::string_view piece) {
  if (!piece.empty() && piece.front() == '+') {
    piece.remove_prefix(1);
    // Without this check "+-5" would lose its plus and then be read as -5.
    if (!piece.empty() && piece.front() == '-') return std::nullopt;
  }
  float v = 0.0f;
  const auto r = std::from_chars(piece.data(), piece.data() + piece.size(), v);
  // from_chars stops at the first character it cannot use, so the pointer check is what refuses
  // "1.5m". It also reads "inf" and "nan", which isfinite refuses.
  if (r.ec != std::errc() || r.ptr != piece.data() + piece.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<std::int16_t> read_i16(std::string_view piece) {
  bool plus = false;
  if (!piece.empty() && piece.front() == '+') {
    piece.remove_prefix(1);
    plus = true;
  }
  // A minus counts as the sign only when no plus came before it. In "+-5" it is treated as a digit
  // and the loop below refuses it.
  const std::size_t digits_from = !plus && !piece.empty() && piece.front() == '-' ? 1 : 0;
  // Refuses an empty piece and a lone sign: "-" has size 1 with digits_from 1, and "+" has size 0
  // with digits_from 0.
  if (piece.size() <= digits_from) return std::nullopt;
  for (std::size_t i = digits_from; i < piece.size(); ++i) {
    if (piece[i] < '0' || piece[i] > '9') return std::nullopt;
  }
  std::int16_t v = 0;
  const auto r = std::from_chars(piece.data(), piece.data() + piece.size(), v);
  // The characters are known to be good by now, so this catches values outside -32768 to 32767,
  // such as 40000.
  if (r.ec != std::errc() || r.ptr != piece.data() + piece.size()) return std::nullopt;
  return v;
}

// The name becomes part of shot_name, which joins its parts with '-', so a '-' inside a name is
// refused along with capitals and dots.
bool valid_name(std::string_view name) {
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

// Takes the key out of the map and reads its value as exactly N numbers. The key is gone even when
// the value is bad, which does no harm because the caller then gives up on the whole entry.
template <std::size_t N>
tw::Result<std::array<float, N>, std::string> take_numbers(BeautyKeys& keys, std::size_t line, std::string_view key) {
  const auto it = keys.find(key);
  if (it == keys.end()) return tw::unexpected(fmt::format("line {}: no {}=", line, key));
  // Copied before the erase, which destroys the stored string; the error text below still needs
  // it.
  const std::string value = it->second;
  keys.erase(it);
  const auto list = parse_f32_list(value, N);
  if (!list) return tw::unexpected(fmt::format("line {}: {}={} is not {} number(s)", line, key, value, N));
  std::array<float, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = (*list)[i];
  return out;
}

// Gives a true answer only after the reader has taken out the keys it knows. With several left
// over, it names the first in sort order.
std::optional<std::string> leftover_key(const BeautyKeys& keys, std::size_t line) {
  if (keys.empty()) return std::nullopt;
  return fmt::format("line {}: unknown key {}", line, keys.begin()->first);  // the map sorts bytewise
}

// Returns the error text, or empty on success. The plan is changed in the last step alone, after
// the checks have passed, so a refused entry adds nothing.
std::optional<std::string> read_light(BeautyKeys& keys, std::size_t line, std::string_view name, BeautyPlan& plan) {
  BeautyLight l;
  l.name = std::string(name);
  {
    const auto it = keys.find("capture_only");
    if (it == keys.end()) return fmt::format("line {}: no capture_only=", line);
    if (it->second == "yes") {
      l.capture_only = true;
    } else if (it->second == "no") {
      l.capture_only = false;
    } else {
      return fmt::format("line {}: capture_only={} is not yes or no", line, it->second);
    }
    // Erased only now because the error text above still reads it->second. Left in the map, the
    // key would be reported by leftover_key as unknown.
    keys.erase(it);
  }
  auto ray = take_vec3_key(keys, line, "ray");
  if (!ray) return ray.error();
  auto colour = take_vec3_key(keys, line, "colour");
  if (!colour) return colour.error();
  auto lux = take_f32_key(keys, line, "lux");
  if (!lux) return lux.error();
  auto ambient = take_vec3_key(keys, line, "ambient");
  if (!ambient) return ambient.error();
  auto brightness = take_f32_key(keys, line, "ambient_brightness");
  if (!brightness) return brightness.error();
  l.ray = *ray;
  l.colour = *colour;
  l.lux = *lux;
  l.ambient = *ambient;
  l.ambient_brightness = *brightness;
  const float length = std::sqrt(l.ray[0] * l.ray[0] + l.ray[1] * l.ray[1] + l.ray[2] * l.ray[2]);
  // The ray need not have unit length: the game preset's is about 1.15 long. What counts is a
  // negative y and a length of at least 0.1, which keeps out rays too short to give a steady
  // direction.
  if (!(l.ray[1] < 0.0f) || !(length >= 0.1f)) return fmt::format("line {}: the ray must point down", line);
  // A sun with no light is refused, while an ambient brightness of 0 is allowed.
  if (!(l.lux > 0.0f) || !(l.ambient_brightness >= 0.0f)) {
    return fmt::format("line {}: lux or ambient_brightness out of range", line);
  }
  for (const BeautyLight& other : plan.lights) {
    if (other.name == l.name) return fmt::format("line {}: light {} twice", line, l.name);
  }
  // Comes after the known keys, so a misspelt key is first reported as the missing one: "luxx=5"
  // in place of lux gives "no lux=".
  if (auto left = leftover_key(keys, line)) return left;
  plan.lights.push_back(std::move(l));
  return std::nullopt;
}

// Follows the same contract as read_light: an error text or empty, with the plan changed only at
// the end.
std::optional<std::string> read_view(BeautyKeys& keys, std::size_t line, std::string_view label, BeautyPlan& plan) {
  BeautyView v;
  v.label = std::string(label);
  {
    const auto it = keys.find("region");
    if (it == keys.end()) return fmt::format("line {}: no region=", line);
    const std::string value = it->second;
    keys.erase(it);
    // Splits at the first comma. In "1,2,3" the second part is "2,3", which read_i16 refuses
    // because of the comma, so extra numbers do not slip through.
    const std::size_t comma = value.find(',');
    const std::optional<std::int16_t> x =
        comma == std::string::npos ? std::nullopt : read_i16(trim(std::string_view(value).substr(0, comma)));
    const std::optional<std::int16_t> z =
        comma == std::string::npos ? std::nullopt : read_i16(trim(std::string_view(value).substr(comma + 1)));
    if (!x || !z) return fmt::format("line {}: region={} is not X,Z", line, value);
    v.region = {*x, *z};
  }
  auto at = take_numbers<2>(keys, line, "at");
  if (!at) return at.error();
  auto up = take_f32_key(keys, line, "up");
  if (!up) return up.error();
  auto heading = take_f32_key(keys, line, "heading");
  if (!heading) return heading.error();
  auto pitch = take_f32_key(keys, line, "pitch");
  if (!pitch) return pitch.error();
  v.at = *at;
  v.up = *up;
  v.heading = *heading;
  v.pitch = *pitch;
  // North is written as heading 0, and 360 is refused. The pitch stops at 89 degrees either way,
  // since at 90 the view direction would line up with the y axis, which look_rotation uses as its
  // up vector.
  if (!(v.up > 0.0f) || !(v.heading >= 0.0f && v.heading < 360.0f) || !(std::fabs(v.pitch) <= 89.0f)) {
    return fmt::format("line {}: up, heading or pitch out of range", line);
  }
  for (const BeautyView& other : plan.views) {
    if (other.label == v.label) return fmt::format("line {}: view {} twice", line, v.label);
  }
  if (auto left = leftover_key(keys, line)) return left;
  plan.views.push_back(std::move(v));
  return std::nullopt;
}

// The first word is the kind, the second the name, and the rest are key=value pairs. The kind is
// looked at last, so a bad name or pair is reported before an unknown kind.
std::optional<std::string> read_entry(std::string_view rest, std::size_t line, BeautyPlan& plan) {
  const auto words = words_of(rest);
  if (words.size() < 2) return fmt::format("line {}: no name", line);
  if (!valid_name(words[1])) return fmt::format("line {}: '{}' is not [a-z0-9_]", line, words[1]);
  BeautyKeys keys;
  for (std::size_t i = 2; i < words.size(); ++i) {
    // Only the first '=' splits the word, so later ones stay in the value. A blank around '=' or
    // after a comma breaks the pair in two and is an error.
    const std::size_t eq = words[i].find('=');
    if (eq == std::string_view::npos) return fmt::format("line {}: '{}' is not key=value", line, words[i]);
    std::string key(words[i].substr(0, eq));
    // emplace would quietly keep the first value and drop the second, so a repeated key has to be
    // caught before it.
    if (keys.count(key) != 0) return fmt::format("line {}: {} given twice", line, key);
    keys.emplace(std::move(key), std::string(words[i].substr(eq + 1)));
  }
  if (words[0] == "light") return read_light(keys, line, words[1], plan);
  if (words[0] == "view") return read_view(keys, line, words[1], plan);
  return fmt::format("line {}: unknown entry '{}'", line, words[0]);
}

}  // namespace

// Splits at commas, trims each piece and asks for exactly count numbers. An empty value, "1,,2"
// and "1," all fail, because read_f32 refuses an empty piece. The error holds no text;
// take_numbers writes the message, as it knows the line and key.
tw::Result<std::vector<float>, std::monostate> parse_f32_list(std::string_view value, std::size_t count) {
  std::vector<float> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = value.find(',', start);
    const std::string_view piece = trim(value.substr(start, comma == std::string_view::npos ? value.npos : comma - start));
    const auto v = read_f32(piece);
    if (!v) return tw::unexpected(std::monostate{});
    out.push_back(*v);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (out.size() != count) return tw::unexpected(std::monostate{});
  return out;
}

tw::Result<float, std::string> take_f32_key(BeautyKeys& keys, std::size_t line, std::string_view key) {
  auto one = take_numbers<1>(keys, line, key);
  if (!one) return tw::unexpected(one.error());
  return (*one)[0];
}

tw::Result<std::array<float, 3>, std::string> take_vec3_key(BeautyKeys& keys, std::size_t line,
                                                            std::string_view key) {
  return take_numbers<3>(keys, line, key);
}

// Gives the whole plan or the first error, never a part of a plan.
tw::Result<BeautyPlan, std::string> parse_beauty_text(std::string_view text) {
  BeautyPlan plan;
  std::size_t line = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(start, end - start);
    // On a last line without a newline, end is the text size, so start lands one past it and the
    // loop ends.
    start = end + 1;
    // Counted before blank and comment lines are skipped, so the numbers in errors match the text.
    ++line;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    // A '#' cuts the line wherever it stands, even inside a word, so no value can contain one.
    if (const std::size_t hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
    const std::string_view rest = trim(raw);
    if (rest.empty()) continue;
    if (auto error = read_entry(rest, line, plan)) return tw::unexpected(std::move(*error));
  }
  // Text with nothing but comments gets through the loop without an error and is caught here. A
  // plan needs at least one of each kind.
  if (plan.lights.empty() || plan.views.empty()) return tw::unexpected(std::string("no light or no view"));
  return plan;
}

tw::Result<BeautyPlan, std::string> parse_beauty_scenarios() { return parse_beauty_text(BEAUTY_SCENARIO_TEXT); }

}  // namespace tw::client
