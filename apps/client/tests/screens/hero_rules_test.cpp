// The rules of the hero screens, the typing on the login and hero screens,
// the craft, character and skills windows' figures, and the automatic login
// and hero choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tw/client/scenario/auto_login.hpp"
#include "tw/client/scenario/login_tour.hpp"
#include "tw/client/screens/craft_rules.hpp"
#include "tw/client/screens/dispatch.hpp"
#include "tw/client/screens/login_typing.hpp"
#include "tw/client/ui/windows/hero_rules.hpp"

namespace tw::client::ui {
namespace {

using engine::ButtonState;
using engine::KeyboardInput;
using engine::KeyCode;

// Calls the rule, typing and login functions directly, without an app: a test builds its GameState
// and LoginForm by hand, makes a call and checks the answer or the fields it changed. Many steps
// within a test share one state and build on the step before, so they cannot be reordered or
// dropped singly. The rule functions answer with texts or actions, typing and the screen sync
// write into the form, and the automatic login also notes in ScenarioState what it has already
// done.
TEST(HeroRules, TheNameRuleWhileTyping) {
  struct Case {
    std::string name;
    char32_t c;
    // Empty when the character may be added to the name; otherwise the text that says why not.
    std::optional<std::string_view> answer;
  };
  // The length is judged first: after 16 characters even '!' gives TOO_LONG. A digit is refused
  // only at the start, so '7' is fine after "W". A leading space gets ONLY_LETTERS, while a
  // leading underscore gets START_WITH_LETTER.
  const Case cases[] = {
      {"", U'W', std::nullopt},   {"", U'7', START_WITH_LETTER},        {"", U'_', START_WITH_LETTER},
      {"", U' ', ONLY_LETTERS},   {"", U'\u00e9', ONLY_LETTERS},        {"W", U'7', std::nullopt},
      {"Wr", U'-', ONLY_LETTERS}, {"Abcdefghijklmnop", U'a', TOO_LONG}, {"Abcdefghijklmnop", U'!', TOO_LONG},
  };
  for (const Case& c : cases) EXPECT_EQ(check_hero_name(c.name, c.c), c.answer) << c.name;
}

TEST(HeroRules, StatusLinesCountersAndTexts) {
  LoginForm form;
  // Sets only the name and the time. Flags set on the form between calls stay, so later
  // expectations also show which state outranks which.
  auto status = [&](std::string name, double now = 0.0) {
    form.texts[FIELD_HERO_NAME] = std::move(name);
    return hero_name_status(form, now);
  };
  // Two letters are not called an error while the name is still being typed. The same "Bo" gives
  // one as soon as name_too_short is set.
  EXPECT_EQ(status("Bo"), (ToneText{"3–16 letters (A-Z) or digits, starting with a letter.", 0}));
  form.name_too_short = true;
  EXPECT_EQ(status("Bo"), (ToneText{"Too short: 3 characters at least.", 2}));
  // name_too_short is still set, but it has no effect on a name that is long enough.
  EXPECT_EQ(status("Bob"), (ToneText{"OK: the name fits the rules.", 1}));
  EXPECT_EQ(status("Bo b"), (ToneText{std::string(ONLY_LETTERS), 2}));
  EXPECT_EQ(status("9ob"), (ToneText{std::string(START_WITH_LETTER), 2}));
  form.refusal = "That name is taken.";
  // A refusal outranks a name that fits the rules, and the pending creation set next outranks the
  // refusal, which stays in the form.
  EXPECT_EQ(status("Bob"), (ToneText{"Refused: That name is taken.", 2}));
  form.pending_creation = "Bob";
  form.creation_sent_at = 1.0;
  // Sent at 1.0, so 5.0 seconds have passed here and the short text still stands; at 5.5 seconds
  // the longer one replaces it.
  EXPECT_EQ(status("Bob", 6.0), (ToneText{"Creating…", 3}));
  EXPECT_EQ(status("Bob", 6.5), (ToneText{"Creating… still waiting for the server.", 0}));

  // The outer spaces are not counted: 15 letters remain.
  EXPECT_EQ(name_length_counter(" Abcdefghijklmno "), (ToneText{"15/16", 0}));
  EXPECT_EQ(name_length_counter("Abcdefghijklmnop"), (ToneText{"16/16 max", 2}));
  EXPECT_EQ(origin_stat_lines(catalog::Race::Human), "No bonuses, no penalties. Runs 6.0 m/s.");
  EXPECT_EQ(origin_stat_lines(catalog::Race::Orc),
            "Health +12 %, physical attack +8 %, carries +25 %. Mana \u22125 %, magic attack \u22125 %. Runs 5.8 m/s.");
  EXPECT_EQ(weapon_kind_names(catalog::Class::Warrior), "Sword, Mace, Dagger, Spear, Greatsword");
  EXPECT_EQ(armour_weight_names(catalog::Class::Cleric), "Light, Robe");
  // With all 7 places taken, the row still has its text, but its second value is empty.
  EXPECT_EQ(create_row_choice(7).first, "7 of 7 heroes \u2014 no free place");
  EXPECT_FALSE(create_row_choice(7).second.has_value());
}

TEST(HeroRules, SignatureEnterActionAndSync) {
  GameState gs;
  gs.phase = GamePhase::Characters;
  gs.characters = {protocol::CharSummary{"Ana", {}, {}, 1, ""}, protocol::CharSummary{"Bo", {}, {}, 1, ""}};
  EXPECT_EQ(character_list_signature(gs), std::optional<std::string>("Ana,Bo|Characters|"));
  LoginForm form;
  form.last_phase = 1;
  // Index 1 is "Bo". Index 2, one past the two heroes, stands for the row that opens the creation.
  form.selected_hero = 1;
  EXPECT_EQ(characters_enter_action(gs, form), std::optional<UiAction>(action::EnterWorld{"Bo"}));
  form.selected_hero = 2;
  EXPECT_EQ(characters_enter_action(gs, form), std::optional<UiAction>(action::OpenCreate{}));
  form.creating = true;
  // While creating, the focus decides what Enter does, no longer the selected hero, which is still
  // 2.
  form.creation_focus = FOCUS_BACK;
  EXPECT_EQ(characters_enter_action(gs, form), std::optional<UiAction>(action::Back{}));
  // Once a hero is being entered, Enter has no action, so the request cannot be made twice.
  form.entering = "Bo";
  EXPECT_FALSE(characters_enter_action(gs, form).has_value());
  gs.phase = GamePhase::World;
  EXPECT_FALSE(character_list_signature(gs).has_value());

  // From the login to an account without heroes: the creation screen opens by itself.
  GameState fresh;
  LoginForm f;
  fresh.phase = GamePhase::Characters;
  sync_character_screen(fresh, f);
  EXPECT_TRUE(f.creating);
  EXPECT_TRUE(fresh.dirty);
  // A pending creation that the server refuses: the refusal is kept, the name becomes a placeholder.
  f.pending_creation = "Wren";
  // The count is noted when the creation is sent. One refusal more than that, with the creation
  // still pending, marks it as refused.
  f.refusals_at_send = fresh.refusals;
  fresh.refusals += 1;
  fresh.notice = "That name is taken.";
  sync_character_screen(fresh, f);
  EXPECT_FALSE(f.pending_creation.has_value());
  EXPECT_EQ(f.refusal, std::optional<std::string>("That name is taken."));
  EXPECT_TRUE(f.refused);
  // A pending creation whose hero arrives in a new list: entered at once.
  f.pending_creation = "wren";
  // This time the list version moves on and the refusals do not. "wren" finds "Wren" regardless of
  // case, and the request carries the text that was pending.
  f.list_version_at_send = fresh.char_list_version;
  f.refusals_at_send = fresh.refusals;
  fresh.char_list_version += 1;
  fresh.characters = {protocol::CharSummary{"Wren", {}, {}, 1, ""}};
  sync_character_screen(fresh, f);
  EXPECT_EQ(f.enter_world_request, std::optional<std::string>("wren"));
  EXPECT_EQ(f.entering, std::optional<std::string>("wren"));
  // Back to the login while creating: the choices are kept and the player told.
  f.creating = true;
  fresh.phase = GamePhase::Login;
  sync_character_screen(fresh, f);
  EXPECT_EQ(fresh.notice, std::string(CONNECTION_LOST_KEPT));
  EXPECT_FALSE(f.creating);
  // Set by the step before; back on the login screen it has to go, since it would keep Enter
  // without an action.
  EXPECT_FALSE(f.entering.has_value());
}

// The text is separate from the key code: it may be missing, as for Tab, or hold several
// characters.
KeyboardInput press(KeyCode k, std::optional<std::string> text = std::nullopt) {
  KeyboardInput e;
  e.key_code = k;
  e.state = ButtonState::Pressed;
  e.text = std::move(text);
  return e;
}

TEST(LoginTyping, FieldsTabEnterAndBackspace) {
  GameState gs;
  LoginForm form;
  // The account gets "a" and "n", while the tab character inside the text is dropped. The Tab key
  // then moves on to the password, where Backspace takes away the two bytes of the last letter.
  const std::vector<KeyboardInput> keys{press(KeyCode::KeyA, "a"), press(KeyCode::KeyN, "n\t"),
                                        press(KeyCode::Tab),       press(KeyCode::KeyP, "p\u00e4"),
                                        press(KeyCode::Backspace), press(KeyCode::Enter)};
  EXPECT_TRUE(type_before_world(gs, form, keys, nullptr));
  EXPECT_EQ(form.account(), "an");
  EXPECT_EQ(form.password(), "p");  // the last character, not its last byte, went
  EXPECT_TRUE(form.enter_requested);
  EXPECT_TRUE(gs.dirty);
  form.texts[FIELD_ACCOUNT] = std::string(31, 'x');
  form.focused_field = FIELD_ACCOUNT;
  // The limit is checked once for each event: 31 is below 32, so both characters of "yz" go in and
  // make 33, and the next "y" is dropped.
  type_before_world(gs, form, {press(KeyCode::KeyY, "yz"), press(KeyCode::KeyY, "y")}, nullptr);
  EXPECT_EQ(form.account().size(), 33u) << "one event may go past 32; the next may not";
  gs.phase = GamePhase::World;
  // In the world the function answers false: the keys are not its to handle.
  EXPECT_FALSE(type_before_world(gs, form, {press(KeyCode::KeyA, "a")}, nullptr));
}

TEST(LoginTyping, TheCreationScreen) {
  GameState gs;
  gs.phase = GamePhase::Characters;
  gs.clock = 5.0;
  LoginForm form;
  form.last_phase = 1;
  form.creating = true;
  form.texts[FIELD_HERO_NAME] = "Old";
  form.refused = true;  // a refused name: the next character replaces it
  // The next accepted character replaces "Old", so '9' is judged as a first character. It is
  // rejected, and the old name stays.
  type_before_world(gs, form, {press(KeyCode::Digit9, "9")}, nullptr);
  EXPECT_EQ(form.hero_name(), "Old");
  EXPECT_EQ(form.name_hint, std::optional<std::string_view>(START_WITH_LETTER));
  // The hint stands for 3 seconds from the clock's 5.0.
  EXPECT_EQ(form.name_hint_until, 8.0);
  // "N" replaces the refused name and "e" is added to it, so the replacement happens only once.
  type_before_world(gs, form, {press(KeyCode::KeyN, "N"), press(KeyCode::KeyE, "e")}, nullptr);
  EXPECT_EQ(form.hero_name(), "Ne");
  // Tab leaves the name at 2 characters, which marks it as too short, and the arrow then changes
  // the race from Human to Orc.
  type_before_world(gs, form, {press(KeyCode::Tab), press(KeyCode::ArrowRight)}, nullptr);
  EXPECT_TRUE(form.name_too_short);
  EXPECT_EQ(form.creation_focus, FOCUS_ORIGIN);
  EXPECT_EQ(form.race, catalog::Race::Orc);
  type_before_world(gs, form, {press(KeyCode::Tab), press(KeyCode::ArrowLeft)}, nullptr);
  EXPECT_EQ(form.class_, catalog::Class::Warrior);  // row 1, column 0
  // Up leads from row 1 to row 0, and right from column 0 to column 1.
  type_before_world(gs, form, {press(KeyCode::ArrowUp), press(KeyCode::ArrowRight)}, nullptr);
  EXPECT_EQ(form.class_, catalog::Class::Cleric);
  type_before_world(gs, form, {press(KeyCode::KeyX, "x")}, nullptr);
  EXPECT_EQ(form.hero_name(), "Ne") << "no typing while the focus is off the name";
  type_before_world(gs, form, {press(KeyCode::Escape)}, nullptr);
  EXPECT_FALSE(form.creating);
}

TEST(CraftFigures, RecipeLevelHeldCountsAndShortfalls) {
  // The values on either side of a step pin the borders: level 2 starts at 5 and level 3 at 20.
  EXPECT_EQ(recipe_level(0), 1u);
  EXPECT_EQ(recipe_level(4), 1u);
  EXPECT_EQ(recipe_level(5), 2u);
  EXPECT_EQ(recipe_level(19), 2u);
  EXPECT_EQ(recipe_level(20), 3u);
  EXPECT_EQ(recipe_level(45), 4u);
  GameState gs;
  // One item in two stacks, 2 and 1, which held_count has to add up.
  gs.inventory_items = {ItemView{1, "iron_ore", 2, {}, 0, 1000}, ItemView{2, "iron_ore", 1, {}, 0, 1000}};
  EXPECT_EQ(held_count(gs, "iron_ore"), 3u);
  // The 3 iron ore are covered exactly and give no line. None of the 4 coal is held. The last item
  // is listed under its plain id.
  EXPECT_EQ(missing_materials({{"iron_ore", 3}, {"coal", 4}, {"no_such_thing", 1}}, gs),
            (std::vector<std::string>{"4 more " + item_display_name("coal"), "1 more no_such_thing"}));
}

}  // namespace
}  // namespace tw::client::ui

