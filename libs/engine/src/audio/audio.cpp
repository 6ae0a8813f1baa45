// The audio backend over SDL2_mixer. Every clip plays as a whole decoded
// chunk on a mixer channel, loops included, so two looped tracks with a fade
// can cross over (one fading out while the next fades in), which a single
// music stream could not.

#include "tw/engine/audio/audio.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <unordered_map>

#include <fmt/format.h>

#include "tw/engine/app/app.hpp"
#include "tw/engine/app/system_config.hpp"
#include "tw/engine/assets/asset_file.hpp"
#include "tw/engine/asset_server/asset_server.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/ecs/world.hpp"
#include "tw/engine/log/log.hpp"
#include "../sdl/sdl_functions.hpp"

namespace tw::engine {
namespace {

constexpr std::string_view TARGET = "audio";

// A read cursor over bytes it does not own, so the vector has to outlive the decoder that reads
// through it. pos stays within 0..size, which keeps the unsigned subtraction in ogg_read from
// wrapping.
struct MemoryOgg {
  const std::vector<std::uint8_t>* bytes;
  std::size_t pos = 0;
};

// Follows the fread contract: it copies what is left, up to the request, and returns whole items.
// With 10 bytes left, a request for 4096 items of size 1 returns 10, and the next returns 0, which
// the decoder takes as the end of the data.
std::size_t ogg_read(void* out, std::size_t size, std::size_t count, void* src) {
  auto* m = static_cast<MemoryOgg*>(src);
  std::size_t want = size * count;
  std::size_t left = m->bytes->size() - m->pos;
  std::size_t n = std::min(want, left);
  if (n > 0) std::memcpy(out, m->bytes->data() + m->pos, n);
  m->pos += n;
  return size == 0 ? 0 : n / size;
}

// A target outside the data returns -1 and leaves pos alone. Landing exactly on size is allowed,
// because vorbisfile seeks to the end and asks ogg_tell for the length.
int ogg_seek(void* src, ogg_int64_t offset, int whence) {
  auto* m = static_cast<MemoryOgg*>(src);
  const auto size = static_cast<ogg_int64_t>(m->bytes->size());
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->pos) : size;
  ogg_int64_t to = base + offset;
  if (to < 0 || to > size) return -1;
  m->pos = static_cast<std::size_t>(to);
  return 0;
}

long ogg_tell(void* src) { return static_cast<long>(static_cast<MemoryOgg*>(src)->pos); }

// What update_audio remembers of a player it has handled. Mode and fade are copied here because
// the component can no longer be read once the entity is gone, which is when the fade is needed.
struct Playing {
  int channel = -1;  // -1: nothing audible (silent backend or a clip that cannot play)
  PlaybackMode mode = PlaybackMode::Once;
  int fade_ms = 0;  // fade out when the entity goes
};

// The mixer state. Movable so it can live as a resource; it closes the
// device when the app ends.
struct AudioBackend {
  struct State {
    bool open = false;
    // Set while open.
    const sdl::SdlFunctions* sdl = nullptr;
    const sdl::MixerFunctions* mix = nullptr;
    std::unordered_map<std::uint64_t, Mix_Chunk*> chunks;
    // Clip ids that did not decode, so a bad clip is tried and logged once rather than for each
    // new player.
    std::set<std::uint64_t> failed;
    std::unordered_map<Entity, Playing> playing;

