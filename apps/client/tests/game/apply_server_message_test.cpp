/*
 * Feeds server messages to apply_server_message and checks what they leave behind in GameState.
 * The handler acts only on that state: sounds, effects, floating texts, answers to the server and
 * a file to move are queued there and carried out elsewhere. Time comes from gs.clock, which the
 * tests set by hand, so times can be compared exactly. ApplyTest starts every test in a small
 * world with the own hero, a wolf and the player Ann. Many tests send the same message twice with
 * one thing changed, to show what the reaction depends on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../core/test_support.hpp"
#include "tw/catalog/skill.hpp"
#include "tw/client/game/apply_server_message.hpp"
#include "tw/client/game/file_work.hpp"

namespace tw::client {
namespace {

namespace s2c = protocol::s2c;
namespace c2s = protocol::c2s;
using protocol::S2C;

// The ids 77 and 99 used further down are not entered anywhere and stand for entities the client
// does not know.
constexpr EntityId OWN{1};
constexpr EntityId WOLF{2};
constexpr EntityId ANN{3};

EntityInfo info_of(EntityId id, std::string name, protocol::EntityKind kind) {
  EntityInfo info;
  info.id = id;
  info.name = std::move(name);
  info.kind = std::move(kind);
  return info;
}

class ApplyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gs.clock = 50.0;
    // Welcome comes first because it sets the own id and enters the world; the Enter messages then
    // fill the table of entities.
    apply(s2c::Welcome{OWN, 7, {}, P2{10.0f, 20.0f}, true});
    apply(s2c::Enter{info_of(OWN, "Me", protocol::entity_kind::Player{})});
    apply(s2c::Enter{info_of(WOLF, "Wolf", protocol::entity_kind::Monster{"wolf"})});
    apply(s2c::Enter{info_of(ANN, "Ann", protocol::entity_kind::Player{})});
    // The Enter messages built here carry no position, so positions are written straight into the
    // table. place throws for an entity that has not entered.
    place(WOLF, P2{13.0f, 24.0f});
    place(ANN, P2{-5.0f, 1.0f});
    // Cleared last, so that a test sees only what its own messages raise.
    gs.dirty = false;
  }
  void apply(S2C m) { apply_server_message(gs, std::move(m)); }
  void place(EntityId id, P2 pos) { gs.entities.at(id).state.pos = pos; }
  // Empties the queue as it reads it, so each check covers only the cues since the one before.
  std::vector<SfxCue> take_cues() { return std::exchange(gs.sfx_queue, {}); }
  // back() on an empty chat would be undefined, so an empty chat gives an empty text.
  std::string last_line() const { return gs.chat.empty() ? std::string() : gs.chat.back().text; }

  GameState gs;
};

TEST_F(ApplyTest, WelcomeEntersTheWorld) {
  EXPECT_EQ(gs.phase, GamePhase::World);
  EXPECT_EQ(gs.own_id, OWN);
  EXPECT_EQ(gs.own_pos, (P2{10.0f, 20.0f}));
  EXPECT_EQ(gs.server_tick, 7u);
  EXPECT_EQ(gs.welcome_flag, 1);
  // Stamina stands at 100 before any Me message has brought real numbers.
  EXPECT_EQ(gs.own_stats.stamina, 100.0f);
  EXPECT_TRUE(gs.outbox.empty());  // no old ignore file
}

TEST_F(ApplyTest, WelcomeResetsTheCombatSide) {
  // Everything the second Welcome should clear is filled in first, otherwise the checks would pass
  // on untouched defaults.
  gs.own_stats.attacking = WOLF;
  gs.own_stats.swing_timer = std::pair{1.0f, 2.0f};
  gs.own_stats.sprinting = true;
  gs.swing.state = SwingState::Swinging;
  gs.own_cast_done_at = 3.0;
  gs.recent_hits[WOLF] = HitRecord{};
  gs.open_window = OpenWindow{open_window::Inventory{}};
  apply(s2c::Welcome{OWN, 8, {}, P2{1.0f, 1.0f}, false});
  EXPECT_FALSE(gs.own_stats.attacking || gs.own_stats.swing_timer || gs.own_stats.sprinting);
  EXPECT_EQ(gs.swing.state, SwingState::Unset);
  EXPECT_FALSE(gs.own_cast_done_at.has_value());
  EXPECT_TRUE(gs.recent_hits.empty());
  EXPECT_FALSE(gs.open_window.has_value());
  EXPECT_TRUE(gs.dirty);
}

TEST(ApplyWelcome, ImportsTheOldIgnoreListOncePerRun) {
  // This test builds its own GameState, because the fixture's has already had its first Welcome
  // and the list must be loaded before that.
  test::TempDir dir;
  test::write_all(dir / "ignore.txt", "bob\nann\n");
  GameState gs;
  gs.ignore = load_ignore_list(dir.path());
  ASSERT_TRUE(ignore_contains(gs.ignore, "bob"));
  apply_server_message(gs, s2c::Welcome{OWN, 1, {}, {}, false});
  ASSERT_EQ(gs.outbox.size(), 1u);
  // The whole list goes out as one command, with the names sorted and joined by commas.
  EXPECT_EQ(gs.outbox[0], C2S{c2s::Dev{"ignoreimport ann,bob"}});
  // The handler only records the move; the file work is done afterwards.
  EXPECT_EQ(gs.ignore_file_to_retire, std::optional<std::filesystem::path>(dir / "ignore.txt"));
  EXPECT_TRUE(std::filesystem::exists(dir / "ignore.txt"));
  // True means that there was file work to do. The call clears the request, so the second one
  // finds nothing and gives false.
  EXPECT_TRUE(carry_out_file_work(gs));
  EXPECT_FALSE(gs.ignore_file_to_retire.has_value());
  EXPECT_FALSE(std::filesystem::exists(dir / "ignore.txt"));
  EXPECT_TRUE(std::filesystem::exists(dir / "ignore.txt.imported"));
  EXPECT_FALSE(carry_out_file_work(gs));

  // Emptied so that a second import would show up as a new entry.
  gs.outbox.clear();
  apply_server_message(gs, s2c::Welcome{OWN, 2, {}, {}, false});
  EXPECT_TRUE(gs.outbox.empty());
  EXPECT_FALSE(gs.ignore_file_to_retire.has_value());
}

TEST_F(ApplyTest, CharactersLeavesTheWorldButKeepsInventoryAndChat) {
  gs.inventory_items = {protocol::ItemView{1, "healing_potion", 2, {}, 0, 1000}};
  gs.friend_list = {protocol::FriendView{"Ann", std::nullopt}};
  gs.friend_requests = {"Bob"};
  gs.invite_order = {pending_invite::Party{}};
  gs.notice = "old";
  push_system_line(gs, "kept");
  // What belongs to the played hero's session goes: own id, entities, notice, friends and open
  // invitations. The items and the chat stay as they were.
  apply(s2c::Characters{{protocol::CharSummary{"Alda", {}, {}, 3, "Hearthwick"}}});
  EXPECT_EQ(gs.phase, GamePhase::Characters);
  EXPECT_EQ(gs.char_list_version, 1u);
  EXPECT_FALSE(gs.own_id.has_value());
  EXPECT_TRUE(gs.entities.empty());
  EXPECT_TRUE(gs.notice.empty());
  EXPECT_TRUE(gs.friend_list.empty() && gs.friend_requests.empty() && gs.invite_order.empty());
  ASSERT_EQ(gs.characters.size(), 1u);
  EXPECT_EQ(gs.inventory_items.size(), 1u);
  EXPECT_EQ(last_line(), "kept");
}

TEST_F(ApplyTest, RefusedAndSystemLines) {
  // A refusal goes to three places: the counter, the notice and the chat.
  apply(s2c::Refused{"No."});
  EXPECT_EQ(gs.refusals, 1u);
  EXPECT_EQ(gs.notice, "No.");
  EXPECT_EQ(gs.chat.back(), (ChatEntry{ChatChannel::System, "", "No."}));
  // In the world a system text goes to the chat only.
  apply(s2c::System{"Server restarts soon."});
  EXPECT_EQ(gs.notice, "No.");
  EXPECT_EQ(last_line(), "Server restarts soon.");
  EXPECT_FALSE(gs.dirty);
  // Outside the world the same kind of message also becomes the notice and raises dirty.
  gs.phase = GamePhase::Characters;
  apply(s2c::System{"Hero deleted."});
  EXPECT_EQ(gs.notice, "Hero deleted.");
  EXPECT_TRUE(gs.dirty);
}

TEST_F(ApplyTest, EnterReplacesLeaveForgetsTheTarget) {
  // The sample is there to be lost: Enter builds a new entry, so old samples go and hp is back at
  // 1 until a snapshot brings the real number.
  gs.entities.at(WOLF).samples.push_back(SnapshotSample{1.0, P2{}, 0.0f});
  apply(s2c::Enter{info_of(WOLF, "Big wolf", protocol::entity_kind::Monster{"wolf"})});
  EXPECT_EQ(gs.entities.at(WOLF).info.name, "Big wolf");
  EXPECT_TRUE(gs.entities.at(WOLF).samples.empty());
  EXPECT_EQ(gs.entities.at(WOLF).state.hp, 1u);
  gs.target = WOLF;
  apply(s2c::Leave{ANN});
  // Only the target's own departure clears the target; Ann leaving does not touch it.
  EXPECT_EQ(gs.target, WOLF);
  apply(s2c::Leave{WOLF});
  EXPECT_FALSE(gs.target.has_value());
  EXPECT_EQ(gs.entities.count(WOLF), 0u);
}

protocol::EntityState state_of(EntityId id, P2 pos, std::uint16_t flags = 0) {
  protocol::EntityState s;
  s.id = id;
  s.pos = pos;
  s.flags = flags;
  // Differs from the 1 that a fresh entry holds, so a test can tell that the snapshot's value
  // arrived.
  s.hp = 30;
  s.max_hp = 40;
  return s;
}

TEST_F(ApplyTest, SnapshotFillsTheRingAndNeverCreatesEntries) {
  // Ten snapshots go into a ring of eight, so the samples with x 0 and 1 drop out and the oldest
  // one left has x 2.
  for (int i = 0; i < 10; ++i) {
    gs.clock = 60.0 + i;
    apply(s2c::Snapshot{100u + static_cast<unsigned>(i),
                        {state_of(WOLF, P2{static_cast<float>(i), 0.0f}), state_of(EntityId{77}, P2{})}});
  }
  EXPECT_EQ(gs.server_tick, 109u);
  const EntityEntry& wolf = gs.entities.at(WOLF);
  ASSERT_EQ(wolf.samples.size(), 8u);
  EXPECT_EQ(wolf.samples.front().pos.x, 2.0f);
  // A sample is stamped with the local clock at arrival, 69, and not with the server's tick, 109.
  EXPECT_EQ(wolf.samples.back(), (SnapshotSample{69.0, P2{9.0f, 0.0f}, 0.0f}));
  EXPECT_EQ(wolf.state.hp, 30u);
  EXPECT_EQ(gs.entities.count(EntityId{77}), 0u);
}

TEST_F(ApplyTest, SnapshotHopStartsEvenForUnknownEntities) {
  // Hop starts are kept in a table of their own, which is why an entity without an entry can have
  // one.
  apply(s2c::Snapshot{1, {state_of(EntityId{77}, P2{}, ENTITY_JUMPING)}});
  EXPECT_EQ(gs.jump_starts.at(EntityId{77}), 50.0);
  EXPECT_EQ(gs.entities.count(EntityId{77}), 0u);
  gs.clock = 50.9;
  apply(s2c::Snapshot{2, {state_of(EntityId{77}, P2{}, ENTITY_JUMPING)}});
  EXPECT_EQ(gs.jump_starts.at(EntityId{77}), 50.0);  // the same hop
  // The flag stays set throughout, so the time decides: 0.9 s after the start is still the same
  // hop, a full second is a new one.
  gs.clock = 51.0;
  apply(s2c::Snapshot{3, {state_of(EntityId{77}, P2{}, ENTITY_JUMPING)}});
  EXPECT_EQ(gs.jump_starts.at(EntityId{77}), 51.0);
}

TEST_F(ApplyTest, SnapshotSitAndStandLines) {
  struct Case {
    std::uint16_t from;
    std::uint16_t to;
    const char* line;  // null: no line
  };
  // The bit 0x20 makes the difference: gaining it gives the sit line and losing it the stand line,
  // whatever 0x40 does. If 0x02 comes on as 0x20 goes, there is no line.
  const Case cases[] = {
      {0x00, 0x20, "You sit down."}, {0x20, 0x00, "You stand up."}, {0x20, 0x02, nullptr}, {0x60, 0x20, nullptr},
      {0x60, 0x40, "You stand up."}, {0x40, 0x60, "You sit down."}, {0x20, 0x30, nullptr}, {0x00, 0x00, nullptr},
  };
  for (const Case& c : cases) {
    // The line comes from comparing the stored flags with the new ones, so the old state is
    // written directly. The chat is emptied because the rows share it.
    gs.entities.at(OWN).state.flags = c.from;
    gs.chat.clear();
    apply(s2c::Snapshot{1, {state_of(OWN, P2{}, c.to)}});
    if (c.line) {
      ASSERT_EQ(gs.chat.size(), 1u) << c.from << " -> " << c.to;
      EXPECT_EQ(last_line(), c.line);
    } else {
      EXPECT_TRUE(gs.chat.empty()) << c.from << " -> " << c.to;
    }
  }
}

protocol::SelfStats stats() { return protocol::SelfStats{}; }

TEST_F(ApplyTest, MeAttackLines) {
  // Each Me carries the complete stats and not a change, so the same object is altered and sent
  // again, and the handler compares it with the stats it holds.
  auto n = stats();
  n.attacking = WOLF;
  apply(s2c::Me{n});
  EXPECT_EQ(last_line(), "You attack Wolf.");
  apply(s2c::Me{n});
  EXPECT_EQ(gs.chat.size(), 1u);  // same target: no new line
  // This entity has no entry and so no name, and the line falls back to a general wording.
  n.attacking = EntityId{99};
  apply(s2c::Me{n});
  EXPECT_EQ(last_line(), "You attack your target.");
  n.attacking.reset();
  apply(s2c::Me{n});
  EXPECT_EQ(last_line(), "You stop attacking.");
  n.dead = true;
  n.attacking = WOLF;
  apply(s2c::Me{n});
  EXPECT_EQ(last_line(), "You stop attacking.");  // nothing while dead
  EXPECT_TRUE(gs.dirty);                          // dead changed
}

TEST_F(ApplyTest, MeEscapeTicksOncePerStartedSecond) {
  auto n = stats();
  std::vector<std::size_t> ticks;
  // The first value ticks at once. 9.1 lies in the same second as 9.4 and is silent, and 8.9 has
  // crossed into the next one.
  for (float left : {9.4f, 9.1f, 8.9f}) {
    n.escape_left = left;
    apply(s2c::Me{n});
    ticks.push_back(take_cues().size());
  }
  EXPECT_EQ(ticks, (std::vector<std::size_t>{1, 0, 1}));
  EXPECT_EQ(gs.escape_seen_at, 50.0);
  // Without a remaining time the escape is over, and the time it was seen is forgotten.
  n.escape_left.reset();
  apply(s2c::Me{n});
  EXPECT_FALSE(gs.escape_seen_at.has_value());
}

TEST_F(ApplyTest, MeCoinCueOnlyWithATradingWindowOpen) {
  auto n = stats();
  // Both messages bring 10 more crowns; only the open window differs.
  n.crowns = 10;
  gs.open_window = OpenWindow{open_window::Inventory{}};
  apply(s2c::Me{n});
  EXPECT_TRUE(take_cues().empty());
  n.crowns = 20;
  gs.open_window = OpenWindow{open_window::Shop{}};
  apply(s2c::Me{n});
  EXPECT_EQ(take_cues(), (std::vector<SfxCue>{SfxCue::Coin}));
  EXPECT_EQ(gs.own_stats.crowns, 20u);
}

TEST_F(ApplyTest, MeSwingBar) {
  auto n = stats();
  apply(s2c::Me{n});
  EXPECT_EQ(gs.swing.state, SwingState::Idle);
  gs.clock = 51.0;
  // The pair holds the time left and the full length. The start is the clock at arrival, 51.0, and
  // is not moved back by the 0.3 s already gone.
  n.swing_timer = std::pair{1.2f, 1.5f};
  apply(s2c::Me{n});
  EXPECT_EQ(gs.swing.state, SwingState::Swinging);
  EXPECT_EQ(gs.swing.swing_started, 51.0);
  EXPECT_EQ(gs.swing.swing_length, 1.5f);
  gs.clock = 51.5;
  n.swing_timer = std::pair{0.7f, 1.5f};  // counting down: same swing
  apply(s2c::Me{n});
  EXPECT_EQ(gs.swing.swing_started, 51.0);
  gs.clock = 52.0;
  // The time left can only fall within one swing, so the rise from 0.7 to 1.4 is what marks a new
  // one.
  n.swing_timer = std::pair{1.4f, 1.6f};  // jumped up: a new swing
  apply(s2c::Me{n});
  EXPECT_EQ(gs.swing.swing_started, 52.0);
  EXPECT_EQ(gs.swing.swing_length, 1.6f);
  // The bar does not fall back to Idle as soon as the timer is missing. It stays in Swinging,
  // marked as no longer active, with the last time the timer was seen.
  n.swing_timer.reset();
  apply(s2c::Me{n});
  EXPECT_EQ(gs.swing.state, SwingState::Swinging);
  EXPECT_FALSE(gs.swing.last_active);
  EXPECT_EQ(gs.swing.last_seen, 52.0);
}

TEST_F(ApplyTest, CorrectAndInventory) {
  // A correction by the server moves the hero and also drops the action it was on its way to do.
  gs.pending = PendingAction{pending_action::Talk{ANN}};
  apply(s2c::Correct{5, P2{3.0f, 4.0f}});
  EXPECT_EQ(gs.own_pos, (P2{3.0f, 4.0f}));
  EXPECT_FALSE(gs.pending.has_value());
  // One message replaces three lists: carried items, worn items and known recipes.
  apply(s2c::Inventory{{protocol::ItemView{1, "healing_potion", 2, {}, 0, 1000}},
                       {{protocol::Slot::Head, protocol::ItemView{2, "cap", 1, {}, 0, 900}}},
                       {"bread"}});
  EXPECT_EQ(gs.inventory_items.size(), 1u);
  EXPECT_EQ(gs.inventory_worn.at(0).first, protocol::Slot::Head);
  EXPECT_EQ(gs.known_recipes, (std::vector<std::string>{"bread"}));
  EXPECT_TRUE(gs.dirty);
}

TEST_F(ApplyTest, DamageByTheOwnHeroOnAMonster) {
  // The fields are the source, the target, the amount, a flag that adds an exclamation mark, a
  // flag for a miss, and the skill if there was one.
  apply(s2c::Damage{OWN, WOLF, 12, false, false, std::nullopt});
  EXPECT_EQ(take_cues(), (std::vector<SfxCue>{SfxCue::Swing, SfxCue::MonsterHit}));
  EXPECT_EQ(gs.combat_at, 50.0);
  EXPECT_EQ(gs.action_times.at(OWN), 50.0);
  ASSERT_EQ(gs.float_texts.size(), 1u);
  // Map positions are flat: the wolf's 13 and 24 become x and z, and y is a fixed height above the
  // ground.
  EXPECT_EQ(gs.float_texts[0], (FloatTextRequest{"12", 50.0, Rgba{1.0f, 1.0f, 1.0f, 1.0f}, Vec3{13.0f, 2.2f, 24.0f}}));
  EXPECT_EQ(gs.effect_queue, (std::vector<EffectRequest>{{P2{13.0f, 24.0f}, 4, 0}}));
  EXPECT_EQ(gs.recent_hits.count(WOLF), 1u);
}

TEST_F(ApplyTest, DamageOfZeroOnTheOwnHeroIsABlock) {
  // Zero damage without the miss flag counts as a block. Damage to the own hero has a minus sign
  // and is red. SetUp gives OWN no position in the table, so the effect's place below can only
  // come from own_pos.
  apply(s2c::Damage{WOLF, OWN, 0, false, false, std::nullopt});
  EXPECT_EQ(take_cues(), (std::vector<SfxCue>{SfxCue::Block}));
  ASSERT_EQ(gs.float_texts.size(), 1u);
  EXPECT_EQ(gs.float_texts[0].text, "-0");
  EXPECT_EQ(gs.float_texts[0].colour, (Rgba{1.0f, 0.3f, 0.25f, 1.0f}));
  EXPECT_EQ(gs.action_times.at(WOLF), 50.0);
  // The own hero's effect sits at the predicted position.
  EXPECT_EQ(gs.effect_queue.at(0).pos, (P2{10.0f, 20.0f}));
}

TEST_F(ApplyTest, DamageBetweenOthersShowsOnlyForTheTarget) {
  apply(s2c::Damage{ANN, WOLF, 5, true, false, std::nullopt});
  EXPECT_TRUE(gs.float_texts.empty() && gs.effect_queue.empty() && gs.sfx_queue.empty());
  EXPECT_FALSE(gs.combat_at.has_value());
  // The same message now shows its number, its effect and the hit, because the player is watching
  // the wolf. It still makes no sound.
  gs.target = WOLF;
  apply(s2c::Damage{ANN, WOLF, 5, true, false, std::nullopt});
  EXPECT_TRUE(gs.sfx_queue.empty());
  ASSERT_EQ(gs.float_texts.size(), 1u);
  EXPECT_EQ(gs.float_texts[0].text, "5!");
  EXPECT_EQ(gs.float_texts[0].colour, (Rgba{1.0f, 0.85f, 0.2f, 1.0f}));
  EXPECT_EQ(gs.recent_hits.count(WOLF), 1u);
  EXPECT_EQ(gs.effect_queue.size(), 1u);
}

TEST_F(ApplyTest, DamageMissesAndSkills) {
  // With the miss flag the amount plays no part: the text is miss, and no effect is queued.
  apply(s2c::Damage{WOLF, OWN, 0, false, true, std::nullopt});
  EXPECT_EQ(take_cues(), (std::vector<SfxCue>{SfxCue::Miss}));
  ASSERT_EQ(gs.float_texts.size(), 1u);
  EXPECT_EQ(gs.float_texts[0].text, "miss");
  EXPECT_TRUE(gs.effect_queue.empty());

  // Nothing tells that target 99 is a monster, so the plain Hit sounds. The text is still queued,
  // at the origin, but an effect would need a real place.
  apply(s2c::Damage{OWN, EntityId{99}, 4, false, false, std::string("no_such_skill")});
  EXPECT_EQ(take_cues(), (std::vector<SfxCue>{SfxCue::Hit}));  // no swing for a skill
  EXPECT_EQ(gs.float_texts.back().anchor, (Vec3{0.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(gs.effect_queue.empty());  // no position for an unknown target

  apply(s2c::Damage{OWN, WOLF, 4, false, false, std::string("no_such_skill")});
  // A hit by a skill queues two effects at the same place: the usual one for a hit, then one for
  // the skill.
  ASSERT_EQ(gs.effect_queue.size(), 2u);
  EXPECT_EQ(gs.effect_queue[1], (EffectRequest{P2{13.0f, 24.0f}, 8, 1}));
}

TEST_F(ApplyTest, DamageWithAKnownSkillUsesItsClass) {
  const auto skills = catalog::skills_for_class(protocol::Class::Wizard, 60);
  // The test reads the first skill of the list, so an empty catalogue has to stop it here.
  ASSERT_FALSE(skills.empty());
  apply(s2c::Damage{OWN, WOLF, 4, false, false, skills[0]->id});
  ASSERT_EQ(gs.effect_queue.size(), 2u);
  // The skill is found in the catalogue, so its class decides the number, 3 for this one, where an
  // unknown skill gets 8.
  EXPECT_EQ(gs.effect_queue[1], (EffectRequest{P2{13.0f, 24.0f}, 3, 1}));
}

TEST_F(ApplyTest, HealCastsAndLevelUps) {
  apply(s2c::Heal{ANN, EntityId{99}, 5});
  EXPECT_TRUE(gs.float_texts.empty());
  // A heal between others shows its number although no target is chosen, unlike damage between
  // others.
  apply(s2c::Heal{ANN, WOLF, 5});
  EXPECT_EQ(gs.float_texts.at(0),
            (FloatTextRequest{"+5", 50.0, Rgba{0.3f, 1.0f, 0.4f, 1.0f}, Vec3{13.0f, 2.2f, 24.0f}}));

  apply(s2c::CastStart{OWN, "fireball", WOLF, 1.5f});
  EXPECT_EQ(gs.casts.at(OWN), (CastRecord{"fireball", 50.0, 1.5f}));
  gs.clock = 51.5;
  // A finished cast removes the record and stamps the caster's action time; for the own hero it
  // also notes when the cast was done.
  apply(s2c::CastEnd{OWN, true});
  EXPECT_EQ(gs.casts.count(OWN), 0u);
  EXPECT_EQ(gs.action_times.at(OWN), 51.5);
  EXPECT_EQ(gs.own_cast_done_at, 51.5);
  apply(s2c::CastStart{ANN, "heal", std::nullopt, 1.0f});
  // A broken-off cast only removes the record. No action time is set, as nothing was carried out.
  apply(s2c::CastEnd{ANN, false});
  EXPECT_EQ(gs.casts.count(ANN), 0u);
  EXPECT_EQ(gs.action_times.count(ANN), 0u);

  gs.float_texts.clear();
  apply(s2c::LevelUp{OWN, 5});
  EXPECT_EQ(take_cues(), (std::vector<SfxCue>{SfxCue::LevelUp}));
  EXPECT_EQ(gs.effect_queue.back(), (EffectRequest{P2{10.0f, 20.0f}, 5, 2}));
  // The level is written into the table entry as well, without waiting for an Info message.
  EXPECT_EQ(gs.entities.at(OWN).info.level, 5);
  EXPECT_EQ(gs.float_texts.at(0).text, "LEVEL UP");
  EXPECT_EQ(gs.float_texts.at(0).anchor.y, 2.6f);
  apply(s2c::LevelUp{EntityId{99}, 5});
  EXPECT_EQ(gs.float_texts.size(), 1u);
}

TEST_F(ApplyTest, DeathOfTheOwnHeroLeavesAPackMarker) {
  // Set so that the death has an action to cancel.
  gs.pending = PendingAction{pending_action::Attack{WOLF, false}};
  gs.clock = 70.0;
  apply(s2c::Died{OWN, WOLF});
  EXPECT_EQ(take_cues(), (std::vector<SfxCue>{SfxCue::Death}));
  EXPECT_EQ(gs.effect_queue.back(), (EffectRequest{P2{10.0f, 20.0f}, 6, 3}));
  EXPECT_FALSE(gs.pending.has_value());
  EXPECT_EQ(gs.pack_spot, (P2{10.0f, 20.0f}));
  // The marker runs out 600 s after the death: 70 + 600 = 670.
  EXPECT_EQ(gs.pack_deadline, 670.0);
  EXPECT_EQ(last_line(), "You were killed by Wolf.");
  EXPECT_TRUE(gs.dirty);
  // A killer without an entry becomes a question mark; no killer at all becomes the world.
  apply(s2c::Died{OWN, EntityId{99}});
  EXPECT_EQ(last_line(), "You were killed by ?.");
  apply(s2c::Died{OWN, std::nullopt});
  EXPECT_EQ(last_line(), "You were killed by the world.");
}

TEST_F(ApplyTest, DeathOfTheTargetKeepsTheTarget) {
  gs.target = WOLF;
  gs.pending = PendingAction{pending_action::Attack{WOLF, false}};
  // The death of someone who is neither the own hero nor the target makes no sound and leaves the
  // planned action alone.
  apply(s2c::Died{ANN, std::nullopt});
  EXPECT_TRUE(take_cues().empty());
  EXPECT_TRUE(gs.pending.has_value());
  apply(s2c::Died{WOLF, OWN});
  EXPECT_EQ(take_cues(), (std::vector<SfxCue>{SfxCue::Death}));
  // The attack was aimed at the wolf and is dropped with its death, while the target itself stays
  // chosen.
  EXPECT_FALSE(gs.pending.has_value());
  EXPECT_EQ(gs.target, WOLF);
  EXPECT_FALSE(gs.pack_spot.has_value());
  apply(s2c::Died{EntityId{99}, std::nullopt});
  // The two are from Ann and the wolf: a silent death still queues its effect.
  EXPECT_EQ(gs.effect_queue.size(), 2u);  // none for an unknown victim
}

TEST_F(ApplyTest, MessagesThatChangeLittle) {
  apply(s2c::Revived{ANN});
  EXPECT_FALSE(gs.dirty);
  apply(s2c::Revived{OWN});
  EXPECT_TRUE(gs.dirty);
  // None of these four makes a sound: a start, an arrival, an own escape that failed, and another
  // player's success.
  apply(s2c::EscapeStart{OWN});
  apply(s2c::Arrived{OWN});
  apply(s2c::EscapeEnd{OWN, false});
  apply(s2c::EscapeEnd{ANN, true});
  EXPECT_TRUE(gs.sfx_queue.empty());
  apply(s2c::EscapeEnd{OWN, true});
  EXPECT_EQ(take_cues(), (std::vector<SfxCue>{SfxCue::ScrollArrival}));
  apply(s2c::World{{{0, 0, protocol::RegionState::Open}, {1, -1, protocol::RegionState::Sealed}}, 42});
  EXPECT_EQ(gs.region_states.size(), 2u);
  EXPECT_EQ(gs.players_online, 42u);
  gs.clock = 60.0;
  // Pong carries a time on the client's own clock: 60.0 - 59.75 is 0.25 s, or 250 ms. These
  // numbers are exact in binary, so they can be compared for equality.
  apply(s2c::Pong{59.75, 3});
  EXPECT_EQ(gs.ping_ms, 250.0f);
}

TEST_F(ApplyTest, InfoReplacesOnlyKnownEntries) {
  // Info swaps only the description. The sample and the position must survive it, where Enter
  // would start the entry afresh.
  gs.entities.at(WOLF).samples.push_back(SnapshotSample{1.0, P2{}, 0.0f});
  apply(s2c::Info{info_of(WOLF, "Old wolf", protocol::entity_kind::Monster{"wolf"})});
  EXPECT_EQ(gs.entities.at(WOLF).info.name, "Old wolf");
  EXPECT_EQ(gs.entities.at(WOLF).samples.size(), 1u);
  EXPECT_EQ(gs.entities.at(WOLF).state.pos, (P2{13.0f, 24.0f}));
  apply(s2c::Info{info_of(EntityId{99}, "Ghost", protocol::entity_kind::Bag{})});
  EXPECT_EQ(gs.entities.count(EntityId{99}), 0u);
}

TEST_F(ApplyTest, WindowsTheServerOpens) {
  struct Case {
    S2C message;
    OpenWindow expected;
  };
  // The windows do not keep the order of the message fields: Workshop and BuyShop hold the title
  // before the id, Shop the other way round.
  const std::vector<Case> cases = {
      {s2c::NpcDialog{ANN, protocol::NpcRole::Smith, protocol::npc_offer::Smith{}},
       open_window::Npc{ANN, protocol::NpcRole::Smith, protocol::npc_offer::Smith{}}},
      {s2c::BagContents{WOLF, {protocol::ItemView{5, "fang", 1, {}, 0, 1000}}},
       open_window::Bag{WOLF, {protocol::ItemView{5, "fang", 1, {}, 0, 1000}}}},
      {s2c::ShopView{ANN, "Ann's wares", {}}, open_window::Shop{ANN, "Ann's wares", {}}},
      {s2c::WorkshopView{ANN, "Ann's forge", {{"sword", 10}}},
       open_window::Workshop{"Ann's forge", ANN, {{"sword", 10}}}},
      {s2c::BuyShopView{ANN, "Ann buys", {{"fang", 3, 2}}}, open_window::BuyShop{"Ann buys", ANN, {{"fang", 3, 2}}}},
  };
  for (const Case& c : cases) {
    gs.dirty = false;
    // Another window is open beforehand, to show that the server's window takes its place.
    gs.open_window = OpenWindow{open_window::Inventory{}};
    apply(c.message);
    ASSERT_TRUE(gs.open_window.has_value());
    EXPECT_EQ(*gs.open_window, c.expected) << open_window_text(c.expected);
    EXPECT_TRUE(gs.dirty);
  }
  gs.dirty = false;
  // A bag without items closes the window instead of showing an empty one.
  apply(s2c::BagContents{WOLF, {}});
  EXPECT_FALSE(gs.open_window.has_value());
  EXPECT_TRUE(gs.dirty);
}

TEST_F(ApplyTest, TradeOpensAndCloses) {
  // The two sides' money differs, 5 and 7, so that a mix-up of mine and theirs would show.
  apply(s2c::Trade{"Ann", {}, 5, {}, 7, true, false, 3});
  EXPECT_EQ(gs.trade_rev, 3u);
  ASSERT_TRUE(gs.trade.has_value());
  EXPECT_EQ(gs.trade->partner, "Ann");
  EXPECT_EQ(gs.trade->my_money, 5u);
  EXPECT_EQ(gs.trade->their_money, 7u);
  EXPECT_TRUE(gs.trade->mine_confirmed);
  EXPECT_EQ(gs.open_window, OpenWindow{open_window::Trade{}});
  apply(s2c::TradeClosed{true});
  EXPECT_FALSE(gs.trade.has_value());
  EXPECT_FALSE(gs.open_window.has_value());
  EXPECT_EQ(last_line(), "Trade complete.");
  // The end of a trade closes only the trade window. A different window stays open, and the chat
  // line is written all the same.
  gs.open_window = OpenWindow{open_window::Inventory{}};
  apply(s2c::TradeClosed{false});
  EXPECT_EQ(gs.open_window, OpenWindow{open_window::Inventory{}});
  EXPECT_EQ(last_line(), "Trade cancelled.");
}

TEST_F(ApplyTest, ChatFromIgnoredPlayersIsDropped) {
  ASSERT_TRUE(ignore_add(gs.ignore, "bob"));
  // The sender is looked up without regard to capitals, so the stored bob matches Bob, and the
  // text does not even reach the chat.
  apply(s2c::Chat{ChatChannel::Shout, "Bob", "buy gold"});
  EXPECT_TRUE(gs.chat.empty());
  apply(s2c::Chat{ChatChannel::Whisper, "Ann", "hi"});
  EXPECT_EQ(gs.chat.back(), (ChatEntry{ChatChannel::Whisper, "Ann", "hi"}));
}

TEST_F(ApplyTest, InvitationsFromIgnoredPlayersAreDeclinedAtOnce) {
  ASSERT_TRUE(ignore_add(gs.ignore, "bob"));
  apply(s2c::PartyInvite{"Bob"});
  apply(s2c::TradeRequest{"BOB", ANN});
  apply(s2c::FriendRequest{"bob"});
  // Each invitation gets its refusal in the order of arrival, and the player sees nothing of it.
  // Only the friend answer carries a name, because several friend requests can be open at once.
  EXPECT_EQ(gs.outbox,
            (std::vector<C2S>{c2s::PartyAnswer{false}, c2s::TradeAnswer{false}, c2s::FriendAnswer{"bob", false}}));
  EXPECT_TRUE(gs.chat.empty());
  EXPECT_FALSE(gs.party_invite || gs.trade_request);
  EXPECT_TRUE(gs.friend_requests.empty() && gs.invite_order.empty());
}

TEST_F(ApplyTest, InvitationsQueueNewestLast) {
  apply(s2c::PartyInvite{"Ann"});
  EXPECT_EQ(last_line(), "Ann invites you to a party. Press Y to accept, N to decline.");
  apply(s2c::FriendRequest{"Cid"});
  EXPECT_EQ(last_line(), "Cid wants to be your friend. Press Y to accept, N to decline.");
  // There is room for one party invitation, so Dan replaces Ann and moves behind Cid. The order
  // then runs Cid, Party, Eve, and the repeated request from Cid makes it Party, Eve, Cid.
  apply(s2c::PartyInvite{"Dan"});
  apply(s2c::FriendRequest{"Eve"});
  apply(s2c::FriendRequest{"Cid"});  // repeated: moves to the newest place
  EXPECT_EQ(gs.party_invite, "Dan");
  EXPECT_EQ(gs.friend_requests, (std::vector<std::string>{"Eve", "Cid"}));
  EXPECT_EQ(gs.invite_order, (std::vector<PendingInvite>{pending_invite::Party{}, pending_invite::Friend{"Eve"},
                                                         pending_invite::Friend{"Cid"}}));
  gs.dirty = false;
  // A trade request has a field of its own and stays out of invite_order, which keeps its three
  // entries; dirty stays down too.
  apply(s2c::TradeRequest{"Fay", ANN});
  EXPECT_EQ(last_line(), "Fay wants to trade. Press Y to accept, N to decline.");
  EXPECT_EQ(gs.trade_request, (TradeInvite{"Fay", ANN}));
  EXPECT_FALSE(gs.dirty);
  EXPECT_EQ(gs.invite_order.size(), 3u);
}

TEST_F(ApplyTest, FriendListStatusAndIgnoreList) {
  apply(s2c::FriendList{{protocol::FriendView{"Ann", std::nullopt}, protocol::FriendView{"Cid", std::nullopt}}});
  EXPECT_TRUE(gs.dirty);
  const protocol::FriendOnline where{"Hearthwick", 4, protocol::Class::Cleric};
  apply(s2c::FriendStatus{"Cid", where});
  EXPECT_EQ(gs.friend_list[1].online, where);
  EXPECT_FALSE(gs.friend_list[0].online.has_value());
  gs.dirty = false;
  // The lower-case name matches no friend, so Cid stays online, yet dirty is raised even without a
  // match.
  apply(s2c::FriendStatus{"cid", std::nullopt});  // exact match only
  EXPECT_EQ(gs.friend_list[1].online, where);
  EXPECT_TRUE(gs.dirty);

  // The server's list takes the place of the held names without any lower-casing.
  apply(s2c::IgnoreList{{"zed", "Bob"}});
  EXPECT_EQ(gs.ignore.names, (std::set<std::string>{"Bob", "zed"}));
  EXPECT_TRUE(ignore_contains(gs.ignore, "Zed"));
  EXPECT_FALSE(ignore_contains(gs.ignore, "bob"));  // stored with a capital
}

}  // namespace
}  // namespace tw::client