namespace tw::client {
namespace {

TEST(AutoLogin, CreationWordsAndNames) {
  EXPECT_EQ(creation_choice("Orc Wizard"), (CreationChoice{catalog::Race::Orc, catalog::Class::Wizard}));
  // The words are found inside other words: "sorcerer" contains "orc". Without a class word the
  // choice is Warrior.
  EXPECT_EQ(creation_choice("sorcerer"), (CreationChoice{catalog::Race::Orc, catalog::Class::Warrior}));
  EXPECT_EQ(creation_choice("Human Warrior"), (CreationChoice{catalog::Race::Human, catalog::Class::Warrior}));
  EXPECT_EQ(creation_choice("KNIGHT"), (CreationChoice{catalog::Race::Human, catalog::Class::Knight}));
  EXPECT_TRUE(same_hero_name("ALDA", "alda"));
  // Only ASCII letters are compared regardless of case, so the two accented letters count as
  // different.
  EXPECT_FALSE(same_hero_name("\u00c9lan", "\u00e9lan"));
  EXPECT_FALSE(same_hero_name("Ald", "Alda"));
}

TEST(AutoLogin, SubmitsOnceAfterHalfASecondAndChoosesOrCreatesTheHero) {
  ScenarioState s;
  s.auto_login = true;
  s.character = "ALDA";
  GameState gs;
  ui::LoginForm form;
  // A connection without a link; the steps are judged by the form and by ScenarioState alone.
  ServerConnection none;
  // Exactly half a second is not enough; the step acts once the clock is past it.
  gs.clock = 0.5;
  EXPECT_FALSE(auto_login_step(s, gs, form));
  gs.clock = 0.51;
  EXPECT_TRUE(auto_login_step(s, gs, form));
  EXPECT_TRUE(form.enter_requested);
  // Cleared by hand, as the dispatcher does after a frame, so a second submission would show.
  form.enter_requested = false;
  EXPECT_FALSE(auto_login_step(s, gs, form)) << "once per run";

  gs.phase = GamePhase::Characters;
  gs.characters = {protocol::CharSummary{"Alda", {}, {}, 1, ""}};
  // Holding back leaves nothing marked as done, so the same call succeeds once the hold is lifted.
  s.hold_enter = true;
  EXPECT_FALSE(hero_choice_step(s, gs, form, none));
  s.hold_enter = false;
  EXPECT_TRUE(hero_choice_step(s, gs, form, none));
  EXPECT_EQ(form.enter_world_request, std::optional<std::string>("ALDA")) << "the text as given";
  EXPECT_FALSE(hero_choice_step(s, gs, form, none));

  ScenarioState other;
  // No hero of this name is in the list, so the step creates one instead of entering the world.
  other.character = "Nova";
  EXPECT_TRUE(hero_choice_step(other, gs, form, none));
  EXPECT_TRUE(other.create_sent);
  EXPECT_FALSE(other.enter_sent);
  EXPECT_FALSE(hero_choice_step(other, gs, form, none)) << "a refused creation is not retried";
}

}  // namespace
}  // namespace tw::client
