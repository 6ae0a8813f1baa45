#pragma once
// Helpers of the application tests: start-up values and resources for a
// headless application over a tiny world, the game clock driven by the frame
// time, and a fake connection whose two channel ends the test holds.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../net/net_test_support.hpp"
#include "tw/client/app/client_app.hpp"
#include "tw/client/app/net_systems.hpp"
#include "tw/client/core/game_log.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/client/palette/palette.hpp"
#include "tw/engine/time/time.hpp"
#include "tw/testing/child_process.hpp"
#include "tw/world/loader.hpp"

namespace tw::client::apptest {

using namespace std::chrono_literals;

inline std::shared_ptr<const tw::world::World> load_tiny_world(const std::filesystem::path& folder) {
  nettest::write_tiny_world(folder);
  auto loaded = tw::world::load_world_without_spawns(folder);
  if (!loaded) {
    ADD_FAILURE() << tw::world::world_error_text(loaded.error());
    return nullptr;
  }
  return std::make_shared<const tw::world::World>(std::move(*loaded));
}

inline StartupValues test_values(std::shared_ptr<const tw::world::World> world) {
  StartupValues v;
  v.world = std::move(world);
  v.window_width = 640;
  v.window_height = 360;
  v.server = "127.0.0.1:4999";
  v.account = "ann";
  v.character = "Alda";
  return v;
}

// Resources that differ from every default, so a test sees that each one
// reached the application.
inline ClientResources test_resources() {
  ClientResources r;
  r.assets_folder = "test-assets";
  r.palette = default_palette();
  r.palette.day.sky = "#336699";
  r.ignore.names = {"grumpy"};
  r.hotbar.bars["alda"] = CharacterBar{};
  r.audio.sfx_volume = 0.5f;
  r.audio.sfx_muted = true;
  return r;
}

// A headless client application on manual time; the movement step advances
// the game clock by each frame's time.
inline void assemble_headless(engine::App& app, StartupValues values, ClientResources resources,
                              engine::Time::Duration step) {
  assemble_client_app(app, std::move(values), std::move(resources), AppSetup{true});
  app.insert_resource(engine::TimeUpdateStrategy::manual(step));
}

// A connection without a socket: the test plays the network threads.
struct FakeLink {
  ChannelSender<NetEvent> to_game;
  ChannelReceiver<protocol::C2S> from_game;
};
inline FakeLink install_fake_link(ServerConnection& connection) {
  auto [out_tx, out_rx] = make_channel<protocol::C2S>();
  auto [in_tx, in_rx] = make_channel<NetEvent>();
  install_server_link(connection, ServerLink{nullptr, std::move(out_tx), std::move(in_rx)});
  return FakeLink{std::move(in_tx), std::move(out_rx)};
}

// Publishes this process's diagnostic log in `folder` (once per process).
inline void publish_test_log(const std::filesystem::path& folder, std::optional<std::string> secret = std::nullopt) {
  LogFile file;
  file.path = folder / std::string(LOG_FILE_NAME);
  auto handle = AppendFile::open(file.path, true);
  ASSERT_TRUE(handle.has_value());
  file.handle = std::move(*handle);
  ASSERT_TRUE(publish_game_log(
      std::make_unique<GameLog>(folder, "test", std::move(secret), std::chrono::steady_clock::now(), std::move(file))));
}

// A child process with exactly the given environment (plus PATH and HOME),
// its output in files of `cwd`, waited for with a time limit and killed when
// the object goes.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const std::map<std::string, std::string>& env, const std::filesystem::path& cwd)
      : out_file_(cwd / ".child-stdout"),
        err_file_(cwd / ".child-stderr"),
        child_(program, args, tw::testing::child_environment(env, {"PATH", "HOME"}), cwd, out_file_, err_file_) {}

  int pid() const { return child_.pid(); }
  // How the child ended, once it has within `limit`; none while it runs.
  std::optional<tw::testing::ExitStatus> wait_for(std::chrono::milliseconds limit) { return child_.wait_for(limit); }
  void kill_now() { child_.kill_now(); }
  std::string out() const { return test::read_all(out_file_); }
  std::string err() const { return test::read_all(err_file_); }

 private:
  std::filesystem::path out_file_;
  std::filesystem::path err_file_;
  tw::testing::ChildProcess child_;
};

// The client program this build made, when the build names it.
#ifdef TW_CLIENT_EXE
inline constexpr const char* CLIENT_EXE = TW_CLIENT_EXE;
#else
inline constexpr const char* CLIENT_EXE = nullptr;
#endif

// The environment of a client run in `dir`: its own data and settings
// folders, the off-screen window and no sound device.
inline std::map<std::string, std::string> client_env(const std::filesystem::path& dir) {
  return {{"TW_DATA_DIR", (dir / "data").string()},
          {"TW_CONFIG_DIR", (dir / "config").string()},
          {"SDL_VIDEODRIVER", "offscreen"},
          {"SDL_AUDIODRIVER", "dummy"},
          {"ASAN_OPTIONS", "detect_leaks=0"}};
}

// Waits until the file holds `text` or the time is up.
inline bool file_shows(const std::filesystem::path& file, std::string_view text, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (test::read_all(file).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

// Runs one test of this program in a child process and gives its exit
// status, or none when it did not end within `limit` (it is then killed).
inline std::optional<tw::testing::ExitStatus> run_self_bounded(const std::string& test_name,
                                                               std::map<std::string, std::string> env,
                                                               const std::filesystem::path& cwd,
                                                               std::chrono::milliseconds limit,
                                                               std::string* output = nullptr) {
  const std::string self = tw::testing::self_program().string();
  if (const char* asan = std::getenv("ASAN_OPTIONS"); asan && env.count("ASAN_OPTIONS") == 0)
    env["ASAN_OPTIONS"] = asan;
  ChildProcess child(self, {"--gtest_filter=" + test_name}, env, cwd);
  auto status = child.wait_for(limit);
  child.kill_now();
  if (output) *output = child.out() + child.err();
  return status;
}

// Lines of the log that carry `tag`.
inline std::vector<std::string> lines_with_tag(const std::string& log, std::string_view tag) {
  std::vector<std::string> out;
  for (const auto& line : test::split_lines(log)) {
    auto parts = parse_log_line(line);
    if (parts && parts->tag == tag) out.push_back(parts->rest);
  }
  return out;
}

}  // namespace tw::client::apptest
