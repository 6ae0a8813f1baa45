// The test server's world script: developer commands, gear rules, the
// hero's timers, the townspeople and the Veil.
#include <gtest/gtest.h>

#include <algorithm>

#include "tw/protocol/version.hpp"
#include "tw/test_server/session.hpp"

namespace tw::test_server {
namespace {

namespace c2s = protocol::c2s;
namespace s2c = protocol::s2c;
using protocol::S2C;
using protocol::Slot;

constexpr protocol::EntityId GROCER{100};
// The id is odd, so the wolf is one of the monsters that stroll around their home.
constexpr protocol::EntityId WOLF{1001};

// Builds a session with a small world and takes it through login into the world with real
// messages. No tick has run yet, so the first one in a test also reports the townspeople as
// entering.
Session in_world() {
  SessionConfig c;
  c.compat = 7;
  c.home_region = "Hearthwick";
  c.spawn = protocol::P2{512.0f, 512.0f};
  c.shrine = protocol::P2{512.0f, 440.0f};
  // Hearthwick has no order and stays open; the other two take turns 1 and 2 when the Veil lifts.
  // The rectangle is the safe ground: (545, 520) lies inside it, (4400.5, 336) does not.
  c.rules = {{0, 0, std::nullopt, "Hearthwick", std::make_pair(protocol::P2{362, 362}, protocol::P2{662, 662})},
             {4, 1, 1u, "Thornwood", std::nullopt},
             {5, 1, 2u, "Duskmire", std::nullopt}};
  c.npcs = {{GROCER, protocol::NpcRole::Grocer, "Grocer", {470.0f, 560.0f}, "Grocer"},
            {protocol::EntityId{101}, protocol::NpcRole::Crier, "Town Crier", {472.0f, 510.5f}, "Town Crier"}};
  MonsterBody wolf;
  wolf.id = WOLF;
  wolf.kind = "wolf";
  // Home and position must both be set, since the stroll is computed around home. The wolf is
  // almost 4 km from the spawn point, so it starts out of view.
  wolf.home = wolf.pos = protocol::P2{4400.0f, 330.0f};
  wolf.hp = wolf.max_hp = 20;
  c.monsters = {wolf};
  c.heroes = {"Alda"};
  Session s = make_session(std::move(c));
  session_receive(s, c2s::Login{protocol::PROTOCOL_VERSION, 7, "acct", {"pw"}});
  session_receive(s, c2s::EnterWorld{"alda"});  // the name as typed
  EXPECT_EQ(s.stage, SessionStage::World);
  return s;
}

// Gives the first message of type T, or null if there is none. The pointer leads into the list, so
// with a temporary list it may be used within the same statement and no longer.
template <class T>
const T* find(const std::vector<S2C>& out) {
  for (const S2C& m : out) {
    if (const T* t = std::get_if<T>(&m)) return t;
  }
  return nullptr;
}

std::vector<S2C> dev(Session& s, std::string text) { return session_receive(s, c2s::Dev{std::move(text)}); }

// Counts ten ticks to the second. Adding 0.5 before the cast rounds to the nearest whole tick, so
// 6.0 seconds gives 60 even if the product falls a hair short.
void run_seconds(Session& s, double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 10.0 + 0.5); ++i) session_tick(s);
}

