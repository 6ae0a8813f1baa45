// The two music loops: a calm menu theme and a town ambience. Both are
// rendered into a buffer whose writes wrap around, so note tails and echoes
// that run past the end continue at the start: the loop has no seam.
#include <functional>

#include "ogg_writer.hpp"
#include "output.hpp"
#include "synth.hpp"

namespace tw::asset_gen {
namespace {

void add_voice(LoopBuffer& buf, std::size_t start, float seconds, float pan, float gain,
               const std::function<float(float)>& f) {
  std::size_t n = static_cast<std::size_t>(seconds * static_cast<float>(AUDIO_RATE));
  for (std::size_t i = 0; i < n; ++i)
    buf.add(start + i, gain * f(static_cast<float>(i) / static_cast<float>(AUDIO_RATE)), pan);
}

float pad_tone(float f, float t, float attack, float length) {
  float env = std::fmin(1.0f, t / attack) * std::fmin(1.0f, std::fmax(0.0f, (length - t) / 1.2f));
  float v = std::sin(2 * PI_F * f * t) + 0.35f * std::sin(2 * PI_F * f * 1.003f * 2 * t) +
            0.15f * std::sin(2 * PI_F * f * 3 * t) + 0.5f * std::sin(2 * PI_F * f * 0.997f * t);
  return v * env;
}

float pluck_tone(float f, float t) {
  return (0.7f * tri_wave(f * t) + 0.3f * std::sin(2 * PI_F * 2 * f * t)) * env_ad(t, 0.004f, 0.3f);
}

float bell_tone(float f, float t) {
  return (std::sin(2 * PI_F * f * t) + 0.4f * std::sin(2 * PI_F * f * 2.76f * t) * std::exp(-t / 0.4f) +
          0.2f * std::sin(2 * PI_F * f * 5.4f * t) * std::exp(-t / 0.2f)) *
         env_ad(t, 0.003f, 1.1f);
}

// A feedback echo run twice round the loop, so that the echo of the end
// lands on the start as it would in an endless repeat.
void loop_echo(LoopBuffer& buf, float seconds_l, float seconds_r, float feedback, float mix) {
  std::size_t n = buf.size();
  std::size_t dl = static_cast<std::size_t>(seconds_l * static_cast<float>(AUDIO_RATE));
  std::size_t dr = static_cast<std::size_t>(seconds_r * static_cast<float>(AUDIO_RATE));
  std::vector<float> el(n, 0.0f), er(n, 0.0f);
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < n; ++i) {
      // Cross-fed echoes: the left hears the right and the other way round.
      el[i] = buf.r[(i + n - dl) % n] + feedback * er[(i + n - dl) % n];
      er[i] = buf.l[(i + n - dr) % n] + feedback * el[(i + n - dr) % n];
    }
  for (std::size_t i = 0; i < n; ++i) {
    buf.l[i] += mix * el[i];
    buf.r[i] += mix * er[i];
  }
}

std::vector<std::uint8_t> finish(LoopBuffer& buf, const char* name) {
  std::vector<std::vector<float>> chans{std::move(buf.l), std::move(buf.r)};
  normalise(chans, 0.7f);
  return encode_ogg_vorbis(chans, AUDIO_RATE, 0.3f, static_cast<std::uint32_t>(fnv1a64(name)));
}

std::vector<std::uint8_t> menu_theme(std::uint64_t seed) {
  // 72 beats a minute, 12 bars of four: exactly 40 s.
  constexpr std::size_t BEAT = AUDIO_RATE * 60 / 72;
  constexpr int BARS = 12;
  LoopBuffer buf(BEAT * 4 * BARS);
  const float beat_s = static_cast<float>(BEAT) / AUDIO_RATE;
  // A minor: Am F C G | Am F C G | F G Em Am.
  const int chords[BARS][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60},
                               {55, 60, 64}, {55, 59, 62}, {53, 57, 60}, {55, 59, 62}, {52, 55, 59}, {57, 60, 64}};
  Rng rng(seed, "menu_theme");
  for (int bar = 0; bar < BARS; ++bar) {
    std::size_t at = static_cast<std::size_t>(bar) * 4 * BEAT;
    const int* c = chords[bar];
    for (int k = 0; k < 3; ++k) {
      float f = midi_hz(static_cast<float>(c[k]));
      add_voice(buf, at, beat_s * 4 + 1.2f, -0.5f + 0.5f * static_cast<float>(k), 0.12f,
                [=](float t) { return pad_tone(f, t, 0.9f, beat_s * 4 + 1.2f); });
    }
    float root = midi_hz(static_cast<float>(c[0] - 12));
    add_voice(buf, at, 3.0f, 0.0f, 0.3f,
              [=](float t) { return std::sin(2 * PI_F * root * t) * env_ad(t, 0.01f, 1.2f); });
    // Arpeggio in eighths over the chord, an octave up.
    for (int e = 0; e < 8; ++e) {
      int note = c[(e * 2 + e / 4) % 3] + 12;
      float f = midi_hz(static_cast<float>(note));
      add_voice(buf, at + static_cast<std::size_t>(e) * BEAT / 2, 1.2f, e % 2 == 0 ? -0.35f : 0.35f, 0.1f,
                [=](float t) { return pluck_tone(f, t); });
    }
    // A few bell notes from the chord, two octaves up, on chosen beats.
    for (int b = 0; b < 4; ++b) {
      if (rng.unit() < 0.45f) continue;
      float f = midi_hz(static_cast<float>(c[rng.below(3)] + 12 + (rng.unit() < 0.5f ? 0 : 12)));
      add_voice(buf, at + static_cast<std::size_t>(b) * BEAT, 3.0f, rng.range(-0.6f, 0.6f), 0.1f,
                [=](float t) { return bell_tone(f, t); });
    }
  }
  loop_echo(buf, beat_s * 0.75f, beat_s, 0.35f, 0.35f);
  return finish(buf, "menu_theme_loop");
}

