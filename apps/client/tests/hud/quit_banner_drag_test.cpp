// The quit flow (confirmation texts, close requests, the one-second
// fallback), the region-entry banner and carrying entries to the hotbar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../app/app_test_support.hpp"
#include "hud_fixture.hpp"
#include "tw/client/control/hotbar_activation.hpp"
#include "tw/client/hud/hotbar_drag.hpp"
#include "tw/client/hud/hud_windows.hpp"
#include "tw/client/hud/menu_windows.hpp"
#include "tw/client/hud/quit_flow.hpp"
#include "tw/client/hud/region_banner.hpp"
#include "tw/client/ui/windows/row_builders.hpp"

namespace tw::client::hud {
namespace {

namespace c2s = protocol::c2s;
namespace eui = engine::ui;
using engine::sys;

// The body's texts and the WindowSpec of a window built by a body builder.
struct BuiltWindow {
  // The builder writes its title and footer straight into this spec, so both can be read without
  // looking at any entity.
  ui::WindowSpec spec;
  // Holds the joined string of each text entity below the window's root.
  std::vector<std::string> texts;
};
// Runs a body builder the way a window would, without the window framework: the body spawns its
// rows under a fresh root through a WindowBuilder, then the finished tree is read back as plain
// strings.
template <class F>
BuiltWindow build_body(engine::World& world, F&& body) {
  // The root is not despawned afterwards, so one world may collect several trees. Reading only the
  // descendants of this root keeps the texts of earlier calls out of the result.
  const engine::Entity root = world.spawn(eui::Node{});
  engine::CommandQueue queue;
  engine::Commands commands(&world, &queue);
  BuiltWindow out;
  ui::SkinTextures skin{ui::ImageRef{1}, ui::ImageRef{2}, ui::ImageRef{3}, ui::ImageRef{4}, ui::ImageRef{5}};
  const ui::UiImages images = ui::test::full_registry();
  commands.entity(root).with_children([&](engine::ChildSpawner& s) {
    ui::WindowBuilder b{s, skin, images, out.spec};
    body(b);
  });
  // The spawns are only queued until this point. Collecting texts before the queue is applied
  // would find no children.
  queue.apply(world);
  for (engine::Entity e : ui::descendants(world, root)) {
    if (const auto* t = world.get<eui::Text>(e)) out.texts.push_back(t->joined());
  }
  return out;
}

// Keeps the footer's order, so a comparison also checks which button comes first.
std::vector<std::string> footer_labels(const ui::WindowSpec& spec) {
  std::vector<std::string> out;
  for (const ui::FooterButton& f : spec.footer) out.push_back(f.label);
  return out;
}

// Matches a whole text, not a part of one: "Quit" would not be found in "Quit the game?".
bool has_text(const BuiltWindow& w, const std::string& text) {
  return std::find(w.texts.begin(), w.texts.end(), text) != w.texts.end();
}

TEST(QuitFlow, MenuAndConfirmationTextsByWhereTheHeroStands) {
  engine::World world;
  const BuiltWindow menu = build_body(world, [](ui::WindowBuilder& b) { ui::build_menu_window(b); });
  EXPECT_EQ(menu.spec.title, std::string("Menu"));
  for (const char* label : {"Resume", "Esc", "Help", "F1", "Friends", "L", "Log out", "QUIT GAME"}) {
    EXPECT_TRUE(has_text(menu, label)) << label;
  }

  GameState gs;
  gs.phase = GamePhase::World;
  gs.own_id = EntityId{1};
  // The hero's karma is read from the entry under own_id, so the entry must exist before the
  // dialog is built.
  gs.entities[EntityId{1}] = new_entity_entry(EntityInfo{EntityId{1}});
  gs.own_stats.safe = true;
  BuiltWindow w = build_body(world, [&](ui::WindowBuilder& b) { ui::build_leave_dialog(b, gs, LeaveKind::Quit); });
  EXPECT_EQ(w.spec.title, std::string("Quit the game?"));
  EXPECT_TRUE(has_text(w, "You are in town: your character leaves the world now."));
  EXPECT_EQ(footer_labels(w.spec), (std::vector<std::string>{"Stay (Enter)", "Quit"}));
  // Index 1 is the leaving button, as Stay comes first. Its action carries the same LeaveKind the
  // dialog was built with.
  EXPECT_EQ(w.spec.footer[1].action, ui::UiAction{ui::action::LeaveNow{LeaveKind::Quit}});
  w = build_body(world, [&](ui::WindowBuilder& b) { ui::build_leave_dialog(b, gs, LeaveKind::Logout); });
  EXPECT_EQ(w.spec.title, std::string("Log out?"));
  EXPECT_EQ(footer_labels(w.spec), (std::vector<std::string>{"Stay (Enter)", "Log out"}));

  // A Red hero sees the field form even in town.
  gs.entities[EntityId{1}].state.karma = protocol::Karma::Red;
  // own_stats.safe is still true here, so karma alone switches the dialog to the field form.
  w = build_body(world, [&](ui::WindowBuilder& b) { ui::build_leave_dialog(b, gs, LeaveKind::Quit); });
  EXPECT_EQ(w.spec.title, std::string("Leave the field?"));
  EXPECT_TRUE(has_text(w, "Reds never escape while asleep."));
  EXPECT_EQ(footer_labels(w.spec), (std::vector<std::string>{"Stay (Enter)", "Quit anyway"}));

  // With a White hero it is now the cleared safe flag that selects the field form.
  gs.entities[EntityId{1}].state.karma = protocol::Karma::White;
  gs.own_stats.safe = false;
  EXPECT_EQ(leave_field_lines(gs, 0),
            std::vector<std::string_view>{"Your body sleeps here until you return or something kills it."});
  // Only the first 30 characters are compared, up to the "A" that opens the second sentence. The
  // rest of the wording may change without breaking this test.
  EXPECT_EQ(leave_field_lines(gs, 2).front().substr(0, 30), "Your body stays here asleep. A");
  // Death takes precedence: the same argument 2 now yields the shrine line alone, with no word of
  // a sleeping body.
  gs.own_stats.dead = true;
  EXPECT_EQ(leave_field_lines(gs, 2),
            std::vector<std::string_view>{"You will wake at the shrine; your pack stays where you fell."});
  // A hit 9 s ago warns; one 10 s ago does not.
  gs.clock = 100.0;
  // With the clock at 100, the hits lie at 91 and 90, on either side of the limit. The "anyway"
  // label appears in both cases, so it comes from the field form and not from the combat warning.
  for (auto [ago, warns] : std::vector<std::pair<double, bool>>{{9.0, true}, {10.0, false}}) {
    gs.combat_at = gs.clock - ago;
    w = build_body(world, [&](ui::WindowBuilder& b) { ui::build_leave_dialog(b, gs, LeaveKind::Logout); });
    EXPECT_EQ(has_text(w, "! You are in combat."), warns) << ago;
    EXPECT_EQ(footer_labels(w.spec).back(), "Log out anyway");
  }
}

// Runs the two quit systems in a headless app, with a fake link in place of the network so that
// the tests can read what the client sends.
class QuitApp : public ::testing::Test, public test::HudWorld {
 protected:
  void SetUp() override {
    app.add_event<engine::WindowCloseRequested>();
    world().insert_resource(ServerConnection{});
    link = apptest::install_fake_link(*world().get_resource_unmarked<ServerConnection>());
    // The chain fixes the order within a frame: a close request is handled first, and the wait for
    // the answer is checked after it in the same update.
    app.add_systems(engine::Update, engine::chain(sys<handle_close_request>, sys<await_logout_answer>));
  }
  // Moves the game clock by hand, so the deadline depends on the number of steps and not on real
  // time. A value is returned only when the app has ended.
  std::optional<engine::AppExit> step() {
    gs().clock += 0.25;
    return app.update();
  }
  // Drains the link: each call returns only what was sent since the previous call, which is how
  // the tests tell one Logout from two.
  std::vector<C2S> sent() {
    std::vector<C2S> out;
    std::optional<C2S> m;
    while (link.from_game.try_receive(m) == TryReceive::Value) out.push_back(*m);
    return out;
  }
  apptest::FakeLink link;
};

TEST_F(QuitApp, CloseRequestsAskThenQuitAndTheQuitEndsAtTheAnswerOrASecondLater) {
  gs().phase = GamePhase::World;
  world().send_event(engine::WindowCloseRequested{});
  EXPECT_FALSE(step());
  EXPECT_EQ(gs().open_window, std::optional<OpenWindow>(open_window::Leave{LeaveKind::Quit}));
  // Answering "Stay" and closing again asks again.
  gs().open_window.reset();
  EXPECT_FALSE(step());
  world().send_event(engine::WindowCloseRequested{});
  EXPECT_FALSE(step());
  EXPECT_TRUE(gs().open_window.has_value());
  // Asking alone sends nothing, neither the first time nor the second.
  EXPECT_TRUE(sent().empty());
  // The second request while it is open quits: Logout once, then the deadline.
  world().send_event(engine::WindowCloseRequested{});
  EXPECT_FALSE(step());
  EXPECT_EQ(sent(), std::vector<C2S>{c2s::Logout{}});
  EXPECT_FALSE(gs().open_window.has_value());
  ASSERT_TRUE(gs().logout_deadline.has_value());
  // A third request during the wait must neither send again nor push the deadline back: the exit
  // below still comes four steps after the Logout.
  world().send_event(engine::WindowCloseRequested{});
  EXPECT_FALSE(step());  // 0.25 s: still waiting, and no second Logout
  EXPECT_TRUE(sent().empty());
  EXPECT_FALSE(step());
  EXPECT_FALSE(step());
  // Four steps of 0.25 add up to exactly 1.0, with no rounding, and reaching the deadline is
  // enough to end.
  const std::optional<engine::AppExit> exit = step();  // 1 s after the Logout
  ASSERT_TRUE(exit);
  EXPECT_TRUE(exit->is_success());
}

TEST_F(QuitApp, TheServersAnswerEndsAtOnceAndOffTheWorldNothingIsAsked) {
  gs().phase = GamePhase::World;
  GameState& state = gs();
  engine::EventWriter<engine::AppExit> writer(world().get_resource_unmarked<engine::Events<engine::AppExit>>());
  // Called directly instead of through a system, so the Logout can be read from the link before
  // any update has run.
  ui::request_quit(state, world().resource<ServerConnection>(), writer);
  EXPECT_EQ(sent(), std::vector<C2S>{c2s::Logout{}});
  EXPECT_FALSE(step());
  // Leaving the World phase is what counts as the answer, so the next step ends long before the
  // deadline.
  state.phase = GamePhase::Characters;  // the server sent the hero list
  EXPECT_TRUE(step());

  // A fresh state is not in the World phase, so it reads as answered even though no deadline was
  // set.
  GameState login;
  EXPECT_EQ(logout_answer(login, true).reason, "the server answered");
  login.phase = GamePhase::World;
  login.logout_deadline = 1.0;
  login.clock = 0.5;
  EXPECT_FALSE(logout_answer(login, true).end);
  // With false as the second argument the wait ends at once, though half a second is left until
  // the deadline.
  EXPECT_TRUE(logout_answer(login, false).end);
  // The clock equal to the deadline already counts as too late.
  login.clock = 1.0;
  EXPECT_EQ(logout_answer(login, true).reason, "no answer in time");
}

// The phase is left at its default, which is not World, so there is no hero to ask about: no
// dialog, no Logout, and the exit comes in the same update.
TEST_F(QuitApp, OffTheWorldACloseRequestEndsAtOnce) {
  world().send_event(engine::WindowCloseRequested{});
  const std::optional<engine::AppExit> exit = step();
  ASSERT_TRUE(exit);
  EXPECT_TRUE(exit->is_success());
  EXPECT_TRUE(sent().empty());
}

TEST(RegionBanner, TextsByNameAndLevelBand) {
  tw::world::World world;
  world.regions.resize(3);
  world.regions[0].name = "The Marsh";
  world.regions[0].level_band = std::pair<std::uint8_t, std::uint8_t>{5, 12};
  world.regions[1].name = "Theatre";
  world.regions[2].name = "The";
  struct Case {
    std::string name;
    const tw::world::World* world;
    std::string text;
  };
  // A leading "The" becomes lower case only as a separate word before more text, so "Theatre" and
  // "The" stay as they are. The levels need a region that has a band. Without a world the name is
  // used unchanged, capital included.
  const Case cases[] = {
      {"The Marsh", &world, "Entering the Marsh \u2014 levels 5\u201312"},
      {"Theatre", &world, "Entering Theatre"},
      {"The", &world, "Entering The"},
      {"Nowhere", &world, "Entering Nowhere"},
      {"The Marsh", nullptr, "Entering The Marsh"},
  };
  for (const Case& c : cases) EXPECT_EQ(banner_text(c.name, c.world), c.text);
}

TEST(RegionBanner, ShowsForThreeAndAHalfSecondsAtEachChange) {
  GameState gs;
  step_region_banner(gs, nullptr, 0.1f);
  EXPECT_FALSE(gs.banner);
  gs.phase = GamePhase::World;
  step_region_banner(gs, nullptr, 0.1f);
  EXPECT_FALSE(gs.banner);  // no region name yet: no banner
  gs.own_stats.region_name = "Hearthwick";
  step_region_banner(gs, nullptr, 0.1f);
  EXPECT_EQ(gs.banner, std::string("Entering Hearthwick"));
  // 34 steps make 3.4 s after the banner appeared, just inside the limit. The next step of 0.11 s
  // brings it to 3.51 s, and the extra hundredth keeps float rounding from deciding the result.
  for (int i = 0; i < 34; ++i) step_region_banner(gs, nullptr, 0.1f);
  EXPECT_TRUE(gs.banner);
  step_region_banner(gs, nullptr, 0.11f);
  EXPECT_FALSE(gs.banner);
  // Back and forth across a border: a banner each time.
  gs.own_stats.region_name = "Old Road";
  step_region_banner(gs, nullptr, 0.1f);
  EXPECT_EQ(gs.banner, std::string("Entering Old Road"));
  gs.own_stats.region_name = "";
  step_region_banner(gs, nullptr, 0.1f);
  EXPECT_EQ(gs.banner_region, "Old Road");  // an empty name changes nothing
  // The remembered region is still "Old Road", so this counts as a change even with the empty name
  // in between.
  gs.own_stats.region_name = "Hearthwick";
  step_region_banner(gs, nullptr, 0.1f);
  EXPECT_EQ(gs.banner, std::string("Entering Hearthwick"));
  // Leaving the world forgets the region: the next entry shows it again.
  gs.phase = GamePhase::Characters;
  // The banner goes at once here, although only a moment of its time has passed.
  step_region_banner(gs, nullptr, 0.1f);
  EXPECT_FALSE(gs.banner);
  gs.phase = GamePhase::World;
  step_region_banner(gs, nullptr, 0.1f);
  EXPECT_EQ(gs.banner, std::string("Entering Hearthwick"));
}

// One frame of input for step_hotbar_drag. The defaults describe a pointer that merely moves: no
// slot under it, nothing pressed or released. Slots count from 0, so slot 2 belongs to key 3.
DragInput drag(std::optional<engine::Vec2> pointer, std::optional<std::size_t> slot = std::nullopt,
               bool escape = false, bool right = false, bool release = false) {
  DragInput in;
  in.pointer = pointer;
  in.slot = slot;
  in.escape = escape;
  in.right_pressed = right;
  in.left_released = release;
  return in;
}

// A hero in the world who has just picked up the entry. No start point is stored yet; the pointer
// of the first step serves as the place from which the 6 px are measured.
GameState carrying(HotbarEntry entry) {
  GameState gs;
  gs.phase = GamePhase::World;
  gs.own_id = EntityId{1};
  gs.entities[EntityId{1}] = new_entity_entry(EntityInfo{EntityId{1}, protocol::entity_kind::Player{}, "Alda", 5});
  gs.carried = CarriedEntry{std::move(entry), std::nullopt, false};
  return gs;
}

TEST(HotbarDrag, DropsCancelsHintsAndEmptiesSlots) {
  const HotbarEntry potion = HotbarItem{"healing_potion"};
  // A drag over 6 px released on the slot of key 3 puts it there.
  GameState gs = carrying(potion);
  step_hotbar_drag(gs, drag(engine::Vec2{100, 100}));
  step_hotbar_drag(gs, drag(engine::Vec2{1300, 870}, 2, false, false, true));
  EXPECT_FALSE(gs.carried);
  // current_hotbar leaves out slot 1, the fixed attack, so its index is one lower than the slot's:
  // slot 2 is found at [1], slot 4 at [3].
  EXPECT_EQ(current_hotbar(gs)[1], potion);
  // Released over empty screen far from the press: cancelled silently.
  gs = carrying(potion);
  step_hotbar_drag(gs, drag(engine::Vec2{100, 100}));
  const std::size_t lines = gs.chat.size();
  // 7 px from the start is more than 6, so this is a drag that missed and not a click. The
  // unchanged chat shows that no hint was given.
  step_hotbar_drag(gs, drag(engine::Vec2{107, 100}, std::nullopt, false, false, true));
  EXPECT_FALSE(gs.carried);
  EXPECT_EQ(gs.chat.size(), lines);
  // A click in place: the hint once, the carry stays, the ghost follows at (+14, +10).
  gs = carrying(potion);
  step_hotbar_drag(gs, drag(engine::Vec2{100, 100}));
  // 3 px is within the limit, so the release counts as a click. The second release repeats it to
  // prove that the hint is not written twice.
  const auto ghost = step_hotbar_drag(gs, drag(engine::Vec2{103, 100}, std::nullopt, false, false, true));
  step_hotbar_drag(gs, drag(engine::Vec2{103, 100}, std::nullopt, false, false, true));
  ASSERT_TRUE(gs.carried);
  ASSERT_EQ(gs.chat.size(), 1u);
  EXPECT_EQ(gs.chat.back().text, "Click a hotbar slot (2 to =) to put " + hotbar_entry_name(potion) +
                                     " there; Esc cancels.");
  ASSERT_TRUE(ghost);
  // 103 + 14 and 100 + 10.
  EXPECT_EQ(ghost->at, (engine::Vec2{117, 110}));
  EXPECT_FALSE(step_hotbar_drag(gs, drag(std::nullopt)));  // the pointer left: no ghost
  ASSERT_TRUE(gs.carried);
  // Escape and a right click cancel.
  step_hotbar_drag(gs, drag(engine::Vec2{1, 1}, std::nullopt, true));
  EXPECT_FALSE(gs.carried);
  gs = carrying(potion);
  // The pointer is over slot 3, yet the right click only ends the carry: the potion does not land
  // in [2].
  step_hotbar_drag(gs, drag(engine::Vec2{1, 1}, 3, false, true));
  EXPECT_FALSE(gs.carried);
  EXPECT_NE(current_hotbar(gs)[2], potion);
  // With nothing carried a right click empties a slot, but never slot 1.
  assign_hotbar_slot(gs, 4, potion);
  step_hotbar_drag(gs, drag(engine::Vec2{1, 1}, 4, false, true));
  EXPECT_TRUE(std::holds_alternative<HotbarEmpty>(current_hotbar(gs)[3]));
  const std::size_t before = gs.chat.size();
  // The attack slot ignores the right click without a message, unlike the refused drop below.
  step_hotbar_drag(gs, drag(engine::Vec2{1, 1}, 0, false, true));
  EXPECT_EQ(gs.chat.size(), before);
  // Dropping on slot 1 is refused and uses the entry up.
  gs = carrying(potion);
  // This is the first step of the carry, so the distance is zero. Over a slot a release drops the
  // entry whatever the distance, which is what lets a click place it.
  step_hotbar_drag(gs, drag(engine::Vec2{1, 1}, 0, false, false, true));
  EXPECT_FALSE(gs.carried);
  EXPECT_EQ(gs.chat.back().text, "Slot 1 is always the attack.");
}

}  // namespace
}  // namespace tw::client::hud
