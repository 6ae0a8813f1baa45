#pragma once
// The beauty capture's plan: a small line-based text of light presets and
// camera views, compiled into the client and written out beside every set of
// shots, and its reader with one message per fault.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tw/common/result.hpp"

namespace tw::client {

struct BeautyLight {
  std::string name;
  bool capture_only = false;
  std::array<float, 3> ray{};  // the direction the sunlight travels
  std::array<float, 3> colour{};
  float lux = 0.0f;
  std::array<float, 3> ambient{};
  float ambient_brightness = 0.0f;
  friend bool operator==(const BeautyLight&, const BeautyLight&) = default;
};

struct BeautyView {
  std::string label;
  std::array<std::int16_t, 2> region{};
  std::array<float, 2> at{};
  float up = 0.0f;
  float heading = 0.0f;  // degrees, 0 north, 90 east
  float pitch = 0.0f;    // degrees above level
  friend bool operator==(const BeautyView&, const BeautyView&) = default;
};

struct BeautyPlan {
  std::vector<BeautyLight> lights;
  std::vector<BeautyView> views;
  friend bool operator==(const BeautyPlan&, const BeautyPlan&) = default;
};

extern const std::string_view BEAUTY_SCENARIO_TEXT;

// The plan of the built-in text.
tw::Result<BeautyPlan, std::string> parse_beauty_scenarios();
// The same reader over any text (the built-in one is read through it).
tw::Result<BeautyPlan, std::string> parse_beauty_text(std::string_view text);

// The keys of one entry line, taken out one by one as they are read.
using BeautyKeys = std::map<std::string, std::string, std::less<>>;

// A list of `count` finite numbers, comma-separated, each piece trimmed.
tw::Result<std::vector<float>, std::monostate> parse_f32_list(std::string_view value, std::size_t count);
tw::Result<float, std::string> take_f32_key(BeautyKeys& keys, std::size_t line, std::string_view key);
tw::Result<std::array<float, 3>, std::string> take_vec3_key(BeautyKeys& keys, std::size_t line,
                                                            std::string_view key);

}  // namespace tw::client
