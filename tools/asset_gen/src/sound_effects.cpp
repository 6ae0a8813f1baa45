// The thirteen sound-effect clips: short synthesised sounds (noise bursts,
// tones and envelopes), mono, encoded as Ogg Vorbis.
#include <functional>
#include <string>

#include "ogg_writer.hpp"
#include "output.hpp"
#include "synth.hpp"

namespace tw::asset_gen {
namespace {

using Samples = std::vector<float>;

// Calls f once per sample in rising time order, which the stateful filters, noise and phase
// counters captured by the lambdas depend on. A fractional sample count is truncated.
Samples render(float seconds, const std::function<float(float, std::size_t)>& f) {
  std::size_t n = static_cast<std::size_t>(seconds * static_cast<float>(AUDIO_RATE));
  Samples s(n);
  for (std::size_t i = 0; i < n; ++i) s[i] = f(static_cast<float>(i) / static_cast<float>(AUDIO_RATE), i);
  return s;
}

// A swish: band-passed noise whose centre sweeps up then down.
Samples swish(std::uint64_t seed, const char* name, float seconds, float lo, float hi, float q) {
  Noise noise(seed, name);
  Svf svf;
  return render(seconds, [&](float t, std::size_t) {
    float u = t / seconds;
    // The sine is 0 at both ends and 1 halfway, so the swing clip moves from 500 Hz to 2600 Hz at
    // 0.15 s and back.
    float centre = lo + (hi - lo) * std::sin(PI_F * u);
    // The exponent pulls the loudest point forward to about 37% of the clip, ahead of the pitch
    // peak; squaring below narrows the swell.
    float env = std::sin(PI_F * std::pow(u, 0.7f));
    return svf.bandpass(noise.next(), centre, q) * env * env;
  });
}

Samples punch(std::uint64_t seed) {
  Noise noise(seed, "hit");
  OnePole lp;
  float phase = 0;
  return render(0.28f, [&](float t, std::size_t) {
    float freq = 55.0f + 70.0f * std::exp(-t / 0.03f);
    // Phase is summed in cycles because the pitch drops from 125 Hz towards 55 Hz; multiplying the
    // current frequency by t would bend the pitch wrongly.
    phase += freq / static_cast<float>(AUDIO_RATE);
    float body = std::sin(2.0f * PI_F * phase) * env_ad(t, 0.002f, 0.08f);
    float click = lp.lowpass(noise.next(), 2500.0f) * env_ad(t, 0.0005f, 0.015f);
    return 0.9f * body + 0.8f * click;
  });
}

// Five fixed partials that are not multiples of each other (1093 / 412 is about 2.65) give a clang
// instead of a note. Higher ones start quieter and die sooner. Constant frequencies allow sin of f
// * t without a running phase.
Samples metal(std::uint64_t seed) {
  Noise noise(seed, "block");
  const float partials[] = {412.0f, 1093.0f, 1771.0f, 2602.0f, 3390.0f};
  const float decays[] = {0.35f, 0.25f, 0.18f, 0.12f, 0.08f};
  return render(0.7f, [&](float t, std::size_t) {
    float v = 0;
    for (int k = 0; k < 5; ++k)
      v += std::sin(2.0f * PI_F * partials[k] * t) * env_ad(t, 0.001f, decays[k]) / static_cast<float>(k + 1);
    return v + 0.6f * noise.next() * env_ad(t, 0.0005f, 0.02f);
  });
}

// A creature's cry: a buzzy tone with vibrato whose pitch falls.
Samples growl(std::uint64_t seed, const char* name, float seconds, float f0, float f1) {
  Noise noise(seed, name);
  OnePole lp;
  float phase = 0;
  return render(seconds, [&](float t, std::size_t) {
    float u = t / seconds;
    float freq = (f0 + (f1 - f0) * u) * (1.0f + 0.04f * std::sin(2.0f * PI_F * 7.0f * t));
    phase += freq / static_cast<float>(AUDIO_RATE);
    // The square runs at half the phase, an octave below the saw. This needs phase left unwrapped:
    // folded into 0..1, its half would never reach the square's negative part.
    float tone = 0.6f * saw_wave(phase) + 0.4f * square_wave(phase * 0.5f);
    float rough = 0.35f * noise.next();
    // The decay alone would still be near 0.12 at the end of the clip; the 1 - u * u factor brings
    // it to zero.
    float env = env_ad(t, 0.03f, seconds * 0.45f) * (1.0f - u * u);
    return lp.lowpass(tone + rough, 1400.0f - 700.0f * u) * env;
  });
}

Samples power_up() {
  const float notes[] = {72, 76, 79, 84};
  return render(0.95f, [&](float t, std::size_t) {
    float v = 0;
    for (int k = 0; k < 4; ++k) {
      // Notes enter 0.12 s apart, the last at 0.36 s with a longer decay. Each uses its own local
      // time, so it starts at phase zero and earlier notes ring on beneath it.
      float start = 0.12f * static_cast<float>(k);
      float lt = t - start;
      if (lt < 0) continue;
      float f = midi_hz(notes[k]);
      v += (0.6f * tri_wave(f * lt) + 0.25f * square_wave(f * lt)) * env_ad(lt, 0.005f, k == 3 ? 0.35f : 0.12f);
    }
    return v;
  });
}

Samples tick(float freq, float seconds, std::uint64_t seed, const char* name) {
  Noise noise(seed, name);
  return render(seconds, [&](float t, std::size_t) {
    return std::sin(2.0f * PI_F * freq * t) * env_ad(t, 0.0005f, seconds * 0.18f) +
           0.3f * noise.next() * env_ad(t, 0.0002f, 0.002f);
  });
}

Samples phase_jump() {
  float phase = 0;
  return render(0.8f, [&](float t, std::size_t) {
    float u = t / 0.8f;
    // Equal steps of time give equal pitch ratios: 180 Hz at the start, about 476 Hz halfway, 1260
    // Hz at the end.
    float freq = 180.0f * std::pow(7.0f, u);
    phase += freq / static_cast<float>(AUDIO_RATE);
    float trem = 0.6f + 0.4f * std::sin(2.0f * PI_F * 18.0f * t);
    return (std::sin(2.0f * PI_F * phase) + 0.3f * tri_wave(phase * 2.0f)) * trem * std::sin(PI_F * u);
  });
}

Samples cloth(std::uint64_t seed) {
  Noise noise(seed, "open_bag");
  OnePole lp;
  // Burst times come from a separate stream, so drawing them leaves the noise sequence untouched.
  // All four start within 0.25 s, leaving 0.15 s for the last to fade.
  Rng rng(seed, "open_bag_bursts");
  float bursts[4];
  for (float& b : bursts) b = rng.range(0.0f, 0.25f);
  return render(0.4f, [&](float t, std::size_t) {
    float env = 0;
    for (float b : bursts) env += env_ad(t - b, 0.01f, 0.04f);
    return lp.lowpass(noise.next(), 1800.0f) * env;
  });
}

Samples book(std::uint64_t seed) {
  Noise noise(seed, "open_shop");
  Svf svf;
  return render(0.45f, [&](float t, std::size_t) {
    float rustle = svf.bandpass(noise.next(), 3000.0f, 0.8f) * env_ad(t, 0.04f, 0.09f);
    // The envelope is zero until 0.18 s, so the thump lands after the rustle has peaked.
    float thump = std::sin(2.0f * PI_F * 110.0f * t) * env_ad(t - 0.18f, 0.002f, 0.05f);
    return rustle + 0.7f * thump;
  });
}

Samples coins(std::uint64_t seed) {
  Rng rng(seed, "coin");
  struct Ting {
    float at, f1, f2;
  };
  std::vector<Ting> tings;
  // Braced initialisers are evaluated left to right, so each ting draws its time, then f1, then
  // f2. Reordering the fields or draws changes the clip for a given seed.
  for (int i = 0; i < 6; ++i)
    tings.push_back({rng.range(0.0f, 0.35f), rng.range(2800.0f, 4200.0f), rng.range(5200.0f, 6800.0f)});
  return render(0.6f, [&](float t, std::size_t) {
    float v = 0;
    for (const Ting& g : tings) {
      float lt = t - g.at;
      if (lt < 0) continue;
      v += (std::sin(2.0f * PI_F * g.f1 * lt) + 0.5f * std::sin(2.0f * PI_F * g.f2 * lt)) * env_ad(lt, 0.0005f, 0.06f);
    }
    return v;
  });
}

// Takes the samples by value because it fades them in place and then moves them into the single
// channel. Scaling comes after the fade, so the peak is 0.85 whatever the levels used in the
// generators.
void write_clip(Output& out, const std::string& name, Samples s) {
  // A few milliseconds of fade at both ends: no clicks.
  std::size_t fade = std::min<std::size_t>(s.size() / 4, 88);
  for (std::size_t i = 0; i < fade; ++i) {
    float k = static_cast<float>(i) / static_cast<float>(fade);
    s[i] *= k;
    s[s.size() - 1 - i] *= k;
  }
  std::vector<std::vector<float>> chans{std::move(s)};
  normalise(chans, 0.85f);
  // The last argument depends on the clip name alone, so it stays the same when the run's seed
  // changes.
  out.write("audio/sfx/" + name, encode_ogg_vorbis(chans, AUDIO_RATE, 0.4f, static_cast<std::uint32_t>(fnv1a64(name))));
}

}  // namespace

// Each seeded clip builds its generators locally, so reordering these calls does not alter any
// samples. The level-up and phase-jump clips take no seed and are synthesised identically on every
// run.
void generate_sound_effects(Output& out) {
  std::uint64_t s = out.seed;
  write_clip(out, "swing__swish__swish-5.ogg", swish(s, "swing", 0.3f, 500.0f, 2600.0f, 1.2f));
  write_clip(out, "hit__impact__impactPunch_medium_000.ogg", punch(s));
  write_clip(out, "block__impact__impactMetal_heavy_000.ogg", metal(s));
  write_clip(out, "miss__swish__swish-2.ogg", swish(s, "miss", 0.22f, 1200.0f, 4200.0f, 2.0f));
  write_clip(out, "monster_hit__rpg80__creature_hurt_01.ogg", growl(s, "monster_hit", 0.45f, 170.0f, 110.0f));
  write_clip(out, "death__rpg80__creature_die_01.ogg", growl(s, "death", 1.1f, 210.0f, 60.0f));
  write_clip(out, "level_up__digital__powerUp1.ogg", power_up());
  write_clip(out, "scroll_tick__iface__tick_001.ogg", tick(2200.0f, 0.06f, s, "scroll_tick"));
  write_clip(out, "scroll_arrival__digital__phaseJump1.ogg", phase_jump());
  write_clip(out, "ui_click__iface__click_001.ogg", tick(1300.0f, 0.05f, s, "ui_click"));
  write_clip(out, "open_bag__rpg__clothBelt.ogg", cloth(s));
  write_clip(out, "open_shop__rpg__bookOpen.ogg", book(s));
  write_clip(out, "coin__rpg__handleCoins.ogg", coins(s));
}

}  // namespace tw::asset_gen
