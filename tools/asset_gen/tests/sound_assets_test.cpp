/*
 * Decodes the listed sound files with libvorbisfile and checks the raw samples: effects must be
 * mono, short and loud enough, music must be stereo, 30 to 60 seconds long and loop smoothly. Both
 * tests go through decode and must see its ok flag before they touch the samples, because a failed
 * decode can leave them empty or cut short.
 */
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <vector>

#include "asset_tables.hpp"
#include "test_paths.hpp"

namespace tw::asset_gen::test {
namespace {

struct Decoded {
  bool ok = false;
  int channels = 0;
  long rate = 0;
  std::vector<std::vector<float>> samples;  // per channel
  // A failed open leaves samples empty, so the zero rate is not divided by.
  double seconds() const {
    return samples.empty() ? 0.0 : static_cast<double>(samples[0].size()) / static_cast<double>(rate);
  }
};

Decoded decode(const std::string& rel) {
  Decoded d;
  OggVorbis_File vf;
  std::string path = (assets_dir() / rel).string();
  if (ov_fopen(path.c_str(), &vf) != 0) return d;
  vorbis_info* vi = ov_info(&vf, -1);
  d.channels = vi->channels;
  d.rate = vi->rate;
  d.samples.resize(static_cast<std::size_t>(d.channels));
  int section = 0;
  for (;;) {
    float** pcm = nullptr;
    // One call yields at most 4096 samples per channel; zero marks the end and a negative value an
    // error, which leaves ok false beside the samples read so far.
    long n = ov_read_float(&vf, &pcm, 4096, &section);
    if (n < 0) {
      ov_clear(&vf);
      return d;
    }
    if (n == 0) break;
    for (int c = 0; c < d.channels; ++c)
      d.samples[static_cast<std::size_t>(c)].insert(d.samples[static_cast<std::size_t>(c)].end(), pcm[c], pcm[c] + n);
  }
  ov_clear(&vf);
  d.ok = true;
  return d;
}

float rms(const std::vector<float>& s, std::size_t from, std::size_t count) {
  double sum = 0;
  for (std::size_t i = from; i < from + count; ++i) sum += static_cast<double>(s[i]) * s[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(count)));
}

TEST(SoundEffects, EveryClipDecodesToAShortAudibleSound) {
  for (const std::string& path : sound_effect_files()) {
    SCOPED_TRACE(path);
    Decoded d = decode(path);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.channels, 1);
    EXPECT_GT(d.seconds(), 0.03);
    EXPECT_LT(d.seconds(), 2.0);
    float peak = 0;
    for (float v : d.samples[0]) peak = std::fmax(peak, std::fabs(v));
    EXPECT_GT(peak, 0.3f);
    EXPECT_LE(peak, 1.0f);
  }
}

TEST(Music, TracksAreStereoLoopsOfThirtyToSixtySecondsWithoutASeam) {
  for (const std::string& path : music_files()) {
    SCOPED_TRACE(path);
    Decoded d = decode(path);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.channels, 2);
    EXPECT_GE(d.seconds(), 30.0);
    EXPECT_LE(d.seconds(), 60.0);
    // A loop rendered with wrapping has sound right at its start (the tails
    // of the last bar) and no jump between its last and first samples.
    for (const auto& ch : d.samples) {
      // A window of a twentieth of a second, 2205 samples at 44100 Hz.
      std::size_t n = ch.size(), w = static_cast<std::size_t>(d.rate / 20);
      float whole = rms(ch, 0, n), head = rms(ch, 0, w), tail = rms(ch, n - w, w);
      EXPECT_GT(head, 0.25f * whole);
      EXPECT_GT(tail, 0.25f * whole);
      // The last sample plays right before the first when the track repeats, so a large step here
      // would be heard as a click.
      float step = std::fabs(ch.front() - ch.back());
      EXPECT_LT(step, 0.1f);
    }
  }
}

}  // namespace
}  // namespace tw::asset_gen::test