    ~State() {
      if (!open) return;
      // Teardown reverses open_device: channels stop before the chunks they read are freed, the
      // chunks go while the mixer is still open, and the SDL audio subsystem closes last.
      mix->Mix_HaltChannel(-1);
      for (auto& [id, chunk] : chunks) mix->Mix_FreeChunk(chunk);
      mix->Mix_CloseAudio();
      sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  };
  // Moving the backend moves just this pointer, so ~State closes the device once, when the last
  // owner goes.
  std::shared_ptr<State> state = std::make_shared<State>();
};

bool dummy_driver_requested() {
  const char* d = std::getenv("SDL_AUDIODRIVER");
  return d != nullptr && std::string_view(d) == "dummy";
}

// On failure s is left untouched and the app goes on silently. The caller stores the result in
// s.open, which guards the use of s.sdl and s.mix.
bool open_device(AudioBackend::State& s) {
  auto mixer = sdl::mixer_functions();
  if (!mixer) {
    tw::log::info(TARGET, fmt::format("no sound library ({}); sound is off", mixer.error()));
    return false;
  }
  // The mixer's table is there only when SDL's is.
  const sdl::SdlFunctions* f = *sdl::sdl_functions();
  const sdl::MixerFunctions* mix = *mixer;
  if (f->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    tw::log::info(TARGET, fmt::format("no audio device ({}); sound is off", f->SDL_GetError()));
    return false;
  }
  // 44100 Hz, signed 16-bit samples, stereo; a buffer of 1024 frames lasts about 23 ms (1024 /
  // 44100).
  if (mix->Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    tw::log::info(TARGET, fmt::format("the audio device did not open ({}); sound is off", f->SDL_GetError()));
    // Undoes SDL_InitSubSystem here, since ~State returns early when open is false.
    f->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // At most 32 clips sound at once; with all of them busy, a play call returns -1 and the player
  // stays inaudible.
  mix->Mix_AllocateChannels(32);
  s.sdl = f;
  s.mix = mix;
  return true;
}

// Decodes a clip on first use and caches it by handle id, so players of the same clip share one
// chunk. Needs an open backend. A clip without bytes gives null but is not marked as failed.
Mix_Chunk* chunk_for(AudioBackend::State& s, Handle<AudioClip> h, const AudioClip& clip) {
  if (auto it = s.chunks.find(h.id); it != s.chunks.end()) return it->second;
  if (s.failed.count(h.id) != 0 || !clip.bytes) return nullptr;
  SDL_RWops* rw = s.sdl->SDL_RWFromConstMem(clip.bytes->data(), static_cast<int>(clip.bytes->size()));
  // The 1 makes the mixer close rw, on failure too, so it is not freed here.
  Mix_Chunk* chunk = rw ? s.mix->Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) {
    s.failed.insert(h.id);
    tw::log::warn(TARGET, fmt::format("{}: the clip does not decode ({}); it plays nothing", clip.path,
                                      s.sdl->SDL_GetError()));
    return nullptr;
  }
  s.chunks.emplace(h.id, chunk);
  return chunk;
}

// Maps 0..1 onto the mixer's 0..128, so 0.5 gives 64 and 2.0 is capped at 128. The negated
// comparison also turns NaN into 0.
int mixer_volume(float volume, bool master_on) {
  if (!master_on || !(volume > 0.0f)) return 0;
  return static_cast<int>(std::lround(std::min(volume, 1.0f) * static_cast<float>(MIX_MAX_VOLUME)));
}

// Runs in two passes: the first ends sounds whose player is gone, the second starts new players
// and refreshes known ones. Mode, fade and clip are read when a player is first seen; volume and
// the master switch are applied again on each run.
void update_audio(Query<Entity, const AudioPlayer> players, ResMut<AudioBackend> backend, Res<AudioOutput> output,
                  Res<Assets<AudioClip>> clips, Commands commands) {
  AudioBackend::State& s = *backend.bypass_change_detection().state;

  // Players whose entity went away: a loop fades out, a once-clip stops.
  std::set<Entity> present;
  // Built from the query, so removing the AudioPlayer component ends a sound just as despawning
  // the entity does.
  for (auto [e, p] : players) present.insert(e);
  for (auto it = s.playing.begin(); it != s.playing.end();) {
    if (present.count(it->first) != 0) {
      ++it;
      continue;
    }
    if (s.open && it->second.channel >= 0) {
      if (it->second.fade_ms > 0) {
        // The entry is erased below while the fade still runs; the mixer finishes it and frees the
        // channel by itself.
        s.mix->Mix_FadeOutChannel(it->second.channel, it->second.fade_ms);
      } else {
        s.mix->Mix_HaltChannel(it->second.channel);
      }
    }
    it = s.playing.erase(it);
  }

  for (auto [e, p] : players) {
    auto found = s.playing.find(e);
    if (found != s.playing.end()) {
      Playing& pl = found->second;
      // A loop has no end of its own here; the first pass stops it once its player is gone.
      if (pl.mode == PlaybackMode::Loop) {
        if (s.open && pl.channel >= 0) s.mix->Mix_Volume(pl.channel, mixer_volume(p.settings.volume, output->master_on));
        continue;
      }
      // A once-clip ends when its channel falls quiet; with nothing audible
      // it counts as played on the next frame.
      bool done = pl.channel < 0 || !s.mix->Mix_Playing(pl.channel);
      if (done) {
        // The despawn is only queued. It must be applied before the next run, or the entity, now
        // without an entry, would be taken for a new player and start again.
        commands.entity(e).despawn();
        s.playing.erase(found);
      } else if (s.open) {
        s.mix->Mix_Volume(pl.channel, mixer_volume(p.settings.volume, output->master_on));
      }
      continue;
    }
    Playing pl;
    pl.mode = p.settings.mode;
    pl.fade_ms = fade_milliseconds(p.settings);
    const AudioClip* clip = clips->get(p.clip);
    if (s.open && clip && clip->decodable) {
      if (Mix_Chunk* chunk = chunk_for(s, p.clip, *clip)) {
        // The mixer counts repeats after the first play: 0 plays once, -1 repeats without end.
        const int loops = pl.mode == PlaybackMode::Loop ? -1 : 0;
        // Channel -1 asks the mixer for a free channel, so the volume can be set only after the
        // start, when the number is known.
        int ch = pl.fade_ms > 0 ? s.mix->Mix_FadeInChannel(-1, chunk, loops, pl.fade_ms)
                                : s.mix->Mix_PlayChannel(-1, chunk, loops);
        if (ch >= 0) {
          s.mix->Mix_Volume(ch, mixer_volume(p.settings.volume, output->master_on));
          pl.channel = ch;
        }
      }
    }
    // Stored even if nothing started, so a start is tried once per player. With channel -1, a
    // once-clip is despawned on the next run and a loop stays silent until its player goes.
    s.playing.emplace(e, pl);
  }
}

}  // namespace

// Only loops fade, so a once-clip is cut at once. 1.5 s gives 1500 and 90 s is capped to 60000;
// zero, negative and NaN give 0.
int fade_milliseconds(const PlaybackSettings& settings) {
  if (settings.mode != PlaybackMode::Loop || !(settings.fade_s > 0.0f)) return 0;
  return static_cast<int>(std::lround(std::min(settings.fade_s, 60.0f) * 1000.0f));
}

// Returns false both when the Vorbis library is absent and when the data is bad; load_ogg_clip
// tests for the library first to tell the two apart. duration_s may be null and is written only on
// success.
bool probe_ogg_vorbis(const std::vector<std::uint8_t>& bytes, float* duration_s) {
  auto vorbis = sdl::vorbis_functions();
  if (!vorbis) return false;
  const sdl::VorbisFunctions* ov = *vorbis;
  MemoryOgg src{&bytes, 0};
  OggVorbis_File vf;
  // No close callback, because the bytes belong to the caller.
  ov_callbacks cb{ogg_read, ogg_seek, nullptr, ogg_tell};
  if (ov->ov_open_callbacks(&src, &vf, nullptr, 0, cb) != 0) return false;
  double secs = ov->ov_time_total(&vf, -1);
  // Decode the first block too: a valid header over broken audio data fails here.
  char buffer[4096];
  int section = 0;
  // Asks for little-endian, signed 16-bit samples. A result of 0 means end of stream and passes;
  // just negative values are errors.
  long got = ov->ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
  // Comes before the verdict so that both returns release the decoder.
  ov->ov_clear(&vf);
  if (got < 0) return false;
  if (duration_s) *duration_s = secs > 0.0 ? static_cast<float>(secs) : 0.0f;
  return true;
}

tw::Result<AudioClip, std::string> load_ogg_clip(std::vector<std::uint8_t> bytes, const std::string& path) {
  if (auto vorbis = sdl::vorbis_functions(); !vorbis) {
    return tw::unexpected(fmt::format("cannot be checked ({})", vorbis.error()));
  }
  AudioClip clip;
  clip.path = path;
  if (!probe_ogg_vorbis(bytes, &clip.duration_s)) {
    return tw::unexpected(std::string("not an Ogg Vorbis clip that decodes"));
  }
  // Moved only after the probe has read them. Copies of the clip then share this one buffer.
  clip.bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  clip.decodable = true;
  return clip;
}

Handle<AudioClip> load_audio_clip(World& world, std::string_view path) {
  auto* server = world.get_resource_unmarked<AssetServer>();
  if (!server) return {};
  return server->load<AudioClip>(path);
}

// Counts tracked players, inaudible ones included, and gives 0 when there is no backend resource.
std::size_t active_audio_players(const World& world) {
  const auto* b = world.get_resource<AudioBackend>();
  return b ? b->state->playing.size() : 0;
}

void AudioPlugin::build(App& app) const {
  AudioBackend backend;
  AudioOutput output;
  if (!force_silent && !dummy_driver_requested()) backend.state->open = open_device(*backend.state);
  // Has to be read before the backend is moved into the app, which leaves state null here.
  output.silent = !backend.state->open;
  app.insert_resource(std::move(backend));
  app.insert_resource(output);
  // Clips load through the one asset server, like every other file.
  if (!app.world().contains_resource<AssetServer>()) app.add_plugins(AssetPlugin{root});
  app.world().get_resource_unmarked<AssetServer>()->set_loader<AudioClip>(MAX_SOUND_FILE_BYTES, load_ogg_clip);
  app.init_resource<Assets<AudioClip>>();
  app.add_systems(PostUpdate, sys<update_audio>);
}

}  // namespace tw::engine