TEST(TestServerScript, DeveloperCommandsChangeTheHeroAndAnswer) {
  Session s = in_world();
  const auto tp = dev(s, "tp 545 520");
  ASSERT_NE(find<s2c::Correct>(tp), nullptr);
  EXPECT_EQ(find<s2c::Correct>(tp)->pos, (protocol::P2{545.0f, 520.0f}));
  EXPECT_TRUE(find<s2c::Me>(tp)->stats.safe);
  EXPECT_FALSE(find<s2c::Me>(dev(s, "tp 4400.5 336"))->stats.safe);

  struct Case {
    const char* command;
    // A plain function pointer is enough because the lambdas below capture nothing.
    bool (*check)(const protocol::SelfStats&);
  };
  const Case cases[] = {
      {"level 20", [](const protocol::SelfStats& st) { return st.level == 20 && st.hp == st.max_hp; }},
      {"money 1240", [](const protocol::SelfStats& st) { return st.crowns == 1240; }},
      {"karma 500", [](const protocol::SelfStats& st) { return st.karma == 500; }},
      {"heal", [](const protocol::SelfStats& st) { return st.hp == st.max_hp && st.mp == st.max_mp; }},
  };
  // The commands run on one session and add up: the karma set here is what the snapshot after the
  // loop shows as Red.
  for (const Case& c : cases) {
    const auto out = dev(s, c.command);
    ASSERT_NE(find<s2c::Me>(out), nullptr) << c.command;
    EXPECT_TRUE(c.check(find<s2c::Me>(out)->stats)) << c.command;
  }
  const auto snap = session_tick(s);
  EXPECT_EQ(find<s2c::Snapshot>(snap)->states[0].karma, protocol::Karma::Red);

  const auto given = dev(s, "give iron_ore 7");
  const auto& items = find<s2c::Inventory>(given)->items;
  EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const auto& i) { return i.def == "iron_ore" && i.count == 7; }));
  EXPECT_GT(find<s2c::Me>(given)->stats.load, 0u);

  // An unknown item, a level out of range, a missing number, an unknown command and a word in
  // place of a number are all answered with a text.
  for (const char* bad : {"give no_such_thing 1", "level 0", "tp 1", "fly", "online many"}) {
    const auto out = dev(s, bad);
    ASSERT_NE(find<s2c::System>(out), nullptr) << bad;
  }
}

TEST(TestServerScript, GearFollowsTheSlotRules) {
  Session s = in_world();
  dev(s, "give worn_shield 1");
  dev(s, "give worn_greatsword 1");
  dev(s, "give worn_ring 2");
  dev(s, "give iron_ring 1");
  // Looks in the backpack alone, so a piece that is worn is not found. Id 0 stands for no match.
  auto id_of = [&](const char* def) {
    for (const auto& i : s.pack.items) {
      if (i.def == def) return i.id;
    }
    return protocol::ItemId{0};
  };
  // An empty text means that nothing is worn in the slot.
  auto worn = [&](Slot slot) -> std::string {
    for (const auto& [sl, item] : s.pack.worn) {
      if (sl == slot) return item.def;
    }
    return "";
  };
  session_receive(s, c2s::Equip{id_of("worn_shield")});
  EXPECT_EQ(worn(Slot::Offhand), "worn_shield");
  // A two-hander sends the shield back to the backpack, and a shield the two-hander.
  const auto out = session_receive(s, c2s::Equip{id_of("worn_greatsword")});
  EXPECT_EQ(worn(Slot::Weapon), "worn_greatsword");
  EXPECT_EQ(worn(Slot::Offhand), "");
  // A change of weapon also alters how the hero looks to others, so the answer must carry an Info
  // message as well.
  EXPECT_EQ(find<s2c::Info>(out)->info.main_hand, "worn_greatsword");
  session_receive(s, c2s::Equip{id_of("worn_shield")});
  EXPECT_EQ(worn(Slot::Weapon), "");
  // Rings fill both hands, then the third replaces the first.
  session_receive(s, c2s::Equip{id_of("worn_ring")});
  // The same name now finds the second ring, because the first has left the backpack.
  session_receive(s, c2s::Equip{id_of("worn_ring")});
  EXPECT_EQ(worn(Slot::Ring), "worn_ring");
  EXPECT_EQ(worn(Slot::Ring2), "worn_ring");
  session_receive(s, c2s::Equip{id_of("iron_ring")});
  EXPECT_EQ(worn(Slot::Ring), "iron_ring");
  session_receive(s, c2s::Unequip{Slot::Ring2});
  EXPECT_EQ(worn(Slot::Ring2), "");
  ASSERT_NE(find<s2c::System>(session_receive(s, c2s::Equip{id_of("healing_potion")})), nullptr);
}

