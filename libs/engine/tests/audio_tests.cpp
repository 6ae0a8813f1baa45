// The audio plugin without a device: clips load and are checked, players are
// accepted, once-played entities go away, loops stay, and a clip that does
// not decode is reported once.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tw/engine/app/app.hpp"
#include "tw/engine/asset_server/asset_server.hpp"
#include "tw/engine/audio/audio.hpp"
#include "tw/engine/ecs/world.hpp"
#include "tw/engine/log/log.hpp"

namespace tw::engine {
namespace {

// The process id in the name keeps test processes that run at the same time apart. Tests within
// one process share the path one after the other, since TearDown removes the folder and the next
// fixture creates it again.
std::filesystem::path temp_root() {
  auto p = std::filesystem::temp_directory_path() / ("tw_audio_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(p / "audio");
  return p;
}

// Gives each test an app with the audio plugin on a fresh folder, and collects the errors logged
// meanwhile. The log layer captures this fixture, so TearDown has to remove it before the fixture
// is destroyed.
struct AudioTest : ::testing::Test {
  std::filesystem::path root = temp_root();
  App app;
  std::vector<std::string> errors;
  tw::log::LayerId layer{};

  void SetUp() override {
    // Added ahead of the plugin, so errors logged while the plugin is being set up are collected
    // too.
    layer = tw::log::add_layer([this](const tw::log::Event& e) {
      if (e.level == tw::log::Level::Error) errors.push_back(tw::log::format_event(e));
    });
    app.add_plugins(AudioPlugin{root, true});
  }
  // Runs frames until the clip's load has ended (bounded: a hang fails the test).
  LoadState settle(Handle<AudioClip> clip) {
    const AssetServer& server = *app.world().get_resource<AssetServer>();
    // Sleeps for at least 1 ms per round, so a stuck load is given up after 2000 rounds, about two
    // seconds or more. The state returned is then still Loading, which fails the caller's
    // comparison.
    for (int i = 0; i < 2000 && server.load_state(clip) == LoadState::Loading; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      app.update();
    }
    return server.load_state(clip);
  }
  void TearDown() override {
    tw::log::remove_layer(layer);
    std::filesystem::remove_all(root);
  }
};

TEST_F(AudioTest, SilentBackendAcceptsEveryCallAndEndsOnceClips) {
  ASSERT_TRUE(app.world().get_resource<AudioOutput>()->silent);
  Handle<AudioClip> missing = load_audio_clip(app.world(), "audio/missing.ogg");
  EXPECT_EQ(load_audio_clip(app.world(), "audio/missing.ogg"), missing) << "one handle per path";
  EXPECT_EQ(settle(missing), LoadState::Failed);
  EXPECT_EQ(app.world().get_resource<Assets<AudioClip>>()->get(missing), nullptr);

  // Both players use the clip that failed to load. The first frame counts both as active; the
  // second removes the once player, while the loop stays until it is despawned.
  Entity once = app.world().spawn(AudioPlayer{missing, PlaybackSettings::once(0.5f)});
  Entity loop = app.world().spawn(AudioPlayer{missing, PlaybackSettings::loop(0.35f)});
  app.update();
  EXPECT_TRUE(app.world().is_alive(once));
  EXPECT_EQ(active_audio_players(app.world()), 2u);
  app.update();
  EXPECT_FALSE(app.world().is_alive(once)) << "a once-clip that plays nothing is removed on the next frame";
  EXPECT_TRUE(app.world().is_alive(loop));
  app.world().despawn(loop);
  app.update();
  EXPECT_EQ(active_audio_players(app.world()), 0u);
}

// Three load calls must leave two errors, because the second request for broken.ogg adds none. The
// refused path is expected first although it was requested last.
TEST_F(AudioTest, BrokenClipIsLoggedOnceAndRefusedPathsNamed) {
  std::ofstream(root / "audio" / "broken.ogg", std::ios::binary) << "OggS this is not vorbis";
  Handle<AudioClip> broken = load_audio_clip(app.world(), "audio/broken.ogg");
  load_audio_clip(app.world(), "audio/broken.ogg");
  Handle<AudioClip> outside = load_audio_clip(app.world(), "../outside.ogg");
  EXPECT_EQ(settle(broken), LoadState::Failed);
  EXPECT_EQ(settle(outside), LoadState::Failed);
  // An ASSERT, since the lines below index both entries.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("../outside.ogg"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("audio/broken.ogg"), std::string::npos) << errors[1];
}

// The -1 shows that a failed probe leaves the caller's duration untouched, for empty input as well
// as for a wrong signature.
TEST(AudioProbe, RejectsBytesThatAreNotVorbis) {
  float secs = -1.0f;
  EXPECT_FALSE(probe_ogg_vorbis({}, &secs));
  EXPECT_FALSE(probe_ogg_vorbis({'R', 'I', 'F', 'F', 0, 0, 0, 0}, &secs));
  EXPECT_EQ(secs, -1.0f);
}

// The fade time is given in seconds and returned in milliseconds, so 0.5 becomes 500. It is 0 for
// a once clip, for a loop without a fade and for unusable times.
TEST(AudioFade, OnlyLoopsWithAFadeTimeFade) {
  EXPECT_EQ(fade_milliseconds(PlaybackSettings::loop(0.5f)), 0) << "a loop starts and stops at once";
  EXPECT_EQ(fade_milliseconds(PlaybackSettings::loop(0.5f).with_fade(0.5f)), 500);
  EXPECT_EQ(fade_milliseconds(PlaybackSettings::once(0.5f).with_fade(0.5f)), 0);
  EXPECT_EQ(fade_milliseconds(PlaybackSettings::loop(0.5f).with_fade(-1.0f)), 0);
  // NaN compares false with every number, so a plain test for "zero or less" would let it through.
  EXPECT_EQ(fade_milliseconds(PlaybackSettings::loop(0.5f).with_fade(NAN)), 0);
}

}  // namespace
}  // namespace tw::engine
