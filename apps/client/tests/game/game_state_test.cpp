/*
 * Unit tests that pin down the client's GameState helpers: the bounded chat ring, entity lookups,
 * snapshot interpolation, request nonces, invite answers, the dropped-pack marker, hit records,
 * jump height and debug texts. Tests that need state build a fresh GameState, set its fields
 * directly, call free functions on it and check both the return value and the fields left behind.
 * Several of them depend on call order, because the helpers keep counters, timers and queues in
 * that state between calls. Time is passed in or set by hand, so nothing here waits for a real
 * clock.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tw/client/game/game_state.hpp"

namespace tw::client {
namespace {

namespace c2s = protocol::c2s;

EntityInfo info_of(std::uint64_t id, std::string name, protocol::EntityKind kind = protocol::entity_kind::Bag{}) {
  EntityInfo info;
  info.id = EntityId{id};
  info.name = std::move(name);
  info.kind = std::move(kind);
  return info;
}

// Puts an entity into the state at a given position, replacing an entry that already has this id.
// The position is written after construction because a new entry starts at the origin.
void add_entity(GameState& gs, std::uint64_t id, std::string name, P2 pos,
                protocol::EntityKind kind = protocol::entity_kind::Monster{"wolf"}) {
  EntityEntry e = new_entity_entry(info_of(id, std::move(name), std::move(kind)));
  e.state.pos = pos;
  gs.entities.insert_or_assign(EntityId{id}, std::move(e));
}

TEST(ChatRing, KeepsTheNewest200AndFollowsAScrolledView) {
  GameState gs;
  // Fills the ring with "0" to "199", exactly its line limit, so the next line must push out "0"
  // and leave "1" in front.
  for (int i = 0; i < 200; ++i) push_chat_line(gs, ChatChannel::Say, "ann", std::to_string(i));
  push_system_line(gs, "new");
  ASSERT_EQ(gs.chat.size(), 200u);
  EXPECT_EQ(gs.chat.front().text, "1");
  EXPECT_EQ(gs.chat.back(), (ChatEntry{ChatChannel::System, "", "new"}));
  EXPECT_EQ(gs.chat_scroll, 0u);
  EXPECT_EQ(gs.chat_unseen, 0u);

  // A scroll of 0 means the view follows the newest line and nothing counts as unseen. Scrolled up
  // by 3, the view must move to 4 when a line arrives, otherwise the text being read would slide;
  // the new line is counted as unseen instead.
  gs.chat_scroll = 3;
  push_system_text(gs, "more");
  EXPECT_EQ(gs.chat_scroll, 4u);
  EXPECT_EQ(gs.chat_unseen, 1u);
  EXPECT_EQ(gs.chat.size(), 200u);
}

TEST(ChatRing, DropsTheOldestLinesOverItsByteBudget) {
  GameState gs;
  const std::string long_text(100 * 1024, 'x');
  push_chat_line(gs, ChatChannel::Say, "ann", "short");
  push_chat_line(gs, ChatChannel::Say, "bob", long_text);
  push_chat_line(gs, ChatChannel::Say, "cid", long_text);
  ASSERT_EQ(gs.chat.size(), 3u);  // 200 KiB and a little: within the budget
  // Three long lines make 300 KiB. Dropping "short" frees almost nothing, so bob's line goes too,
  // which leaves about 200 KiB in two lines.
  push_chat_line(gs, ChatChannel::Say, "dan", long_text);
  // Over 256 KiB: the oldest lines go until it fits again.
  ASSERT_EQ(gs.chat.size(), 2u);
  EXPECT_EQ(gs.chat.front().author, "cid");
  EXPECT_EQ(gs.chat.back().author, "dan");

  // A line bigger than the whole budget stays alone, as the newest.
  push_chat_line(gs, ChatChannel::System, "", std::string(CHAT_RING_BYTE_LIMIT + 1, 'y'));
  ASSERT_EQ(gs.chat.size(), 1u);
  EXPECT_EQ(gs.chat.back().text.size(), CHAT_RING_BYTE_LIMIT + 1);
  // The oversized line was kept only while it was the newest. One more line makes it the oldest,
  // and it is dropped for the byte budget although the ring holds just two lines.
  push_system_line(gs, "after");
  ASSERT_EQ(gs.chat.size(), 1u);
  EXPECT_EQ(gs.chat.back().text, "after");
}

TEST(EntityLookups, UnknownIdsAndTheOwnHero) {
  GameState gs;
  EXPECT_EQ(entity_name(gs, EntityId{9}), "?");
  EXPECT_EQ(entity_position(gs, EntityId{9}), std::nullopt);
  EXPECT_EQ(own_entity(gs), nullptr);

  add_entity(gs, 1, "Me", P2{5.0f, 6.0f});
  gs.own_id = EntityId{1};
  // Differs from the entry's position of 5, 6, so the lookup below shows which of the two it used.
  gs.own_pos = P2{7.0f, 8.0f};
  EXPECT_EQ(own_entity(gs), &gs.entities.at(EntityId{1}));
  // The own hero is where the client predicts it, even with an entry.
  EXPECT_EQ(entity_position(gs, EntityId{1}), (P2{7.0f, 8.0f}));
  add_entity(gs, 2, "Wolf", P2{1.0f, 2.0f});
  EXPECT_EQ(entity_position(gs, EntityId{2}), (P2{1.0f, 2.0f}));
  EXPECT_EQ(entity_name(gs, EntityId{2}), "Wolf");
}

TEST(EntityLookups, NewEntryStartsAtTheOriginWithOneHitPoint) {
  const EntityEntry e = new_entity_entry(info_of(4, "Bag"));
  EXPECT_EQ(e.state.id, EntityId{4});
  EXPECT_EQ(e.state.pos, (P2{0.0f, 0.0f}));
  EXPECT_EQ(e.state.hp, 1u);
  EXPECT_EQ(e.state.max_hp, 1u);
  EXPECT_EQ(e.state.flags, 0);
  EXPECT_FALSE(e.state.target.has_value());
  EXPECT_TRUE(e.samples.empty());
}

// Builds an entry whose last state (-1, -1, yaw 0.5) matches no sample position in the tests, so a
// fallback to that state is easy to tell from a sampled pose. Samples are appended in the given
// order, oldest first.
EntityEntry with_samples(std::vector<SnapshotSample> samples) {
  EntityEntry e = new_entity_entry(info_of(1, "x"));
  e.state.pos = P2{-1.0f, -1.0f};
  e.state.yaw = 0.5f;
  for (auto& s : samples) e.samples.push_back(s);
  return e;
}

TEST(InterpolateSnapshot, Cases) {
  constexpr float DEG = 3.14159265358979323846f / 180.0f;
  struct Case {
    const char* what;
    std::vector<SnapshotSample> samples;
    double now;
    P2 pos;
    float yaw;
  };
  // The pose is taken 0.15 s before now. For the midpoint, 1.25 - 0.15 = 1.1, halfway between
  // samples at 1.0 and 1.2, so x is 5. In the third case 1.1 - 0.15 = 0.95 lies before the oldest
  // sample, which is then used unchanged. For the last case, a turn of 350 degrees wraps to -10,
  // and half of it is -5.
  const std::vector<Case> cases = {
      {"no samples: the last state", {}, 5.0, P2{-1.0f, -1.0f}, 0.5f},
      {"one sample", {{1.0, P2{2.0f, 3.0f}, 0.25f}}, 5.0, P2{2.0f, 3.0f}, 0.25f},
      {"oldest not yet reached", {{1.0, P2{2.0f, 3.0f}, 0.0f}, {1.2, P2{4.0f, 3.0f}, 0.0f}}, 1.1, P2{2.0f, 3.0f}, 0.0f},
      {"midpoint", {{1.0, P2{0.0f, 0.0f}, 0.0f}, {1.2, P2{10.0f, -4.0f}, 1.0f}}, 1.25, P2{5.0f, -2.0f}, 0.5f},
      {"past the newest", {{1.0, P2{0.0f, 0.0f}, 0.0f}, {1.2, P2{10.0f, 0.0f}, 1.0f}}, 9.0, P2{10.0f, 0.0f}, 1.0f},
      {"350 degrees turn the short way", {{1.0, P2{}, 0.0f}, {1.2, P2{}, 350.0f * DEG}}, 1.25, P2{}, -5.0f * DEG},
  };
  for (const Case& c : cases) {
    const InterpolatedPose p = interpolate_snapshot(with_samples(c.samples), c.now);
    EXPECT_NEAR(p.pos.x, c.pos.x, 1e-5f) << c.what;
    EXPECT_NEAR(p.pos.z, c.pos.z, 1e-5f) << c.what;
    EXPECT_NEAR(p.yaw, c.yaw, 1e-4f) << c.what;
  }
}

TEST(InterpolateSnapshot, CloseSamplesDivideByAThousandthAtLeast) {
  // b lies 0.0005 s after a; the render time halfway between them gives
  // u = 0.00025 / 0.001, not 0.5.
  const auto p = interpolate_snapshot(with_samples({{1.0, P2{0.0f, 0.0f}, 0.0f}, {1.0005, P2{10.0f, 0.0f}, 0.0f}}),
                                      1.0 + 0.15 + 0.00025);
  // A quarter of the 10 m step. Dividing by the real gap of 0.0005 s would give 5 instead.
  EXPECT_NEAR(p.pos.x, 2.5f, 1e-3f);
}

TEST(StampNonce, CountsOnlyShopAndWorkshopRequests) {
  GameState gs;
  // The trailing 0 is the nonce field, which stamping overwrites with the raised counter.
  auto first = stamp_nonce(gs, c2s::BuyFromShop{EntityId{3}, 1, 1, 10, 0});
  EXPECT_EQ(std::get<c2s::BuyFromShop>(first).nonce, 1u);
  // A jump passes through unchanged and uses up no number, so the sale after it gets 2.
  EXPECT_EQ(stamp_nonce(gs, c2s::Jump{}), C2S{c2s::Jump{}});
  EXPECT_EQ(std::get<c2s::SellToShop>(stamp_nonce(gs, c2s::SellToShop{})).nonce, 2u);
  EXPECT_EQ(std::get<c2s::OrderCraft>(stamp_nonce(gs, c2s::OrderCraft{})).nonce, 3u);
  // The counter is unsigned 32-bit: raising its largest value wraps to 0, and 0 is sent like any
  // other nonce.
  gs.request_counter = 0xffffffffu;
  EXPECT_EQ(std::get<c2s::OrderCraft>(stamp_nonce(gs, c2s::OrderCraft{})).nonce, 0u);
}

TEST(AnswerNewestInvite, StalePartyMarkerAboveAFriendEntryAndATrade) {
  GameState gs;
  gs.friend_requests = {"Bob"};
  // The newest invite is at the back. The party marker there has no party_invite behind it, so it
  // is discarded and the search goes on to Bob. The trade request is not in this list, yet the
  // same call answers it after the friend.
  gs.invite_order = {pending_invite::Friend{"Bob"}, pending_invite::Party{}};
  gs.trade_request = TradeInvite{"Cid", EntityId{7}};
  const auto answers = answer_newest_invite(gs, true);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], C2S{(c2s::FriendAnswer{"Bob", true})});
  EXPECT_EQ(answers[1], C2S{c2s::TradeAnswer{true}});
  EXPECT_TRUE(gs.invite_order.empty());
  EXPECT_TRUE(gs.friend_requests.empty());
  EXPECT_FALSE(gs.trade_request.has_value());
  EXPECT_TRUE(gs.dirty);
}

TEST(AnswerNewestInvite, PartyFirstThenNothingLeft) {
  GameState gs;
  gs.party_invite = "Ann";
  gs.invite_order = {pending_invite::Friend{"Gone"}, pending_invite::Party{}};
  // Only the newest valid invite is answered per call, so the friend entry stays queued for the
  // next one.
  EXPECT_EQ(answer_newest_invite(gs, false), (std::vector<C2S>{c2s::PartyAnswer{false}}));
  EXPECT_FALSE(gs.party_invite.has_value());
  ASSERT_EQ(gs.invite_order.size(), 1u);
  // The friend entry has no request behind it: dropped, no answer.
  EXPECT_TRUE(answer_newest_invite(gs, true).empty());
  EXPECT_TRUE(gs.invite_order.empty());
}

TEST(TakeFriendRequest, MatchesTrimmedAndCaseFolded) {
  GameState gs;
  gs.friend_requests = {"Ann", "Björn"};
  gs.invite_order = {pending_invite::Friend{"Björn"}, pending_invite::Party{}, pending_invite::Friend{"Ann"}};
  // The search text is trimmed and case-folded, including the non-ASCII letter, but the answer
  // carries the name as stored. The request is declined, and its marker leaves invite_order along
  // with it, while the other entries keep their order.
  EXPECT_EQ(take_friend_request(gs, "  BJÖRN "), std::optional<C2S>(c2s::FriendAnswer{"Björn", false}));
  EXPECT_EQ(gs.friend_requests, (std::vector<std::string>{"Ann"}));
  ASSERT_EQ(gs.invite_order.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<pending_invite::Party>(gs.invite_order[0]));
  EXPECT_TRUE(gs.dirty);
  EXPECT_EQ(take_friend_request(gs, "Nobody"), std::nullopt);
}

TEST(PackMarker, DeadHeroWaitsForTheDeadlineOnly) {
  GameState gs;
  gs.pack_spot = P2{0.0f, 0.0f};
  gs.pack_deadline = 600.0;
  gs.own_stats.dead = true;
  gs.own_pos = P2{1.0f, 0.0f};  // close, but dead
  gs.pack_linger = 1.5f;
  // Being 1 m from the spot would clear the marker for a living hero. A dead one keeps it, and the
  // linger time gathered so far is reset.
  step_pack_marker(gs, 1.0f);
  EXPECT_TRUE(gs.pack_spot.has_value());
  EXPECT_EQ(gs.pack_linger, 0.0f);
  // The deadline itself already counts as expired.
  gs.clock = 600.0;
  step_pack_marker(gs, 1.0f);
  EXPECT_FALSE(gs.pack_spot.has_value());
}

TEST(PackMarker, ReachingTheSpotOrLingeringWithoutAPackClearsIt) {
  GameState gs;
  gs.pack_spot = P2{100.0f, 100.0f};
  gs.pack_deadline = 600.0;
  gs.own_pos = P2{110.0f, 100.0f};  // 10 m away
  // A bag 3 m from the marked spot counts as the pack, so the linger timer does not run while it
  // is there.
  add_entity(gs, 5, "pack", P2{103.0f, 100.0f}, protocol::entity_kind::Bag{});
  step_pack_marker(gs, 1.5f);
  EXPECT_EQ(gs.pack_linger, 0.0f);  // the pack still lies there
  gs.entities.clear();
  step_pack_marker(gs, 1.5f);
  EXPECT_EQ(gs.pack_linger, 1.5f);
  EXPECT_TRUE(gs.pack_spot.has_value());
  // Linger time adds up over calls: 1.5 + 0.5 reaches the 2 s limit.
  step_pack_marker(gs, 0.5f);
  EXPECT_FALSE(gs.pack_spot.has_value());  // 2 s near the empty spot

  gs.pack_spot = P2{100.0f, 100.0f};
  gs.own_pos = P2{150.0f, 100.0f};
  gs.pack_linger = 1.0f;
  step_pack_marker(gs, 0.1f);
  EXPECT_EQ(gs.pack_linger, 0.0f);  // far away
  // At 3 m the marker goes at once, without lingering; at 10 m it had to wait.
  gs.own_pos = P2{103.0f, 100.0f};
  step_pack_marker(gs, 0.1f);
  EXPECT_FALSE(gs.pack_spot.has_value());  // walked up to it
}

TEST(RecordHit, DirectionPointsAwayFromTheHitterAndOldRecordsGo) {
  GameState gs;
  gs.own_id = EntityId{1};
  gs.own_pos = P2{0.0f, 0.0f};
  add_entity(gs, 2, "Wolf", P2{3.0f, 4.0f});
  // Arguments are the one hit, the hitter and the time. The hitter is the own hero at the origin,
  // placed by own_pos since it has no entry. The offset 3, 4 has length 5, which gives the unit
  // direction 0.6, 0.8.
  record_hit(gs, EntityId{2}, EntityId{1}, 10.0);
  EXPECT_EQ(gs.recent_hits.at(EntityId{2}), (HitRecord{10.0, P2{0.6f, 0.8f}}));
  record_hit(gs, EntityId{1}, EntityId{99}, 10.5);  // unknown hitter
  EXPECT_EQ(gs.recent_hits.at(EntityId{1}).dir, (P2{0.0f, 0.0f}));
  add_entity(gs, 3, "Same spot", P2{0.0f, 0.0f});
  // Both stand on the same point, so there is no direction to normalise and the result must be
  // zero rather than a division by zero. Recording at 11.0 also removes the record from 10.0,
  // while the one from 10.5 is only half a second old and stays.
  record_hit(gs, EntityId{3}, EntityId{1}, 11.0);  // zero length
  EXPECT_EQ(gs.recent_hits.at(EntityId{3}).dir, (P2{0.0f, 0.0f}));
  EXPECT_EQ(gs.recent_hits.count(EntityId{2}), 0u);  // 1 s old
  EXPECT_EQ(gs.recent_hits.count(EntityId{1}), 1u);
}

TEST(JumpOffset, FollowsTheHopCurve) {
  GameState gs;
  EXPECT_EQ(jump_offset_of(gs, EntityId{1}, 5.0), 0.0f);
  gs.jump_starts[EntityId{1}] = 5.0;
  // The peak of 1.0 comes 0.3 s after the start. Long after landing the offset is 0 again, even
  // though the start time is still stored.
  EXPECT_NEAR(jump_offset_of(gs, EntityId{1}, 5.3), 1.0f, 1e-5f);  // top of the hop
  EXPECT_EQ(jump_offset_of(gs, EntityId{1}, 9.0), 0.0f);
}

TEST(DebugTexts, KindsPendingActionsAndWindows) {
  EXPECT_EQ(entity_kind_text(protocol::entity_kind::Player{protocol::Race::Orc, protocol::Class::Cleric}),
            "Player { race: Orc, class: Cleric }");
  // Strings come out in double quotes, while enum values such as Orc or Grocer are printed bare.
  EXPECT_EQ(entity_kind_text(protocol::entity_kind::Monster{"wolf"}), "Monster { kind: \"wolf\" }");
  EXPECT_EQ(entity_kind_text(protocol::entity_kind::Npc{protocol::NpcRole::Grocer}), "Npc { role: Grocer }");
  EXPECT_EQ(entity_kind_text(protocol::entity_kind::Bag{}), "Bag");
  EXPECT_EQ(pending_action_text(pending_action::Attack{EntityId{4}, true}),
            "Attack { target: EntityId(4), ctrl: true }");
  EXPECT_EQ(open_window_text(open_window::Inventory{}), "Inventory");
  EXPECT_EQ(open_window_text(open_window::Leave{LeaveKind::Logout}), "Leave { kind: Logout }");
  EXPECT_EQ(open_window_text(open_window::FriendRemove{"Ann"}), "FriendRemove { name: \"Ann\" }");
}

}  // namespace
}  // namespace tw::client