TEST(TestServerScript, SittingDeathAndComingBack) {
  Session s = in_world();
  // Sit works as a switch: the first message sits the hero down, the second gets the hero up.
  session_receive(s, c2s::Sit{});
  EXPECT_EQ(find<s2c::Snapshot>(session_tick(s))->states[0].flags & protocol::FLAG_SITTING, protocol::FLAG_SITTING);
  session_receive(s, c2s::Sit{});
  EXPECT_EQ(find<s2c::Snapshot>(session_tick(s))->states[0].flags & protocol::FLAG_SITTING, 0);

  ASSERT_NE(find<s2c::Died>(dev(s, "die")), nullptr);
  const auto snap = session_tick(s);
  EXPECT_TRUE(protocol::is_dead(find<s2c::Snapshot>(snap)->states[0].flags));
  // The townspeople entered during the ticks above, so a new Enter can come from nothing but the
  // pack.
  EXPECT_NE(find<s2c::Enter>(snap), nullptr);  // the dropped pack
  // A dead hero cannot sit, and the request is dropped without an answer.
  EXPECT_TRUE(session_receive(s, c2s::Sit{}).empty());
  const auto back = session_receive(s, c2s::Respawn{});
  ASSERT_NE(find<s2c::Revived>(back), nullptr);
  // The hero comes back at the shrine, not at the spawn point.
  EXPECT_EQ(find<s2c::Correct>(back)->pos, (protocol::P2{512.0f, 440.0f}));
  EXPECT_FALSE(find<s2c::Me>(back)->stats.dead);
  // The hero is alive again, so a second request does nothing.
  EXPECT_TRUE(session_receive(s, c2s::Respawn{}).empty());
}

TEST(TestServerScript, ScrollOfEscapeSprintAndJump) {
  Session s = in_world();
  ASSERT_NE(find<s2c::System>(session_receive(s, c2s::StartEscape{})), nullptr);  // no scroll yet
  dev(s, "scroll 2");
  const auto start = session_receive(s, c2s::StartEscape{});
  ASSERT_NE(find<s2c::EscapeStart>(start), nullptr);
  EXPECT_TRUE(find<s2c::Me>(start)->stats.escape_left.has_value());
  // The scroll is spent at the start, so an escape that is broken off does not give it back.
  EXPECT_EQ(s.life.scrolls, 1u);
  // Jumping is ignored during the escape, which the next snapshot confirms.
  EXPECT_TRUE(session_receive(s, c2s::Jump{}).empty());
  EXPECT_FALSE(protocol::is_jumping(find<s2c::Snapshot>(session_tick(s))->states[0].flags));
  // Moving burns the scroll.
  session_receive(s, c2s::Move{1, protocol::P2{513.0f, 512.0f}, 0.0f, true});
  // The Move message just records the movement; it is the timers in the next tick that end the
  // escape.
  ASSERT_NE(find<s2c::EscapeEnd>(session_tick(s)), nullptr);

  session_receive(s, c2s::Sprint{true});
  // No further Move is needed: the hero still counts as moving from the message above, and stamina
  // drains only for a sprinter who moves. Three seconds must not empty it, or the sprint would end
  // by itself.
  run_seconds(s, 3.0);
  EXPECT_TRUE(s.life.sprinting);
  EXPECT_LT(s.life.stamina, 100.0f);
  session_receive(s, c2s::Sprint{false});
  EXPECT_FALSE(s.life.sprinting);
  session_receive(s, c2s::Jump{});
  EXPECT_TRUE(protocol::is_jumping(find<s2c::Snapshot>(session_tick(s))->states[0].flags));
}

TEST(TestServerScript, TalkOpensTheRolesDialogWithinReach) {
  Session s = in_world();
  // From (512, 512) to the grocer at (470, 560) is about 64 m.
  EXPECT_NE(find<s2c::System>(session_receive(s, c2s::Talk{GROCER})), nullptr);  // too far
  // Now the gap is 2 m on both axes, about 2.8 m in all.
  dev(s, "tp 472 558");
  const auto out = session_receive(s, c2s::Talk{GROCER});
  ASSERT_NE(find<s2c::NpcDialog>(out), nullptr);
  EXPECT_EQ(find<s2c::NpcDialog>(out)->role, protocol::NpcRole::Grocer);
  EXPECT_FALSE(std::get<protocol::npc_offer::Grocer>(find<s2c::NpcDialog>(out)->offer).sells.empty());
  dev(s, "tp 475 510");
  const auto board = session_receive(s, c2s::Talk{protocol::EntityId{101}});
  // The crier's dialog offers a board where the grocer's offers goods; the role decides which.
  EXPECT_TRUE(std::holds_alternative<protocol::npc_offer::Board>(find<s2c::NpcDialog>(board)->offer));
}

