/*
 * Reads sound settings from key=value text in the configuration folder. Defaults are filled in
 * first and the file overrides single values, so a missing folder, an unreadable file or text that
 * is not UTF-8 leaves them in place.
 */
#include "tw/client/core/audio_settings.hpp"

#include <cmath>

#include "tw/client/core/file_access.hpp"
#include "tw/client/core/name_key.hpp"
#include "tw/client/core/options.hpp"
#include "tw/common/utf8.hpp"

namespace tw::client {

void apply_audio_text(AudioSettings& settings, std::string_view text) {
  while (!text.empty()) {
    std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = line.substr(0, eq);
    std::string_view value = trim_white_space(line.substr(eq + 1));
    if (key == "sfx_volume") {
      // Unparsable, infinite or NaN values keep the earlier volume; others are clamped, 1.5
      // becoming 1.
      if (auto v = parse_f32(value); v && std::isfinite(*v)) settings.sfx_volume = std::fmin(std::fmax(*v, 0.0f), 1.0f);
    } else if (key == "sfx_muted") {
      settings.sfx_muted = value == "true";
    }
  }
}

AudioSettings load_audio_settings(const std::optional<std::filesystem::path>& config_folder) {
  AudioSettings settings;
  if (!config_folder) return settings;
  // The path is set before reading, so it is known even when no file exists yet.
  settings.path = *config_folder / AUDIO_FILE_NAME;
  auto text = read_file_bytes(*settings.path);
  if (text && tw::utf8_valid(*text)) apply_audio_text(settings, *text);
  return settings;
}

}  // namespace tw::client
