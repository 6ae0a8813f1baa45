// The schedule of the real client application, run headless: every system
// the client registers has its place, the schedules sort without a cycle,
// and what the message handlers record in a frame is carried out later in
// the same frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app_test_support.hpp"
#include "tw/client/app/queue_systems.hpp"
#include "tw/client/actors/effects.hpp"
#include "tw/client/actors/sound.hpp"
#include "tw/client/core/ignore_list.hpp"

namespace tw::client {
namespace {

using namespace apptest;
namespace s2c = protocol::s2c;
namespace c2s = protocol::c2s;

void print_order(const char* label, const std::vector<std::string>& order) {
  std::cout << label << " (" << order.size() << "):";
  for (const auto& n : order) std::cout << ' ' << n;
  std::cout << '\n';
}

// System names carry their namespace; the places below are named by the bare function.
std::vector<std::string> bare(std::vector<std::string> names) {
  for (auto& n : names) {
    auto cut = n.rfind("::");
    if (cut != std::string::npos) n.erase(0, cut + 2);
  }
  return names;
}

void expect_before(const std::vector<std::string>& order,
                   const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::map<std::string, std::size_t> pos;
  for (std::size_t i = 0; i < order.size(); ++i) pos[order[i]] = i;
  for (const auto& [a, b] : pairs) {
    ASSERT_TRUE(pos.count(a) && pos.count(b)) << a << " / " << b;
    EXPECT_LT(pos[a], pos[b]) << a << " must run before " << b;
  }
}

class ClientSchedule : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = load_tiny_world(dir_ / "world");
    ASSERT_NE(world_, nullptr);
  }
  test::TempDir dir_;
  std::shared_ptr<const tw::world::World> world_;
};

TEST_F(ClientSchedule, TheApplicationsScheduleSortsAndRunsHeadless) {
  engine::App app;
  assemble_client_app(app, test_values(world_), test_resources(), AppSetup{true});
  const auto startup = bare(app.system_order(engine::Startup));
  const auto update = bare(app.system_order(engine::Update));
  const auto last = bare(app.system_order(engine::Last));
  print_order("Startup", startup);
  print_order("Update", update);
  print_order("Last", last);

  // Every subsystem's systems are in the schedule.
  const std::set<std::string> have(update.begin(), update.end());
  for (const std::string& name : std::set<std::string>{"net_pump", "net_keepalive", "exit_on_close_request", "retire_ignore_file",
                                   "play_sfx", "update_effects", "update_veil_walls", "generate_mipmaps",
                                   "follow_camera_sky", "animate_water_uv", "sync_actor_visuals",
                                   "build_animation_graphs", "attach_gear", "apply_model_tints",
                                   "play_actor_animations", "update_plates", "update_target_rings",
                                   "flash_hit_actors", "fade_effects", "play_music", "update_scrollbars",
                                   "update_chat_jump", "update_widget_variants", "drag_windows",
                                   "animate_window_fade", "apply_typography"}) {
    EXPECT_TRUE(have.count(name)) << name;
  }
  ASSERT_FALSE(update.empty());
  EXPECT_EQ(update.front(), "net_pump");
  expect_before(update, {{"net_pump", "net_keepalive"},
                         {"net_pump", "exit_on_close_request"},
                         {"net_pump", "retire_ignore_file"},
                         {"net_pump", "play_sfx"},
                         {"net_pump", "update_effects"}});
  // The engine's own end-of-frame steps share the last schedule.
  EXPECT_EQ(std::count(last.begin(), last.end(), "log_stage"), 1);
  EXPECT_EQ(startup, (std::vector<std::string>{"load_model_catalog", "build_world_scenery", "setup_actor_assets",
                                               "load_music", "load_sfx"}));
  EXPECT_FALSE(app.update().has_value());
}

// What the handlers left in the game state just after the pump.
struct AfterPump {
  std::size_t sfx = 0;
  std::size_t effects = 0;
  bool file_work = false;
};
void look_after_pump(engine::Res<GameState> gs, engine::ResMut<AfterPump> seen) {
  seen.write().sfx = gs->sfx_queue.size();
  seen.write().effects = gs->effect_queue.size();
  seen.write().file_work = gs->ignore_file_to_retire.has_value();
}

TEST_F(ClientSchedule, WhatTheHandlersRecordIsCarriedOutInTheSameFrame) {
  test::write_all(dir_ / "config" / "ignore.txt", "bob\n");
  ClientResources resources = test_resources();
  resources.ignore = load_ignore_list(dir_ / "config");

  engine::App app;
  assemble_headless(app, test_values(world_), std::move(resources), 16ms);
  app.insert_resource(AfterPump{});
  app.add_systems(engine::Update, engine::sys<look_after_pump>
                                      .after(engine::sys<app::net_pump>)
                                      .before(engine::sys<app::retire_ignore_file>)
                                      .before(engine::sys<play_sfx>)
                                      .before(engine::sys<update_effects>));
  FakeLink link = install_fake_link(*app.world().get_resource_unmarked<ServerConnection>());
  app.update();

  constexpr EntityId OWN{1};
  link.to_game.send(protocol::S2C{s2c::Welcome{OWN, 1, {}, P2{1.0f, 2.0f}, false}});
  link.to_game.send(protocol::S2C{s2c::LevelUp{OWN, 2}});
  app.update();

  const AfterPump& seen = *app.world().get_resource<AfterPump>();
  EXPECT_EQ(seen.sfx, 1u);
  EXPECT_EQ(seen.effects, 1u);
  EXPECT_TRUE(seen.file_work);
  const GameState& gs = *app.world().get_resource<GameState>();
  EXPECT_TRUE(gs.sfx_queue.empty());
  EXPECT_TRUE(gs.effect_queue.empty());
  EXPECT_FALSE(gs.ignore_file_to_retire.has_value());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "config" / "ignore.txt"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "config" / "ignore.txt.imported"));
  std::optional<protocol::C2S> sent;
  ASSERT_EQ(link.from_game.try_receive(sent), TryReceive::Value);
  EXPECT_EQ(*sent, protocol::C2S{c2s::Dev{"ignoreimport bob"}});
}

}  // namespace
}  // namespace tw::client