TEST(TestServerScript, MonstersComeIntoViewAndFightBack) {
  Session s = in_world();
  EXPECT_EQ(find<s2c::Snapshot>(session_tick(s))->states.size(), 3u);  // the hero and the two townspeople
  // The wolf walks a circle of 3 m around (4400, 330) and has just begun it near (4403, 330). That
  // is about 2.2 m from here and within the reach of 4 m.
  dev(s, "tp 4402 332");
  const auto seen = session_tick(s);
  // The jump leaves the townspeople behind, so this one tick holds both Leave and Enter messages.
  ASSERT_NE(find<s2c::Leave>(seen), nullptr);
  ASSERT_NE(find<s2c::Enter>(seen), nullptr);
  EXPECT_EQ(find<s2c::Enter>(seen)->info.id, WOLF);
  session_receive(s, c2s::Attack{WOLF, false});
  // Long enough for the fight, with a swing every 1.5 seconds against 20 hit points, and far short
  // of the 30 seconds after which the wolf would revive.
  run_seconds(s, 6.0);
  EXPECT_TRUE(s.monsters[0].dead);
  // The killing blow clears the target, so the hero does not attack again when the wolf returns.
  EXPECT_FALSE(s.life.attacking.has_value());
  EXPECT_GT(s.life.hp, 0u);
}

TEST(TestServerScript, TheVeilOpensRegionsInOrderAndFallsQuiet) {
  Session s = in_world();
  using protocol::RegionState;
  // Reads the states the session last stored. A region missing from the list reads as Sealed, so a
  // check for Open or Quiet cannot pass by accident.
  auto state_of = [&](std::int16_t x, std::int16_t z) {
    for (const auto& [rx, rz, st] : s.region_states) {
      if (rx == x && rz == z) return st;
    }
    return RegionState::Sealed;
  };
  EXPECT_EQ(state_of(0, 0), RegionState::Open);
  EXPECT_EQ(state_of(4, 1), RegionState::Sealed);
  // The player count lifts the Veil, and the answer to the command already carries the new states;
  // no tick is needed.
  const auto out = dev(s, "online 200");
  EXPECT_EQ(find<s2c::World>(out)->players_online, 200u);
  EXPECT_EQ(state_of(4, 1), RegionState::Open);
  // Order 2 has to wait for one step after the lifting.
  EXPECT_EQ(state_of(5, 1), RegionState::Sealed);
  // These 610 ticks carry the clock past that step.
  run_seconds(s, 61.0);
  EXPECT_EQ(state_of(5, 1), RegionState::Open);
  dev(s, "online 0");
  EXPECT_EQ(state_of(4, 1), RegionState::Quiet);
  // Both regions were open before the Veil fell, so they go Quiet. Without the wait above, this
  // one would have been Sealed.
  EXPECT_EQ(state_of(5, 1), RegionState::Quiet);
  // A region without an order does not depend on the Veil.
  EXPECT_EQ(state_of(0, 0), RegionState::Open);
}

}  // namespace
}  // namespace tw::test_server

namespace tw::test_server {
namespace {

TEST(TestServerScript, OwnShopsOpenShowAndClose) {
  Session s = in_world();
  // No shop is open yet, so the hero's own id gets a text and no view.
  EXPECT_NE(find<s2c::System>(session_receive(s, c2s::ViewShop{OWN_ENTITY})), nullptr);
  session_receive(s, c2s::OpenWorkshop{"Bone packs", {{"animal_bone_pack", 25}}});
  const auto work = session_receive(s, c2s::ViewShop{OWN_ENTITY});
  ASSERT_NE(find<s2c::WorkshopView>(work), nullptr);
  EXPECT_EQ(find<s2c::WorkshopView>(work)->title, "Bone packs");
  // The open shop also shows in the hero's flags, which is how a snapshot tells of it.
  EXPECT_TRUE(protocol::has_open_shop(find<s2c::Snapshot>(session_tick(s))->states[0].flags));
  // Closing first lets the next view show the buying shop alone.
  session_receive(s, c2s::CloseShop{});
  session_receive(s, c2s::OpenBuyShop{"Buying ore", {{"iron_ore", 20, 15}, {"coal", 10, 5}}});
  const auto buy = session_receive(s, c2s::ViewShop{OWN_ENTITY});
  ASSERT_NE(find<s2c::BuyShopView>(buy), nullptr);
  EXPECT_EQ(find<s2c::BuyShopView>(buy)->lines.size(), 2u);
}

}  // namespace
}  // namespace tw::test_server
