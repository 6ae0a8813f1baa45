// The inventory and an NPC's shop in the real client program, in an X
// window of its own, against the test server with its shop script, driven
// by real X key and mouse events: open the inventory with I, drag a sword
// onto the weapon slot to wear it, hover it for its tooltip, talk to the
// grocer and buy from its list. Screenshots of the X screen go to the build
// folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_test_support.hpp"
#include "x_session.hpp"

namespace tw::client {
namespace {

using namespace apptest;

#ifdef TW_E2E_OUTPUT_DIR
constexpr const char* SHOTS = TW_E2E_OUTPUT_DIR;
#else
constexpr const char* SHOTS = "test-output";
#endif

// Where things stand in the 1280 × 720 client window: the inventory window
// takes its first place at the right edge; the grocer stands 4 m north of
// the hero, whose own pick sphere covers the lower part of the grocer.
constexpr int SWORD_X = 947, SWORD_Y = 420;    // second backpack cell
constexpr int WEAPON_X = 887, WEAPON_Y = 282;  // worn weapon cell
constexpr int GROCER_X = 638, GROCER_Y = 225;  // the grocer's head
constexpr int BUY_X = 1117, BUY_Y = 153;       // "Buy" of the first grocer line

class InventoryE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CLIENT_EXE == nullptr || SERVER_EXE == nullptr) GTEST_SKIP() << "this build names no client or server";
    if (program_on_path("xdotool").empty() || program_on_path("xwd").empty()) GTEST_SKIP() << "no xdotool or xwd";
    // The sample world (tests run in the source folder): the hero enters in
    // the town square, a safe place.
    world_ = fs::absolute("world");
    ASSERT_TRUE(fs::exists(world_ / "world.ron")) << world_;
    x_ = start_x_server(dir_.path());
    if (!x_) GTEST_SKIP() << "no X server (Xvfb) could be started";
  }

  bool in_out(std::string_view text, std::chrono::milliseconds limit) {
    return wait_until([&] { return client_->out().find(text) != std::string::npos; }, limit);
  }
  void xdo_ok(std::vector<std::string> args) { EXPECT_TRUE(xdo(x_->display, dir_ / "xdo", std::move(args))); }
  void move(int x, int y) { xdo_ok({"mousemove", "--window", window_, std::to_string(x), std::to_string(y)}); }
  void pause(std::chrono::milliseconds t) { std::this_thread::sleep_for(t); }

  // The client's window from the X screen, as a PNG under the build folder.
  void shoot(const std::string& name) {
    const fs::path xwd = dir_ / (name + ".xwd");
    ChildProcess p(program_on_path("xwd"), {"-root", "-silent", "-out", xwd.string()}, {{"DISPLAY", x_->display}},
                   dir_.path());
    ASSERT_TRUE(p.wait_for(20s).has_value());
    fs::create_directories(SHOTS);
    const fs::path png = fs::path(SHOTS) / ("inventory_e2e_" + name + ".png");
    // The window stands centred on the 1920 × 1080 screen.
    EXPECT_TRUE(xwd_to_png(xwd, png, PixelRect{320, 180, 1280, 720})) << png;
  }

  test::TempDir dir_;
  fs::path world_;
  std::optional<XServer> x_;
  std::unique_ptr<ChildProcess> client_;
  std::string window_;
};

TEST_F(InventoryE2e, WearsASwordByDraggingItAndBuysFromTheGrocer) {
  Server server = start_server(dir_.path(), world_, {"Alda"}, {"--shop", "on"});
  ASSERT_FALSE(server.address.empty()) << server.process->err();
  fs::create_directories(dir_ / "client");
  client_ = std::make_unique<ChildProcess>(
      CLIENT_EXE,
      std::vector<std::string>{"--world", world_.string(), "--assets", ASSETS, "--size", "1280x720",
                               "--server", server.address, "--account", "ann", "--character", "Alda"},
      std::map<std::string, std::string>{{"DISPLAY", x_->display},
                                         {"TW_DATA_DIR", (dir_ / "data").string()},
                                         {"TW_CONFIG_DIR", (dir_ / "config").string()},
                                         {"TW_PASSWORD", "Quill-7731-hush"},
                                         {"TW_INPUT_TRACE", "1"},
                                         {"SDL_AUDIODRIVER", "dummy"},
                                         {"ASAN_OPTIONS", "detect_leaks=0"}},
      dir_ / "client");
  ASSERT_TRUE(in_out("window_phase World", 60s)) << client_->out() << client_->err();
  {
    ChildProcess search(program_on_path("xdotool"), {"search", "--sync", "--onlyvisible", "--name", "Tarnwick"},
                        {{"DISPLAY", x_->display}}, dir_.path());
    ASSERT_TRUE(search.wait_for(15s).has_value());
    window_ = search.out().substr(0, search.out().find('\n'));
  }
  ASSERT_FALSE(window_.empty());
  xdo_ok({"windowfocus", "--sync", window_});
  pause(500ms);

  // I opens the inventory.
  xdo_ok({"key", "i"});
  ASSERT_TRUE(in_out("window Some(\"Inventory\")", 10s)) << client_->out();
  pause(1s);

  // Hovering the sword shows its tooltip; the picture keeps it.
  move(SWORD_X, SWORD_Y);
  pause(300ms);
  move(SWORD_X + 1, SWORD_Y + 1);
  pause(1200ms);
  shoot("tooltip");

  // Drag it onto the weapon slot with the button held: Equip goes out, and
  // the server's new inventory shows it worn.
  xdo_ok({"mousedown", "1"});
  pause(200ms);
  move((SWORD_X + WEAPON_X) / 2, (SWORD_Y + WEAPON_Y) / 2);
  pause(200ms);
  move(WEAPON_X, WEAPON_Y);
  pause(300ms);
  xdo_ok({"mouseup", "1"});
  ASSERT_TRUE(in_out("send Equip { item: 2 }", 10s)) << client_->out();
  pause(1s);
  shoot("inventory_worn");

  // Close it, click the grocer: the hero talks to it and its dialog opens.
  xdo_ok({"key", "Escape"});
  pause(500ms);
  move(GROCER_X, GROCER_Y);
  pause(300ms);
  xdo_ok({"click", "1"});
  ASSERT_TRUE(in_out("send Talk { npc: EntityId(500) }", 10s)) << client_->out();
  ASSERT_TRUE(in_out("window Some(\"Npc { npc: EntityId(500)", 10s)) << client_->out();
  pause(1s);
  shoot("grocer");

  // Its shop: buying one potion from the list.
  move(BUY_X, BUY_Y);
  pause(300ms);
  xdo_ok({"click", "1"});
  ASSERT_TRUE(in_out("send Buy { npc: EntityId(500), def: \"healing_potion\", count: 1 }", 10s)) << client_->out();
  client_->kill_now();
  EXPECT_EQ(client_->out().find("send Unequip"), std::string::npos) << client_->out();
}

}  // namespace
}  // namespace tw::client
