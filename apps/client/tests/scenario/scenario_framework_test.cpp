// The scenario framework's shared parts: the step machine, the capture
// scale, screenshots and developer commands, the report lines, the lookups,
// the name table, the hero-flag injection and the camera pan.
#include <gtest/gtest.h>

#include <filesystem>

#include "tw/client/scenario/evidence_ground.hpp"
#include "tw/client/scenario/hero_move_tours.hpp"
#include "tw/client/scenario/report_lines.hpp"
#include "tw/client/scenario/scenario_lookups.hpp"
#include "tw/client/scenario/scenario_names.hpp"
#include "tw/client/scenario/scenario_ops.hpp"
#include "tw/client/scenario/auto_login.hpp"
#include "tw/engine/ecs/world.hpp"
#include "tw/engine/render/screenshot.hpp"
#include "tw/testing/temp_dir.hpp"

namespace tw::client {
namespace {

// The id goes into both halves of the entry, info and state, and the name is made from it: id 10
// is "e10".
EntityEntry entity(std::uint64_t id, protocol::EntityKind kind, P2 pos, std::uint16_t flags = 0) {
  EntityInfo info;
  info.id = EntityId{id};
  info.kind = std::move(kind);
  info.name = "e" + std::to_string(id);
  EntityEntry e = new_entity_entry(std::move(info));
  e.state.id = EntityId{id};
  e.state.pos = pos;
  e.state.flags = flags;
  return e;
}

// The smallest state in which the player can be looked up: own_id and the only entry in the table
// are both 1, and the player stands at the origin, so distances below are simply lengths of
// positions.
GameState world_state() {
  GameState gs;
  gs.phase = GamePhase::World;
  gs.own_id = EntityId{1};
  gs.own_pos = P2{0.0f, 0.0f};
  gs.entities.emplace(EntityId{1}, entity(1, protocol::entity_kind::Player{}, {0, 0}));
  return gs;
}

TEST(ScenarioFramework, StepMachineCountsOnlyWhenDue) {
  std::uint64_t step = 4;
  EXPECT_FALSE(take_step(step, 10.0, 9.99).has_value());
  EXPECT_EQ(step, 4u);
  // The second argument is the due time and the third is now. Being exactly on time counts as due.
  // The call returns the step to run now, 4, and leaves the counter at the next one, 5.
  EXPECT_EQ(take_step(step, 10.0, 10.0), 4u);
  EXPECT_EQ(step, 5u);
  EXPECT_EQ(take_step(step, 0.0, 0.0), 5u);
}

TEST(ScenarioFramework, CaptureScaleMakesTheLogicalWidthTheCaptureWidth) {
  struct Case {
    std::uint32_t physical, capture;
    float current;
    std::optional<float> wanted;
  };
  // The wanted scale is physical width over capture width: 1920 / 1600 = 1.2 and 800 / 1600 = 0.5.
  // A current scale that is already close, such as 1.2005, gives no new value, so the override is
  // not set again over rounding noise. A capture width of 0 gives none either, as there is nothing
  // to divide by.
  const Case cases[] = {
      {1600, 1600, 1.0f, std::nullopt},   // already right
      {1920, 1600, 1.0f, 1.2f},           // a wider window
      {1920, 1600, 1.2f, std::nullopt},   // the override holds
      {1920, 1600, 1.2005f, std::nullopt},
      {800, 1600, 1.0f, 0.5f},
      {1600, 0, 1.0f, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(capture_scale_override(c.physical, c.capture, c.current), c.wanted) << c.physical << " " << c.current;
  }
}

TEST(ScenarioFramework, ScreenshotsAreNamedAndTheirFolderIsMade) {
  tw::testing::TempDir dir;
  // None of these folders exists yet, so the whole chain has to be made and not just the last one.
  const auto shots = dir / "deep" / "er" / "shots";
  EXPECT_EQ(screenshot_path(shots, "01_town"), shots / "01_town.png");
  engine::World world;
  engine::CommandQueue queue;
  {
    engine::Commands commands(&world, &queue);
    ::testing::internal::CaptureStdout();
    const auto path = take_screenshot(commands, shots, nullptr, "01_town");
    // The same name again overwrites the same file.
    take_screenshot(commands, shots, nullptr, "01_town");
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(path, shots / "01_town.png");
    // Each call reports its path at once, before the queue has been applied and any picture can
    // exist.
    EXPECT_EQ(out, "scenario: screenshot " + path.string() + "\nscenario: screenshot " + path.string() + "\n");
  }
  queue.apply(world);
  EXPECT_TRUE(std::filesystem::is_directory(shots));
  std::size_t requests = 0;
  for (const engine::Entity e : world.storage_or_create<engine::Screenshot>().entities()) {
    ++requests;
    EXPECT_TRUE(std::holds_alternative<engine::WindowTarget>(world.get<engine::Screenshot>(e)->target));
    EXPECT_NE(world.get<engine::ScreenshotHandler>(e), nullptr);
  }
  // Requests are not merged by name: two calls leave two entities, even though both write to the
  // same path.
  EXPECT_EQ(requests, 2u);
}

TEST(ScenarioFramework, DeveloperCommandsAndTeleportTexts) {
  EXPECT_EQ(dev_command_message("level 5"), protocol::C2S{protocol::c2s::Dev{"level 5"}});
  EXPECT_EQ(tp_command(545.0f, 520.0f), "tp 545 520");
  // A coordinate is written with just the digits it needs: a whole number has no decimal point,
  // and 476.59808 is not cut to fewer places.
  EXPECT_EQ(tp_command(476.59808f, -0.5f), "tp 476.59808 -0.5");
  // Without a connection the command goes nowhere, quietly.
  ServerConnection none;
  send_dev_command(none, "heal");
}

TEST(ScenarioFramework, ReportLines) {
  GameState gs = world_state();
  gs.own_stats.safe = true;
  gs.own_stats.load = 30;
  gs.own_stats.capacity = 200;
  gs.inventory_worn = {{protocol::Slot::Weapon, ItemView{5, "worn_sword", 1, {}, 0, 1000}},
                       {protocol::Slot::Ring2, ItemView{6, "iron_ring", 1, {}, 0, 1000}}};
  gs.inventory_items = {ItemView{7, "coal", 5, {}, 0, 1000}};
  EXPECT_EQ(report_inventory("rings", gs),
            "scenario: inv rings: worn [Weapon=worn_sword, Ring2=iron_ring], backpack 1 rows, weight 30/200, in town true");

  // The last blow is 20 - 12 = 8 s old, which still counts as combat. At clock 22 it is 10 s old,
  // and exactly 10 no longer counts.
  gs.clock = 20.0;
  gs.combat_at = 12.0;
  gs.entities.at(EntityId{1}).state.karma = protocol::Karma::Red;
  gs.open_window = OpenWindow{open_window::Leave{LeaveKind::Logout}};
  EXPECT_EQ(report_leave_dialog(gs),
            "scenario: ui leave dialog: window Some(" + open_window_text(*gs.open_window) +
                "), in town true, in combat true, scrolls 0, dead false, karma Some(Red)");
  gs.clock = 22.0;  // 10 s after the last blow: out of combat
  gs.open_window.reset();
  // With the player's own entry gone, karma has no source and prints None. The other fields come
  // straight from the state and stay valid.
  gs.entities.clear();
  EXPECT_EQ(report_leave_dialog(gs),
            "scenario: ui leave dialog: window None, in town true, in combat false, scrolls 0, dead false, karma None");

  // The table is still empty here, so the kind is blank and every flag reads false. The report
  // must cope with a hero who is not in the table.
  EXPECT_EQ(report_hero("idle", gs), "scenario: hero idle: , flags sitting false asleep false dead false moving false");
  // Two bits are set together and exactly two of the four flags must turn true, so a mixed-up mask
  // would show here.
  gs.entities.emplace(EntityId{1}, entity(1, protocol::entity_kind::Player{}, {0, 0}, 0x20 | 0x01));
  EXPECT_EQ(report_hero("x", gs), "scenario: hero x: " + entity_kind_text(gs.entities.at(EntityId{1}).info.kind) +
                                      ", flags sitting true asleep false dead false moving true");

  std::optional<MoveStart> start;
  // Without a recorded start there is no distance to measure, so no line is made.
  EXPECT_FALSE(report_move("none", start, gs).has_value());
  // From (0, 0) to (3, 4) is 5 m, and 5 / 0.001 gives the 5000 m/s expected below.
  gs.own_pos = P2{3.0f, 4.0f};
  start = MoveStart{P2{0.0f, 0.0f}, gs.clock};  // taken in the same frame: divides by 0.001 s
  EXPECT_EQ(report_move("run", start, gs), "scenario: move run: 5.00 m in 0.00 s = 5000.00 m/s");
  // Reporting uses up the start, so one run cannot be reported twice.
  EXPECT_FALSE(start.has_value());

  EXPECT_EQ(window_label(OpenWindow{open_window::Inventory{}}), "Inventory");
  // The full text with the name in it is longer than twelve characters and is cut to that length.
  EXPECT_EQ(window_label(OpenWindow{open_window::FriendRemove{"Somebody"}}).size(), 12u);
  gs.region_states = {{0, 0, protocol::RegionState::Open}, {4, 1, protocol::RegionState::Sealed}};
  EXPECT_EQ(region_list_debug(gs), "[(0, 0, Open), (4, 1, Sealed)]");
}

TEST(ScenarioFramework, LookupsPickTheNearestAndKeepTheFirstOnTies) {
  GameState gs = world_state();
  EXPECT_EQ(nearest_monster(gs), nullptr);
  // The wolf and the boar are both exactly 5 m from the player, a deliberate tie. The second wolf,
  // at (9, 9), is about 12.7 m away.
  gs.entities.emplace(EntityId{10}, entity(10, protocol::entity_kind::Monster{"wolf"}, {5, 0}));
  gs.entities.emplace(EntityId{11}, entity(11, protocol::entity_kind::Monster{"boar"}, {0, -5}));
  gs.entities.emplace(EntityId{12}, entity(12, protocol::entity_kind::Monster{"wolf"}, {9, 9}));
  gs.entities.emplace(EntityId{20}, entity(20, protocol::entity_kind::Npc{protocol::NpcRole::Grocer}, {50, 0}));
  gs.entities.emplace(EntityId{21}, entity(21, protocol::entity_kind::Npc{protocol::NpcRole::Crier}, {80, 0}));
  gs.entities.emplace(EntityId{22}, entity(22, protocol::entity_kind::Npc{protocol::NpcRole::Grocer}, {20, 0}));
  EntityId first_tied{0};
  // The winner of a tie is whichever the table yields first, so the test walks the same table to
  // learn the expected id instead of assuming that 10 comes before 11.
  for (const auto& [id, e] : gs.entities) {
    if (id == EntityId{10} || id == EntityId{11}) {
      first_tied = id;
      break;
    }
  }
  ASSERT_NE(nearest_monster(gs), nullptr);
  EXPECT_EQ(nearest_monster(gs)->info.id, first_tied);
  // Of the two grocers, the one at 20 m beats the one at 50 m, although its id is higher.
  EXPECT_EQ(nearest_npc_of_role(gs, protocol::NpcRole::Grocer)->info.id, EntityId{22});
  EXPECT_EQ(nearest_npc_of_role(gs, protocol::NpcRole::Smith), nullptr);
  EXPECT_EQ(first_crier(gs)->info.id, EntityId{21});

  gs.characters = {protocol::CharSummary{"hero", {}, {}, 1, ""}, protocol::CharSummary{"Ærin", {}, {}, 1, ""}};
  EXPECT_TRUE(character_listed(gs, "HERO"));
  EXPECT_TRUE(character_listed(gs, "Ærin"));
  EXPECT_FALSE(character_listed(gs, "ærin"));  // only ASCII letters fold
  // The beginning of a name is not enough; the whole name has to match.
  EXPECT_FALSE(character_listed(gs, "her"));

  gs.inventory_items = {ItemView{7, "worn_ring", 1, {}, 0, 1000}, ItemView{8, "worn_ring", 1, {}, 0, 1000}};
  // Two rings share a name, and the first in backpack order is taken.
  EXPECT_EQ(find_backpack_item(gs, "worn_ring")->item, 7u);
  EXPECT_FALSE(find_backpack_item(gs, "worn_rin").has_value());
  // The request carries the id of that one item, 7, not its name. If the backpack has no such
  // item, there is no request to send.
  EXPECT_EQ(equip_request(gs, "worn_ring"), (C2S{protocol::c2s::Equip{7}}));
  EXPECT_FALSE(equip_request(gs, "iron_ring").has_value());
}

TEST(ScenarioFramework, NameTable) {
  EXPECT_EQ(scenario_kind("login"), ScenarioKind::Login);
  EXPECT_EQ(scenario_kind("hotbar"), ScenarioKind::Hotbar);
  EXPECT_EQ(scenario_kind("Login"), ScenarioKind::Other);  // names are case-sensitive
  EXPECT_EQ(scenario_kind("wander"), ScenarioKind::Other);
  // No name at all gives no kind, which is different from an unknown name, which gives Other.
  EXPECT_FALSE(scenario_kind_of(std::nullopt).has_value());
  // Every row must be found again under its own kind. A name listed twice with different kinds
  // would fail here.
  for (const ScenarioName& n : SCENARIO_NAMES) EXPECT_EQ(scenario_kind(n.name), n.kind) << n.name;
  EXPECT_TRUE(has_own_time_out(ScenarioKind::Map));
  EXPECT_FALSE(has_own_time_out(ScenarioKind::Beauty));  // the 90 s world check watches it
  EXPECT_FALSE(has_own_time_out(ScenarioKind::Other));
}

TEST(ScenarioFramework, HeroCreationWords) {
  struct Case {
    std::optional<std::string> words;
    protocol::Race race;
    protocol::Class cls;
  };
  // Words are found anywhere in the text and in any case: "sorcerer" contains "orc", so it gives
  // an Orc, and as it names no class the Warrior remains. With two classes, as in "KNIGHT cleric",
  // Knight wins. Without words the default text is read, which gives a Human Warrior.
  const Case cases[] = {
      {std::nullopt, protocol::Race::Human, protocol::Class::Warrior},
      {"Orc Wizard", protocol::Race::Orc, protocol::Class::Wizard},
      {"sorcerer", protocol::Race::Orc, protocol::Class::Warrior},
      {"KNIGHT cleric", protocol::Race::Human, protocol::Class::Knight},
      {"Cleric", protocol::Race::Human, protocol::Class::Cleric},
  };
  for (const Case& c : cases) {
    const CreationChoice h = creation_choice(c.words.value_or(std::string(DEFAULT_CREATION)));
    EXPECT_EQ(h.race, c.race) << c.words.value_or("-");
    EXPECT_EQ(h.class_, c.cls) << c.words.value_or("-");
  }
}

TEST(ScenarioFramework, InjectedHeroFlagsHoldUntilTheirDeadline) {
  GameState gs = world_state();
  gs.clock = 5.0;
  HeroInject inject;
  EXPECT_FALSE(apply_hero_inject(inject, gs));
  // The value holds the flags and the clock time until which they are written: 0x10 until 9.0.
  inject.value = HeroInject::Value{0x10, 9.0};
  EXPECT_TRUE(apply_hero_inject(inject, gs));
  EXPECT_EQ(gs.entities.at(EntityId{1}).state.flags, 0x10);
  // At exactly 9.0 the injection is over. The flags are cleared first to show that it no longer
  // writes them.
  gs.clock = 9.0;
  gs.entities.at(EntityId{1}).state.flags = 0;
  EXPECT_FALSE(apply_hero_inject(inject, gs));
  EXPECT_EQ(gs.entities.at(EntityId{1}).state.flags, 0);
  // Turning the clock back makes the injection active again, so the value is still held after its
  // deadline and only the clock decides.
  gs.clock = 5.0;
  gs.entities.clear();
  EXPECT_TRUE(apply_hero_inject(inject, gs));  // counts as changed, the table stays empty
  EXPECT_TRUE(gs.entities.empty());
}

TEST(ScenarioFramework, APanSweepsEightyStepsAndEndsOnTheEightyFirstPicture) {
  // Starts 0.12 below minus a quarter turn and ends 0.12 above it: 0.24 over 80 steps is 0.003
  // radians a step.
  float yaw = -1.5707964f - 0.12f;
  int pictures = 0;
  PanStep p;
  do {
    // The call moves the yaw itself and gets no other input, so the picture's number has to be
    // worked out from the yaw: 0 at the start, 80 at the end.
    p = pan_step(yaw);
    EXPECT_EQ(p.frame, std::min(pictures, 80));
    ++pictures;
  } while (p.goes_on && pictures < 200);
  // Eighty steps have 81 end points, and each gets a picture. The limit of 200 in the loop just
  // keeps a pan that never stops from hanging the test.
  EXPECT_EQ(pictures, 81);
  EXPECT_NEAR(yaw, -1.5707964f + 0.12f, 1e-4f);
  // -1.69 is about -2.15 eighths of a turn and rounds to -2, which is -1.5708. A yaw near the
  // start of the pan thus still leads back to its middle.
  EXPECT_NEAR(octant_yaw(-1.69f), -1.5707964f, 1e-6f);
}

}  // namespace
}  // namespace tw::client
