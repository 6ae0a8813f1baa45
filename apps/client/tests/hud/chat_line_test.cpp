// The chat line: keys in the world, every prefix and slash command with the
// message it sends or the answer it gives, and the text rules of typing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tw/catalog/item.hpp"
#include "tw/catalog/recipe.hpp"
#include "tw/client/core/ignore_list.hpp"
#include "tw/client/game/apply_server_message.hpp"
#include "tw/client/hud/chat_line.hpp"
#include "tw/client/hud/slash_commands.hpp"

namespace tw::client::hud {
namespace {

namespace c2s = protocol::c2s;
using engine::KeyCode;

// Text travels apart from the key code, so a test can type any character through KeyA and give
// Enter, Backspace or Escape no text at all. A press counts as fresh unless repeat is passed, a
// difference that key_pressed() depends on.
engine::KeyboardInput press(KeyCode code, std::optional<std::string> text = std::nullopt, bool repeat = false) {
  engine::KeyboardInput k;
  k.key_code = code;
  k.state = engine::ButtonState::Pressed;
  k.text = std::move(text);
  k.repeat = repeat;
  return k;
}
engine::KeyboardInput release(KeyCode code) {
  engine::KeyboardInput k;
  k.key_code = code;
  k.state = engine::ButtonState::Released;
  return k;
}
// Makes one press per byte, with no releases. That holds for ASCII only: a character of several
// bytes would be split over several events, so the tests with accented letters hand the whole text
// to press() instead.
std::vector<engine::KeyboardInput> typing(const std::string& text) {
  std::vector<engine::KeyboardInput> keys;
  for (char c : text) keys.push_back(press(KeyCode::KeyA, std::string(1, c)));
  return keys;
}

// Only the phase is set. The rest stays at its defaults, so callers start with an empty chat ring,
// no window, a closed chat line and a living hero.
GameState world_state() {
  GameState gs;
  gs.phase = GamePhase::World;
  return gs;
}

// Keeps ring order, oldest first, so back() is the latest answer. Chat from players is left out.
std::vector<std::string> system_lines(const GameState& gs) {
  std::vector<std::string> out;
  for (const ChatEntry& e : gs.chat) {
    if (e.channel == ChatChannel::System) out.push_back(e.text);
  }
  return out;
}

// Outer spaces go first, then the first character picks the channel and the rest stays as typed:
// "# hi" sends " hi" to the party. A whisper name ends at the first space and only that one space
// is consumed, so the second space of "Bob  hi" stays in the text. Command names are
// case-sensitive: "/sit" is Sit, but "/SIT" falls through to Dev, as every unknown command here
// does.
TEST(ChatLine, PrefixesAndWhispersGiveTheirChatMessages) {
  struct Case {
    std::string line;
    std::vector<C2S> sent;
  };
  const Case cases[] = {
      {"hello there", {c2s::Chat{ChatChannel::Say, std::nullopt, "hello there"}}},
      {"  padded  ", {c2s::Chat{ChatChannel::Say, std::nullopt, "padded"}}},
      {"!", {c2s::Chat{ChatChannel::Shout, std::nullopt, ""}}},
      {"# hi", {c2s::Chat{ChatChannel::Party, std::nullopt, " hi"}}},
      {"+wts sword", {c2s::Chat{ChatChannel::Trade, std::nullopt, "wts sword"}}},
      {"\"Bob", {c2s::Chat{ChatChannel::Whisper, "Bob", ""}}},
      {"\"Bob  hi", {c2s::Chat{ChatChannel::Whisper, "Bob", " hi"}}},
      {"\"Probe hello", {c2s::Chat{ChatChannel::Whisper, "Probe", "hello"}}},
      {"", {}},
      {"   ", {}},
      {"/", {c2s::Dev{""}}},
      {"/ x", {c2s::Dev{" x"}}},
      {"/SIT", {c2s::Dev{"SIT"}}},
      {"/spawn wolf 3", {c2s::Dev{"spawn wolf 3"}}},
      {"/sit", {c2s::Sit{}}},
      {"/leave", {c2s::PartyLeave{}}},
      {"/invite  Ann ", {c2s::PartyInvite{"Ann"}}},
      {"/invite", {c2s::PartyInvite{""}}},
      {"/logout", {c2s::Logout{}}},
      {"/escape now", {c2s::StartEscape{}}},
      {"/unfriend Ann", {c2s::FriendRemove{"Ann"}}},
      {"/closeshop", {c2s::CloseShop{}}},
      {"/closeworkshop", {c2s::CloseShop{}}},
  };
  for (const Case& c : cases) {
    // Each line gets a new state, so that a chat entry left by one case cannot be blamed on the
    // next.
    GameState gs = world_state();
    EXPECT_EQ(submit_line(gs, c.line), c.sent) << c.line;
    // These commands leave no local echo; a sent line is not added to the ring by submit_line().
    EXPECT_TRUE(gs.chat.empty()) << c.line;
  }
}

// The counterpart of the table above: each line gives exactly one system line and no message. Note
// that "/friend" and "/unfriend" refuse a missing name, while "/invite" sends an empty one.
TEST(ChatLine, RefusalsAndAnswersGoToTheChatRingAndSendNothing) {
  struct Case {
    std::string line;
    std::string answer;
  };
  // The /sfx cases lie just past both ends of 0-100, plus a word and "nan", which a float parser
  // may accept and a plain range comparison may let through. "/buyshop Iron Ore 20" has only one
  // of its two numbers, so it gets the same usage line as no argument at all.
  const Case cases[] = {
      {"/friend", "Usage: /friend NAME (they must be online)"},
      {"/unfriend", "Usage: /unfriend NAME"},
      {"/sfx 101", "Usage: /sfx [on | off | 0-100]"},
      {"/sfx -1", "Usage: /sfx [on | off | 0-100]"},
      {"/sfx nan", "Usage: /sfx [on | off | 0-100]"},
      {"/sfx loud", "Usage: /sfx [on | off | 0-100]"},
      {"/ignore Ab", "No such player name."},
      {"/ignore", "You ignore nobody. /ignore NAME blocks a player both ways and hides their chat; the list stays "
                  "with your character."},
      {"/unignore Zed", "You do not ignore Zed."},
      {"/friends", "No friends online."},
      {"/board", "The crier's notice board is not in sight: Crier Edda stands on the west side of the town square."},
      {"/buyshop Iron Ore 20", "Usage: /buyshop Iron Ore 20 15, Coal 10 5 (item, count, price each; on a town square)"},
      {"/buyshop", "Usage: /buyshop Iron Ore 20 15, Coal 10 5 (item, count, price each; on a town square)"},
      {"/workshop x", "Usage: /workshop FEE [recipe ...] (on a town square)"},
      {"/workshop", "Usage: /workshop FEE [recipe ...] (on a town square)"},
  };
  for (const Case& c : cases) {
    GameState gs = world_state();
    // A copy taken before the call, so the check below holds whatever the default volume and mute
    // are.
    const AudioSettings before = gs.audio;
    EXPECT_TRUE(submit_line(gs, c.line).empty()) << c.line;
    EXPECT_EQ(system_lines(gs), std::vector<std::string>{c.answer}) << c.line;
    EXPECT_EQ(gs.audio.sfx_volume, before.sfx_volume) << c.line;
    EXPECT_EQ(gs.audio.sfx_muted, before.sfx_muted) << c.line;
  }
}

// The percentage is stored as a fraction, 50 becoming 0.5, and a trailing percent sign is
// accepted. Muting keeps the volume: "/sfx off" on a new state still reports the default 80%, so
// turning sound on again restores the old level.
TEST(ChatLine, SoundCommandSetsMutesAndReports) {
  struct Case {
    std::string line;
    float volume;
    bool muted;
    std::string answer;
  };
  const Case cases[] = {
      {"/sfx 50%", 0.5f, false, "Sound effects on at 50% (/sfx on, off or 0-100)."},
      {"/sfx 100", 1.0f, false, "Sound effects on at 100% (/sfx on, off or 0-100)."},
      {"/sfx off", 0.8f, true, "Sound effects off at 80% (/sfx on, off or 0-100)."},
      {"/sfx", 0.8f, false, "Sound effects on at 80% (/sfx on, off or 0-100)."},
  };
  for (const Case& c : cases) {
    GameState gs = world_state();
    EXPECT_TRUE(submit_line(gs, c.line).empty());
    EXPECT_FLOAT_EQ(gs.audio.sfx_volume, c.volume) << c.line;
    EXPECT_EQ(gs.audio.sfx_muted, c.muted) << c.line;
    EXPECT_EQ(system_lines(gs), std::vector<std::string>{c.answer}) << c.line;
  }
  GameState gs = world_state();
  // A new state is not muted, so the flag is set by hand before each command; otherwise the checks
  // would pass even if the command did nothing.
  gs.audio.sfx_muted = true;
  submit_line(gs, "/sfx on");
  EXPECT_FALSE(gs.audio.sfx_muted);
  gs.audio.sfx_muted = true;
  submit_line(gs, "/sfx 20");
  EXPECT_FALSE(gs.audio.sfx_muted);  // a volume unmutes
}

// One state runs through the whole test and each step builds on the one before. The pending
// request, its entry in the invite order and the friend are all set up first, because a single
// /ignore has to settle all of them.
TEST(ChatLine, IgnoreListBlocksAnswersPendingRequestsAndDropsTheFriend) {
  GameState gs = world_state();
  gs.friend_requests.push_back("Mallory");
  gs.invite_order.push_back(pending_invite::Friend{"Mallory"});
  gs.friend_list.push_back(protocol::FriendView{"mallory", std::nullopt});
  const std::vector<C2S> sent = submit_line(gs, "/ignore Mallory");
  // The order counts: the block leaves first, then the refusal of the pending request, then the
  // removal of the friend. The friend is stored as "mallory" and still matches, since names
  // compare without letter case, while the removal carries the spelling that was typed.
  EXPECT_EQ(sent, (std::vector<C2S>{c2s::Dev{"block Mallory"}, c2s::FriendAnswer{"Mallory", false},
                                    c2s::FriendRemove{"Mallory"}}));
  EXPECT_TRUE(ignore_contains(gs.ignore, "MALLORY"));
  EXPECT_EQ(system_lines(gs).back(),
            "You ignore Mallory: no whispers, invitations, friend or trade requests between you, either way, and "
            "their chat is hidden. The list stays with your character.");
  // The friend request of an ignored name is refused before it leaves.
  EXPECT_TRUE(submit_line(gs, "/friend Mallory").empty());
  EXPECT_EQ(system_lines(gs).back(), "Unignore Mallory first.");
  // A second name shows how the list is printed: in lower case, with eve ahead of mallory although
  // she was added later.
  submit_line(gs, "/ignore Eve");
  EXPECT_TRUE(submit_line(gs, "/ignore").empty());
  EXPECT_EQ(system_lines(gs).back(), "You ignore: eve, mallory.");
  // Only the unblock is sent. The friendship dropped by /ignore does not come back, so the player
  // has to ask again, which the next request shows is allowed once more.
  EXPECT_EQ(submit_line(gs, "/unignore Mallory"), (std::vector<C2S>{c2s::Dev{"unblock Mallory"}}));
  EXPECT_EQ(system_lines(gs).back(), "You no longer ignore Mallory.");
  EXPECT_EQ(submit_line(gs, "/friend Mallory"), (std::vector<C2S>{c2s::FriendRequest{"Mallory"}}));

  // Chat of an ignored player never reaches the ring.
  const std::size_t lines = gs.chat.size();
  // Eve is still ignored and Mallory no longer is, so the two messages cover both outcomes. Sizes
  // are compared with the count taken just before, because the commands above have left their own
  // lines in the ring.
  apply_server_message(gs, protocol::s2c::Chat{ChatChannel::Say, "Eve", "spam"});
  EXPECT_EQ(gs.chat.size(), lines);
  apply_server_message(gs, protocol::s2c::Chat{ChatChannel::Say, "Mallory", "hi"});
  EXPECT_EQ(gs.chat.size(), lines + 1);
}

// The parts share one state, and the title set by /shoptitle is the one that /buyshop sends
// further down.
TEST(ChatLine, FriendsShopTitleBoardAndShops) {
  GameState gs = world_state();
  gs.friend_list.push_back(protocol::FriendView{"Ann", protocol::FriendOnline{"Hearthwick", 7, {}}});
  gs.friend_list.push_back(protocol::FriendView{"Ben", std::nullopt});
  gs.friend_list.push_back(protocol::FriendView{"Cy", protocol::FriendOnline{"Old Road", 12, {}}});
  // Ben has no online record and is left out; the others keep the order of the friend list.
  submit_line(gs, "/friends");
  EXPECT_EQ(system_lines(gs).back(), "Friends online: Ann (Lv 7, Hearthwick), Cy (Lv 12, Old Road).");

  // Outer spaces are trimmed, and of the rest the first 32 characters remain: the title ends with
  // "Hearthwick", and the comma and what follows are gone.
  submit_line(gs, "/shoptitle   Best blades in all of Hearthwick, cheap  ");
  EXPECT_EQ(gs.shop_title, "Best blades in all of Hearthwick");
  EXPECT_EQ(system_lines(gs).back(), "Shop title: Best blades in all of Hearthwick");

  // Buy lines find items by id or by name in any letter case, in the order typed.
  const auto items = catalog::all_items();
  // An assertion, not an expectation, because the lines below index the first two items.
  ASSERT_GE(items.size(), 2u);
  std::string upper = items[1].name;
  // The cast to unsigned char is needed: std::toupper has undefined behaviour for a negative char.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // Lines are separated by commas. In each, the last two words are count and price, and what
  // stands before them is the item, so names may hold spaces. A leading plus is accepted, "+3"
  // giving 3.
  const std::vector<C2S> shop = submit_line(gs, "/buyshop " + upper + " 20 15, " + items[0].id + " +3 5");
  EXPECT_EQ(shop, (std::vector<C2S>{c2s::OpenBuyShop{
                      "Best blades in all of Hearthwick", {{items[1].id, 20, 15}, {items[0].id, 3, 5}}}}));
  // 4294967296 is 2^32, one more than a 32-bit count can hold, so the line is refused and not
  // wrapped round to 0.
  EXPECT_TRUE(submit_line(gs, "/buyshop " + items[0].id + " 4294967296 1").empty());

  // Named recipes are sent as typed; the title falls back when blank.
  gs.shop_title = "  ";
  // The one fee of 50 is paired with each named recipe. Neither "a" nor "b" has to be a known
  // recipe.
  EXPECT_EQ(submit_line(gs, "/workshop 50 a b"),
            (std::vector<C2S>{c2s::OpenWorkshop{"Crafting for a fee", {{"a", 50}, {"b", 50}}}}));

  // The nearest crier, however far.
  EntityEntry crier = new_entity_entry(EntityInfo{EntityId{5}, protocol::entity_kind::Npc{protocol::NpcRole::Crier}});
  // The distant crier goes in first and has the lower id, so neither insertion order nor id order
  // would lead to the right answer by luck.
  crier.state.pos = P2{900.0f, 0.0f};
  gs.entities.emplace(EntityId{5}, crier);
  EntityEntry near = new_entity_entry(EntityInfo{EntityId{6}, protocol::entity_kind::Npc{protocol::NpcRole::Crier}});
  near.state.pos = P2{10.0f, 0.0f};
  gs.entities.emplace(EntityId{6}, near);
  // The search text loses its outer spaces but keeps the double space inside.
  EXPECT_EQ(submit_line(gs, "/board iron  sword "), (std::vector<C2S>{c2s::BoardSearch{EntityId{6}, "iron  sword"}}));
}

// With a fee and no recipe names, the command chooses the recipes itself. The test checks the
// rules of that choice and not fixed ids, so changes to the catalog do not break it.
TEST(ChatLine, WorkshopPicksTheEightHighestRecipesTheHeroCanMake) {
  GameState gs = world_state();
  gs.own_stats.crafts = 5000;  // craft level 32: every recipe's level allows it
  const auto sent = submit_line(gs, "/workshop 50");
  // Both assertions guard what follows: sent[0] needs an element, and an empty shop would let the
  // loop below pass without checking a thing.
  ASSERT_EQ(sent.size(), 1u);
  const auto& shop = std::get<c2s::OpenWorkshop>(sent[0]);
  EXPECT_LE(shop.lines.size(), 8u);
  ASSERT_FALSE(shop.lines.empty());
  // Starts at the largest value so that the first recipe passes; from then on levels may stay
  // equal or fall, never rise.
  std::uint32_t last = UINT32_MAX;
  for (const auto& [id, fee] : shop.lines) {
    const auto recipes = catalog::all_recipes();
    const auto it = std::find_if(recipes.begin(), recipes.end(), [&](const auto& r) { return r.id == id; });
    ASSERT_NE(it, recipes.end());
    EXPECT_FALSE(it->learned_from_item) << id;  // none known
    EXPECT_LE(it->level, last);
    last = it->level;
    EXPECT_EQ(fee, 50u);
  }
}

// chat_input has three states: no value means closed, an empty string means open with nothing
// typed, and anything else is the text so far. focus tells the caller whether this frame's keys
// belong to the line.
TEST(ChatLine, KeysOpenTypeSendAndCloseTheLine) {
  GameState gs = world_state();
  // Enter opens the line; its keys belong to typed text.
  ChatKeysResult r = chat_line_keys(gs, std::vector{press(KeyCode::Enter)});
  EXPECT_TRUE(r.focus);
  EXPECT_EQ(gs.chat_input, std::string());
  // The trailing "x" is there for Backspace to remove. As /w is not among the client's own
  // commands, the line goes out below as a Dev message without its slash.
  std::vector<engine::KeyboardInput> keys = typing("/w Probe hellox");
  keys.push_back(press(KeyCode::Backspace));
  keys.push_back(press(KeyCode::KeyA, std::string("\x01\x7f")));  // control characters only
  r = chat_line_keys(gs, keys);
  EXPECT_EQ(gs.chat_input, std::string("/w Probe hello"));
  // The numpad Enter works like the main one, and the release in the same frame neither sends
  // again nor reopens the line.
  r = chat_line_keys(gs, std::vector{press(KeyCode::NumpadEnter), release(KeyCode::NumpadEnter)});
  EXPECT_TRUE(r.focus);  // the frame the line was sent in still belongs to it
  EXPECT_EQ(r.messages, (std::vector<C2S>{c2s::Dev{"w Probe hello"}}));
  EXPECT_FALSE(gs.chat_input);
  // With the line closed, other keys are the game's.
  r = chat_line_keys(gs, typing("w"));
  EXPECT_FALSE(r.focus);
  EXPECT_FALSE(gs.chat_input);
  // Escape throws the text away.
  chat_line_keys(gs, std::vector{press(KeyCode::Enter)});
  // Text is typed first so that Escape has something to lose; the empty message list shows it is
  // dropped and not sent.
  chat_line_keys(gs, typing("oops"));
  r = chat_line_keys(gs, std::vector{press(KeyCode::Escape)});
  EXPECT_TRUE(r.messages.empty());
  EXPECT_FALSE(gs.chat_input);
  // An empty line closes and sends nothing.
  r = chat_line_keys(gs, std::vector{press(KeyCode::Enter), press(KeyCode::KeyA, " "), press(KeyCode::Enter)});
  // Opening, typing and closing all came in one call, so events are handled in order within a
  // frame. The single space counts as empty because the line is trimmed.
  EXPECT_TRUE(r.messages.empty());
  EXPECT_FALSE(gs.chat_input);
}

// The limit is tested before an event's text is added, not for each character. With 199 in the
// line, an event of two characters still goes in and gives 201; the next event finds the line full
// and adds nothing.
TEST(ChatLine, LineStopsAt200CharactersAndCountsCharactersNotBytes) {
  GameState gs = world_state();
  gs.chat_input = std::string(199, 'a');
  chat_line_keys(gs, std::vector{press(KeyCode::KeyA, std::string("\xC3\xA9\xC3\xA9"))});  // one event may pass 200
  EXPECT_EQ(char_count(*gs.chat_input), 201u);
  chat_line_keys(gs, typing("b"));
  EXPECT_EQ(char_count(*gs.chat_input), 201u);
  chat_line_keys(gs, std::vector{press(KeyCode::Backspace)});
  // Backspace removes a whole character, not a byte. The 199 letters take one byte each, so byte
  // 199 is where the one remaining accented letter starts, with both its bytes.
  EXPECT_EQ(gs.chat_input->substr(199), "\xC3\xA9");
  // Two characters here are three bytes. Cutting by bytes would split the accented letter and
  // leave invalid UTF-8.
  EXPECT_EQ(take_chars("h\xC3\xA9llo", 2), "h\xC3\xA9");
  EXPECT_EQ(take_chars("ab", 5), "ab");
  // The literal is split before "c" because c is a hexadecimal digit and would otherwise be read
  // as part of the \x85 escape.
  EXPECT_EQ(strip_control_chars("a\tb\xC2\x85" "c"), "abc");  // U+0085 is a control character
}

// One Enter has several possible meanings, tried in a fixed order: an open confirmation first,
// then respawning, then opening the chat line.
TEST(ChatLine, EnterAnswersConfirmationsRespawnsTheDeadAndOffWorldKeysAreTheForms) {
  struct Case {
    std::optional<OpenWindow> window;
    bool dead;
    std::optional<OpenWindow> after;
    std::vector<C2S> sent;
    bool opens;
  };
  // The first row is a dead hero with the leave window open: the window closes and no respawn is
  // sent. Destroy and FriendRemove return to the window they belong to, again without a message
  // from this function. The inventory is no confirmation, so it stays open while the chat line
  // opens.
  const Case cases[] = {
      {open_window::Leave{LeaveKind::Quit}, true, std::nullopt, {}, false},
      {open_window::Destroy{7, 1}, false, open_window::Inventory{}, {}, false},
      {open_window::FriendRemove{"Ann"}, false, open_window::Friends{}, {}, false},
      {std::nullopt, true, std::nullopt, {c2s::Respawn{}}, false},
      {open_window::Inventory{}, false, open_window::Inventory{}, {}, true},
  };
  for (const Case& c : cases) {
    GameState gs = world_state();
    gs.open_window = c.window;
    gs.own_stats.dead = c.dead;
    const ChatKeysResult r = chat_line_keys(gs, std::vector{press(KeyCode::Enter)});
    EXPECT_EQ(gs.open_window, c.after);
    EXPECT_EQ(r.messages, c.sent);
    EXPECT_EQ(gs.chat_input.has_value(), c.opens);
  }
  // A default state is not in the world. The keys count as taken, so the game must not act on
  // them, yet they do not reach chat_input.
  GameState login;
  const ChatKeysResult r = chat_line_keys(login, typing("abc"));
  EXPECT_TRUE(r.focus);
  EXPECT_FALSE(login.chat_input);
}

// The answer is whether the key was already down when the frame began. With no event for the key,
// the held state decides. Otherwise the first event does: a fresh press means it was up before,
// while a repeat or a release means it was down.
TEST(ChatLine, KeyPressedLooksAtTheFramesFirstEventOfTheKey) {
  engine::ButtonInput<KeyCode> held;
  held.press(KeyCode::ShiftLeft);
  EXPECT_TRUE(key_pressed({}, &held, KeyCode::ShiftLeft));
  // Without events or a held state there is nothing to go by, and the answer is false.
  EXPECT_FALSE(key_pressed({}, nullptr, KeyCode::ShiftLeft));
  const std::vector fresh{press(KeyCode::ShiftLeft), release(KeyCode::ShiftLeft)};
  // False even though the held state says down: an event in the frame outranks it.
  EXPECT_FALSE(key_pressed(fresh, &held, KeyCode::ShiftLeft));
  const std::vector repeated{press(KeyCode::ShiftLeft, std::nullopt, true)};
  EXPECT_TRUE(key_pressed(repeated, nullptr, KeyCode::ShiftLeft));
  const std::vector released{release(KeyCode::ShiftLeft)};
  EXPECT_TRUE(key_pressed(released, nullptr, KeyCode::ShiftLeft));
  // A leading plus is allowed but needs digits after it. The largest value, 2^32 - 1, is accepted;
  // one more fails and does not wrap.
  EXPECT_EQ(parse_u32("+42"), 42u);
  EXPECT_EQ(parse_u32("4294967295"), 4294967295u);
  EXPECT_FALSE(parse_u32("4294967296"));
  EXPECT_FALSE(parse_u32("-1"));
  EXPECT_FALSE(parse_u32("+"));
}

}  // namespace
}  // namespace tw::client::hud
