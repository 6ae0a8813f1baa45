/*
 * Turns sound cues and the game phase into audio player entities. At startup load_sfx and
 * load_music fill the clip lists of SfxBank and MusicPlayer, pairing a clip with its table index
 * as id. In the update stage play_sfx merges the sent cues with one for a newly opened window and
 * spawns one-shot players, while play_music keeps at most one looping track that follows the
 * phase. The setters change the audio settings in memory and then write them to disk.
 */
#include "tw/client/actors/sound.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "tw/asset_manifest/sounds.hpp"
#include "tw/client/core/options.hpp"
#include "tw/common/shortest_float.hpp"
#include "tw/engine/ecs/world.hpp"

namespace tw::client {
namespace {

using asset_manifest::MUSIC_TRACKS;
using asset_manifest::SOUND_EFFECTS;

// Gains in cue order; the names and files come from the asset manifest.
constexpr std::array<float, SOUND_EFFECTS.size()> CUE_GAINS{0.4f, 0.79f, 0.71f, 0.36f, 0.71f, 0.63f, 0.7f,
                                                            0.3f, 0.7f,  0.18f, 0.25f, 0.25f, 0.45f};

// Joins names, files and gains by index, so CUE_GAINS has to keep the manifest's order. The
// numeric value of an SfxCue indexes the same rows.
constexpr std::array<SfxCueRow, SOUND_EFFECTS.size()> cue_rows() {
  std::array<SfxCueRow, SOUND_EFFECTS.size()> rows{};
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = {SOUND_EFFECTS[i].name, SOUND_EFFECTS[i].file, CUE_GAINS[i]};
  return rows;
}
constexpr std::array<SfxCueRow, SOUND_EFFECTS.size()> CUES = cue_rows();

// A value beyond the table gives an empty name, which sorts before the others.
std::string_view cue_name(SfxCue c) {
  const auto i = static_cast<std::size_t>(c);
  return i < CUES.size() ? CUES[i].name : std::string_view{};
}

}  // namespace

std::span<const SfxCueRow> sfx_cue_table() { return CUES; }
std::span<const std::string_view> music_track_paths() { return MUSIC_TRACKS; }

// Sorting makes the order independent of arrival and puts equal cues side by side, which
// std::unique needs to drop repeats: a cue sent twice in one frame sounds once.
std::vector<SfxCue> cues_to_play(std::vector<SfxCue> queue) {
  std::sort(queue.begin(), queue.end(), [](SfxCue a, SfxCue b) { return cue_name(a) < cue_name(b); });
  queue.erase(std::unique(queue.begin(), queue.end()), queue.end());
  return queue;
}

std::optional<SfxCue> window_open_cue(const OpenWindow& window) {
  if (std::holds_alternative<open_window::Inventory>(window) || std::holds_alternative<open_window::Bag>(window)) {
    return SfxCue::OpenBag;
  }
  if (std::holds_alternative<open_window::Npc>(window) || std::holds_alternative<open_window::Shop>(window) ||
      std::holds_alternative<open_window::Workshop>(window) || std::holds_alternative<open_window::BuyShop>(window)) {
    return SfxCue::OpenShop;
  }
  return std::nullopt;
}

std::string audio_settings_text(const AudioSettings& settings) {
  // The shortest form that reads back as the same value, without a ".0" on whole numbers.
  std::string volume = tw::debug_float(settings.sfx_volume);
  // A volume of 1 is thus written as "1", while 0.25 keeps its digits.
  if (volume.ends_with(".0")) volume.resize(volume.size() - 2);
  return fmt::format("sfx_volume={}\nsfx_muted={}\n", volume, settings.sfx_muted ? "true" : "false");
}

void save_audio_settings(const AudioSettings& settings) {
  if (!settings.path) return;
  std::error_code ec;
  // The error code keeps a file system failure from throwing; it is not read, as a folder that
  // cannot be made shows when the open below fails.
  std::filesystem::create_directories(settings.path->parent_path(), ec);
  std::ofstream out(*settings.path, std::ios::binary | std::ios::trunc);
  if (!out) return;  // the settings stay in memory
  out << audio_settings_text(settings);
}

void set_sfx_volume(AudioSettings& settings, float volume) {
  // NaN and infinities leave the old volume and the file untouched; std::clamp would let NaN
  // through. A finite 1.5 is stored as 1.
  if (!std::isfinite(volume)) return;
  settings.sfx_volume = std::clamp(volume, 0.0f, 1.0f);
  save_audio_settings(settings);
}

void set_sfx_muted(AudioSettings& settings, bool muted) {
  settings.sfx_muted = muted;
  save_audio_settings(settings);
}

void load_sfx(engine::World& world) {
  auto* bank = world.get_resource_unmarked<SfxBank>();
  if (bank == nullptr || bank->silent) return;
  std::vector<std::pair<std::uint8_t, engine::Handle<engine::AudioClip>>> clips;
  for (std::size_t i = 0; i < CUES.size(); ++i) {
    clips.emplace_back(static_cast<std::uint8_t>(i), engine::load_audio_clip(world, CUES[i].clip));
  }
  // The bank is looked up again, so no pointer into the world is held across the loads that work
  // on that world.
  world.get_resource_unmarked<SfxBank>()->clips = std::move(clips);
}

void play_sfx(engine::Commands commands, engine::Res<GameState> game, engine::EventReader<SfxCue> sent,
              engine::Res<SfxBank> bank, engine::Local<SeenWindow> seen) {
  const GameState& gs = *game;
  std::vector<SfxCue> queue;
  for (SfxCue cue : sent.read()) queue.push_back(cue);
  std::optional<std::size_t> now;
  if (gs.open_window) {
    now = gs.open_window->index();
    // Kinds of window are compared, not their contents: going from one shop straight to another is
    // silent, while closing stores an empty value, so reopening the same kind sounds again.
    if (now != seen->variant) {
      if (auto cue = window_open_cue(*gs.open_window)) queue.push_back(*cue);
    }
  }
  // Stored before the early returns, so a window opened while muted does not sound late after
  // unmuting.
  seen->variant = now;
  if (queue.empty()) return;
  if (bank->silent) return;
  const std::vector<SfxCue> cues = cues_to_play(std::move(queue));
  const AudioSettings& settings = game->audio;
  if (settings.sfx_muted) return;
  for (SfxCue cue : cues) {
    const auto id = static_cast<std::uint8_t>(cue);
    auto it = std::find_if(bank->clips.begin(), bank->clips.end(), [id](const auto& c) { return c.first == id; });
    // A cue whose clip was not loaded is skipped, and the range check guards the gain lookup
    // below.
    if (it == bank->clips.end() || id >= CUES.size()) continue;
    // A gain of 0.4 at a volume of 0.5 plays at 0.2.
    const float v = CUES[id].gain * settings.sfx_volume;
    if (!(v > 0.0f)) continue;
    commands.spawn(engine::AudioPlayer{it->second, engine::PlaybackSettings::once(v)});
  }
}

void load_music(engine::World& world) {
  auto* music = world.get_resource_unmarked<MusicPlayer>();
  // The negated test also catches NaN. play_music tests the volume the same way, so it asks for no
  // track when none was loaded.
  if (music == nullptr || !(music->volume > 0.0f)) return;
  std::vector<std::pair<std::uint8_t, engine::Handle<engine::AudioClip>>> tracks;
  for (std::size_t i = 0; i < MUSIC_TRACKS.size(); ++i) {
    tracks.emplace_back(static_cast<std::uint8_t>(i), engine::load_audio_clip(world, MUSIC_TRACKS[i]));
  }
  world.get_resource_unmarked<MusicPlayer>()->tracks = std::move(tracks);
}

void play_music(engine::Commands commands, engine::Res<GameState> game, engine::ResMut<MusicPlayer> music) {
  std::uint8_t wanted = NO_TRACK;
  if (music->volume > 0.0f) wanted = game->phase == GamePhase::World ? 1 : 0;
  // Compared through read access; write() comes after this, so frames without a switch do not mark
  // the resource as changed.
  if (wanted == music->current) return;
  MusicPlayer& m = music.write();
  if (m.current != NO_TRACK) commands.entity(m.entity).despawn();
  // Cleared before the return below, so a track that has been despawned is not despawned again in
  // a later frame.
  m.current = NO_TRACK;
  if (wanted == NO_TRACK) return;
  engine::Handle<engine::AudioClip> clip;
  for (const auto& [id, h] : m.tracks) {
    if (id == wanted) clip = h;
  }
  m.entity = commands.spawn(MusicTrack{}, engine::AudioPlayer{clip, engine::PlaybackSettings::loop(m.volume)}).id();
  m.current = wanted;
}

}  // namespace tw::client