std::vector<std::uint8_t> town_ambience(std::uint64_t seed) {
  // 90 beats a minute, 16 bars of four: 42.67 s.
  constexpr std::size_t BEAT = AUDIO_RATE * 60 / 90;
  constexpr int BARS = 16;
  const std::size_t n = BEAT * 4 * BARS;
  LoopBuffer buf(n);
  const float beat_s = static_cast<float>(BEAT) / AUDIO_RATE;
  const float loop_s = static_cast<float>(n) / AUDIO_RATE;
  Rng rng(seed, "ambient_town");

  // Wind: low-passed noise swelling with a period that divides the loop.
  {
    Noise noise(seed, "wind");
    OnePole lp;
    // Run the filter once round the loop first so that its state at the
    // start equals its state at the end.
    for (std::size_t i = 0; i < n; ++i) lp.lowpass(noise.next(), 400.0f);
    Noise again(seed, "wind");
    for (std::size_t i = 0; i < n; ++i) {
      float t = static_cast<float>(i) / AUDIO_RATE;
      float swell = 0.55f + 0.45f * std::sin(2 * PI_F * 3.0f * t / loop_s);
      float v = lp.lowpass(again.next(), 300.0f + 250.0f * swell) * swell * 0.5f;
      buf.add(i, v, 0.3f * std::sin(2 * PI_F * 2.0f * t / loop_s));
    }
  }
  // A soft drone on D and A.
  for (int bar = 0; bar < BARS; bar += 2) {
    std::size_t at = static_cast<std::size_t>(bar) * 4 * BEAT;
    for (float note : {38.0f, 45.0f, 50.0f}) {
      float f = midi_hz(note);
      add_voice(buf, at, beat_s * 8 + 1.2f, 0.0f, 0.05f,
                [=](float t) { return pad_tone(f, t, 1.5f, beat_s * 8 + 1.2f); });
    }
  }
  // A lute-like tune in D mixolydian over D C G D.
  const int roots[4] = {62, 60, 55, 62};
  const int scale[7] = {0, 2, 4, 5, 7, 9, 10};
  for (int bar = 0; bar < BARS; ++bar) {
    std::size_t at = static_cast<std::size_t>(bar) * 4 * BEAT;
    int root = roots[bar % 4];
    for (int e = 0; e < 8; ++e) {
      if (e % 2 == 1 && rng.unit() < 0.5f) continue;
      int degree = (e == 0) ? 0 : rng.below(7);
      float f = midi_hz(static_cast<float>(root + scale[degree] + (bar >= 8 && e % 4 == 2 ? 12 : 0)));
      add_voice(buf, at + static_cast<std::size_t>(e) * BEAT / 2, 1.0f, -0.25f, 0.09f,
                [=](float t) { return pluck_tone(f, t); });
    }
    float bass = midi_hz(static_cast<float>(root - 24));
    add_voice(buf, at, 1.8f, 0.1f, 0.18f, [=](float t) { return pluck_tone(bass, t); });
  }
  // Birds: quick rising chirps at scattered times.
  for (int i = 0; i < 22; ++i) {
    std::size_t at = static_cast<std::size_t>(rng.range(0.0f, loop_s) * AUDIO_RATE);
    float f0 = rng.range(2200.0f, 3600.0f), pan = rng.range(-0.9f, 0.9f);
    int chirps = 2 + rng.below(3);
    for (int c = 0; c < chirps; ++c) {
      add_voice(buf, at + static_cast<std::size_t>(c) * 5000, 0.09f, pan, 0.05f, [=](float t) {
        float ph = f0 * t + 6000.0f * t * t;
        return std::sin(2 * PI_F * ph) * std::sin(PI_F * t / 0.09f);
      });
    }
  }
  // A far-off bell twice a loop.
  for (int bar : {0, 8})
    add_voice(buf, static_cast<std::size_t>(bar) * 4 * BEAT, 4.0f, 0.6f, 0.07f,
              [](float t) { return bell_tone(midi_hz(74.0f), t) + 0.5f * bell_tone(midi_hz(62.0f), t); });
  loop_echo(buf, beat_s * 0.5f, beat_s * 0.75f, 0.3f, 0.25f);
  return finish(buf, "ambient_town_loop");
}

}  // namespace

void generate_menu_music(Output& out) { out.write("audio/music/menu_theme_loop.ogg", menu_theme(out.seed)); }

void generate_town_music(Output& out) { out.write("audio/music/ambient_town_loop.ogg", town_ambience(out.seed)); }

}  // namespace tw::asset_gen
