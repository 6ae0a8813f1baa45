// Small synthesis kit for the sound effects and music: oscillators, noise,
// envelopes, one-pole and state-variable filters, and a stereo loop buffer
// whose writes wrap around its end, so that anything rendered into it loops
// without a seam.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "rng.hpp"
#include "vecmath.hpp"

namespace tw::asset_gen {

constexpr int AUDIO_RATE = 44100;

inline float tri_wave(float phase) {  // phase in cycles
  float p = phase - std::floor(phase);
  return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
}
inline float saw_wave(float phase) { return 2.0f * (phase - std::floor(phase)) - 1.0f; }
inline float square_wave(float phase) { return phase - std::floor(phase) < 0.5f ? 1.0f : -1.0f; }

inline float midi_hz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// Attack-decay envelope: linear rise over `attack` s, then exponential decay
// with time constant `decay` s.
inline float env_ad(float t, float attack, float decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

struct OnePole {
  float z = 0;
  float lowpass(float x, float cutoff_hz) {
    float a = 1.0f - std::exp(-2.0f * PI_F * cutoff_hz / static_cast<float>(AUDIO_RATE));
    z += a * (x - z);
    return z;
  }
};

// Chamberlin state-variable filter (band-pass output).
struct Svf {
  float low = 0, band = 0;
  float bandpass(float x, float cutoff_hz, float q) {
    float f = 2.0f * std::sin(PI_F * std::fmin(cutoff_hz, 8000.0f) / static_cast<float>(AUDIO_RATE));
    low += f * band;
    float high = x - low - band / q;
    band += f * high;
    return band;
  }
};

// Deterministic white noise.
struct Noise {
  Rng rng;
  explicit Noise(std::uint64_t seed, const char* name) : rng(seed, name) {}
  float next() { return rng.unit() * 2.0f - 1.0f; }
};

struct LoopBuffer {
  std::vector<float> l, r;
  explicit LoopBuffer(std::size_t frames) : l(frames, 0.0f), r(frames, 0.0f) {}
  std::size_t size() const { return l.size(); }
  // Adds a mono sample at frame index i (wrapped), panned (-1 left .. 1 right).
  void add(std::size_t i, float v, float pan) {
    std::size_t k = i % l.size();
    float gl = std::sqrt(0.5f * (1.0f - pan)), gr = std::sqrt(0.5f * (1.0f + pan));
    l[k] += v * gl;
    r[k] += v * gr;
  }
};

// Scales the loudest sample to `peak`.
inline void normalise(std::vector<std::vector<float>>& chans, float peak) {
  float m = 1e-9f;
  for (const auto& c : chans)
    for (float v : c) m = std::fmax(m, std::fabs(v));
  for (auto& c : chans)
    for (float& v : c) v *= peak / m;
}

}  // namespace tw::asset_gen
