#pragma once
// Sound effects by cue, the player's sound settings file, and the looping
// music that follows the game phase.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tw/client/core/audio_settings.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/engine/audio/audio.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"

namespace tw::engine {
class World;
}

namespace tw::client {

struct SfxCueRow {
  std::string_view name;
  std::string_view clip;
  float gain = 0.0f;
};
// The 13 cues by number.
std::span<const SfxCueRow> sfx_cue_table();

struct SfxBank {
  std::vector<std::pair<std::uint8_t, engine::Handle<engine::AudioClip>>> clips;
  bool silent = false;
};

// The cues that play this frame: sorted by name, each once.
std::vector<SfxCue> cues_to_play(std::vector<SfxCue> queue);
// The window-open cue of an open window, if it has one.
std::optional<SfxCue> window_open_cue(const OpenWindow& window);

void save_audio_settings(const AudioSettings& settings);
void set_sfx_volume(AudioSettings& settings, float volume);
void set_sfx_muted(AudioSettings& settings, bool muted);
// "audio.txt" text for the settings.
std::string audio_settings_text(const AudioSettings& settings);

void load_sfx(engine::World& world);
// The open-window variant seen last frame.
struct SeenWindow {
  std::optional<std::size_t> variant;
};
// Plays the cues sent this frame (by the message handlers and the
// interface) and the cue of a window that has just opened.
void play_sfx(engine::Commands commands, engine::Res<GameState> game, engine::EventReader<SfxCue> sent,
              engine::Res<SfxBank> bank, engine::Local<SeenWindow> seen);

// Music.
inline constexpr std::uint8_t NO_TRACK = 2;
struct MusicPlayer {
  std::vector<std::pair<std::uint8_t, engine::Handle<engine::AudioClip>>> tracks;
  std::uint8_t current = NO_TRACK;
  engine::Entity entity;
  float volume = 0.0f;
};
struct MusicTrack {};

std::span<const std::string_view> music_track_paths();
void load_music(engine::World& world);
void play_music(engine::Commands commands, engine::Res<GameState> game, engine::ResMut<MusicPlayer> music);

}  // namespace tw::client
