#pragma once
// The sound-effect settings read from "audio.txt" in the configuration folder
// at start-up; the path is kept so the settings can be saved there later.
#include <filesystem>
#include <optional>
#include <string_view>

namespace tw::client {

inline constexpr std::string_view AUDIO_FILE_NAME = "audio.txt";

struct AudioSettings {
  std::optional<std::filesystem::path> path;
  float sfx_volume = 0.8f;
  bool sfx_muted = false;
};

AudioSettings load_audio_settings(const std::optional<std::filesystem::path>& config_folder);
// Applies the lines of an "audio.txt" text to `settings`.
void apply_audio_text(AudioSettings& settings, std::string_view text);

}  // namespace tw::client
