#pragma once
// Sound: Ogg Vorbis clips as assets, and AudioPlayer entities that play a
// clip once (the entity is removed when it ends) or looped at a linear
// volume. A looped clip starts and stops at once; with a fade time set
// (`PlaybackSettings::with_fade`) it fades in when it starts and out when
// its entity goes, so changing tracks crosses over.
//   Handle<AudioClip> c = load_audio_clip(world, "audio/sfx/hit.ogg");
//   commands.spawn(AudioPlayer{c, PlaybackSettings::once(0.5f)});
//
// Without an audio device (SDL_AUDIODRIVER=dummy, no device, or the device
// fails to open) the backend is silent: every call is accepted, once-played
// entities are removed on the next frame and loops simply exist. A clip that
// cannot be read or decoded is logged once and plays nothing.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tw/common/result.hpp"
#include "tw/engine/assets/assets.hpp"
#include "tw/engine/ecs/entity.hpp"

namespace tw::engine {

class App;
class World;

struct AudioClip {
  std::string path;                                        // as asked for, for messages
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;  // the encoded file
  float duration_s = 0.0f;
  bool decodable = false;  // false: the file was missing or not Ogg Vorbis
};

enum class PlaybackMode : std::uint8_t { Once, Loop };

struct PlaybackSettings {
  PlaybackMode mode = PlaybackMode::Once;
  float volume = 1.0f;  // linear, 0..1
  float speed = 1.0f;   // only 1 is played; other speeds play at 1
  float fade_s = 0.0f;  // loops only: fade in on start and out on stop; 0 = none

  static PlaybackSettings once(float volume) { return {PlaybackMode::Once, volume, 1.0f, 0.0f}; }
  static PlaybackSettings loop(float volume) { return {PlaybackMode::Loop, volume, 1.0f, 0.0f}; }
  PlaybackSettings with_fade(float seconds) const {
    PlaybackSettings s = *this;
    s.fade_s = seconds;
    return s;
  }
};

// Put on an entity to play the clip from its start.
struct AudioPlayer {
  Handle<AudioClip> clip;
  PlaybackSettings settings;
};

// The output: whether sound is audible at all. `silent` is decided when the
// plugin starts; `master_on` may be switched at any time.
struct AudioOutput {
  bool silent = true;
  bool master_on = true;
};

// The fade of a player's start and stop in milliseconds (0 for once-clips and loops without a fade).
int fade_milliseconds(const PlaybackSettings& settings);

// Decodes Ogg Vorbis bytes far enough to know the length; false when they
// are not a readable Ogg Vorbis stream.
bool probe_ogg_vorbis(const std::vector<std::uint8_t>& bytes, float* duration_s);

// Loads a clip below the assets folder in the background through the asset
// server (the same path gives the same handle). A file that is missing,
// refused or not Ogg Vorbis is logged once and its handle plays nothing.
Handle<AudioClip> load_audio_clip(World& world, std::string_view path);

// The clip loader: checks that the bytes are Ogg Vorbis that decodes.
tw::Result<AudioClip, std::string> load_ogg_clip(std::vector<std::uint8_t> bytes, const std::string& path);

struct AudioPlugin {
  // The assets folder, when no asset server is there yet.
  std::filesystem::path root = "assets";
  // Never open a device (scripted runs, tests).
  bool force_silent = false;
  void build(App& app) const;
};

// Entities currently given to the backend (for tests and diagnostics).
std::size_t active_audio_players(const World& world);

}  // namespace tw::engine
