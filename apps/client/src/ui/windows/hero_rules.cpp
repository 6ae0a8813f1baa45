/*
 * Decides what the hero list and the creation form say and do, working on a LoginForm and the
 * GameState. A requested name waits in pending_creation until sync_character_screen sees a new
 * refusal or a list containing it, then turns it into an error text or a request to enter the
 * world. hero_name_status and characters_enter_action read the fields that step leaves behind, so
 * sync must run first for them to be current. The other functions build display texts or move the
 * keyboard choice and focus.
 */
#include "tw/client/ui/windows/hero_rules.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "tw/catalog/rules.hpp"
#include "tw/client/core/name_key.hpp"
#include "tw/common/utf8.hpp"
#include "tw/protocol/names.hpp"

namespace tw::client::ui {

namespace {

using catalog::Class;
using catalog::Race;

constexpr double CREATION_PATIENCE_S = 5.0;

std::size_t char_count(std::string_view s) { return tw::utf8_length(s); }

}  // namespace

std::size_t trimmed_name_length(std::string_view name) { return char_count(trim_white_space(name)); }

// Tells whether c may be typed after name; nullopt means yes. Short candidates are padded with 'a'
// so that the minimum length cannot fail a name still being typed.
std::optional<std::string_view> check_hero_name(std::string_view name, char32_t c) {
  const std::size_t n = char_count(name);
  if (n + 1 > HERO_NAME_MAX) return TOO_LONG;
  std::string candidate(name);
  tw::utf8_append(candidate, c);
  while (char_count(candidate) < 3) candidate.push_back('a');
  if (protocol::valid_ascii_name(candidate)) return std::nullopt;
  // A refused first character is tried again between two letters. For '7' the name "7aa" fails but
  // "a7a" passes, so only its position is wrong; '!' fails both ways and gets the general answer.
  if (!name.empty()) return ONLY_LETTERS;
  std::string between = "a";
  tw::utf8_append(between, c);
  between.push_back('a');
  if (protocol::valid_ascii_name(between)) return START_WITH_LETTER;
  return ONLY_LETTERS;
}

// The order of the tests is the priority: a running request hides an old refusal, a refusal hides
// a typing hint, and the name itself is judged last.
ToneText hero_name_status(const LoginForm& form, double now) {
  if (form.pending_creation) {
    if (now - form.creation_sent_at > CREATION_PATIENCE_S) return {"Creating… still waiting for the server.", 0};
    return {"Creating…", 3};
  }
  if (form.refusal) return {fmt::format("Refused: {}", *form.refusal), 2};
  // The hint ends exactly at name_hint_until, the same moment at which sync_character_screen
  // clears it.
  if (form.name_hint && now < form.name_hint_until) return {std::string(*form.name_hint), 2};
  const std::string_view trimmed = trim_white_space(form.hero_name());
  if (protocol::valid_ascii_name(trimmed)) return {"OK: the name fits the rules.", 1};
  const std::size_t n = char_count(trimmed);
  // One or two characters count as an error only after set_create_focus has set name_too_short, so
  // a player still typing sees the plain rule.
  if (n <= 2) {
    if (n > 0 && form.name_too_short) return {"Too short: 3 characters at least.", 2};
    return {"3–16 letters (A-Z) or digits, starting with a letter.", 0};
  }
  // Replays the name one character at a time so that the first one refused supplies the reason.
  // With "Bo!b", 'B' and 'o' pass and '!' gives the answer. If decoding stops or no step objects,
  // the general text below is used.
  std::string before;
  std::size_t pos = 0;
  while (pos < trimmed.size()) {
    const std::optional<char32_t> c = tw::utf8_next(trimmed, pos);
    if (!c) break;
    if (auto answer = check_hero_name(before, *c)) return {std::string(*answer), 2};
    tw::utf8_append(before, *c);
  }
  return {std::string(ONLY_LETTERS), 2};
}

ToneText name_length_counter(std::string_view name) {
  const std::size_t n = trimmed_name_length(name);
  // Sixteen characters or more, counted without surrounding white space, switch the counter to
  // tone 2.
  if (n > 15) return {fmt::format("{}/{} max", n, HERO_NAME_MAX), 2};
  return {fmt::format("{}/{}", n, HERO_NAME_MAX), 0};
}

std::string_view class_display_name(Class c) { return catalog::name(c); }

std::string_view origin_display_name(Race r) { return catalog::name(r); }

namespace {

// Percentages are rounded half away from zero, from single-precision ratios.
std::int32_t ratio_percent(std::uint32_t value, std::uint32_t base) {
  // base must not be zero, since an infinite or NaN ratio has no integer value. 110 against 100
  // gives 10, and 95 against 100 gives -5.
  const float ratio = static_cast<float>(value) / static_cast<float>(base);
  return static_cast<std::int32_t>(std::round((ratio - 1.0f) * 100.0f));
}

// Keeps gains when bonus is true and losses otherwise; a zero effect appears in neither line.
// Health 5 and physical attack 8 become "Health +5 %, physical attack +8 %."
std::string origin_bonus_line(const std::vector<std::pair<std::string_view, std::int32_t>>& effects, bool bonus) {
  std::vector<std::string> parts;
  for (const auto& [what, value] : effects) {
    if (bonus && value >= 1) parts.push_back(fmt::format("{} +{} %", what, value));
    if (!bonus && value < 0) parts.push_back(fmt::format("{} \u2212{} %", what, -value));
  }
  if (parts.empty()) return {};
  std::string line = fmt::format("{}", fmt::join(parts, ", "));
  // The line has at least one character here because empty parts returned earlier. The cast
  // matters because toupper is undefined for negative char values.
  line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
  return line + ".";
}

}  // namespace

std::string origin_stat_lines(Race origin) {
  const bool orc = origin == Race::Orc;
  // Health and mana are measured against Human through the catalog, so Human itself gets 0. The
  // carrying, magic attack and speed figures are literals here and do not follow a change made
  // elsewhere.
  const std::vector<std::pair<std::string_view, std::int32_t>> effects{
      {"health", ratio_percent(catalog::class_max_hp(origin, Class::Knight, 20),
                               catalog::class_max_hp(Race::Human, Class::Knight, 20))},
      {"physical attack", 8 * static_cast<std::int32_t>(catalog::index(origin))},
      {"carries", orc ? 25 : 0},
      {"mana", ratio_percent(catalog::class_max_mp(origin, Class::Wizard, 20),
                             catalog::class_max_mp(Race::Human, Class::Wizard, 20))},
      {"magic attack", orc ? -5 : 0},
  };
  std::vector<std::string> lines;
  if (std::string b = origin_bonus_line(effects, true); !b.empty()) lines.push_back(std::move(b));
  if (std::string p = origin_bonus_line(effects, false); !p.empty()) lines.push_back(std::move(p));
  if (lines.empty()) lines.emplace_back("No bonuses, no penalties.");
  lines.push_back(fmt::format("Runs {:.1f} m/s.", orc ? 5.8 : 6.0));
  return fmt::format("{}", fmt::join(lines, " "));
}

// Health comes first in the pair, mana second.
std::pair<std::uint32_t, std::uint32_t> start_health_and_mana(Race origin, Class c) {
  return {catalog::class_max_hp(origin, c, 1), catalog::class_max_mp(origin, c, 1)};
}

std::string weapon_kind_names(Class c) {
  switch (c) {
    case Class::Knight: return "Sword, Mace";
    case Class::Cleric: return "Mace, Staff";
    case Class::Warrior: return "Sword, Mace, Dagger, Spear, Greatsword";
    case Class::Wizard: return "Staff";
  }
  return {};
}

std::string armour_weight_names(Class c) {
  switch (c) {
    case Class::Knight: return "Heavy, Light, Robe";
    case Class::Cleric: return "Light, Robe";
    case Class::Warrior: return "Heavy, Light";
    case Class::Wizard: return "Light, Robe";
  }
  return {};
}

std::string hero_count_text(std::size_t heroes) { return fmt::format("{} of {} heroes", heroes, HERO_LIMIT); }

std::pair<std::string, std::optional<UiAction>> create_row_choice(std::size_t heroes) {
  if (heroes < HERO_LIMIT) return {"Create a hero", UiAction{action::OpenCreate{}}};
  // The missing action marks the row as unusable, and characters_enter_action passes it on, so
  // Enter then does nothing. Both numbers print the limit, whatever the real count is.
  return {fmt::format("{0} of {0} heroes \u2014 no free place", HERO_LIMIT), std::nullopt};
}

void step_hero_choice(LoginForm& form, engine::KeyCode key) {
  using engine::KeyCode;
  if (form.creation_focus == FOCUS_ORIGIN) {
    if (key == KeyCode::ArrowLeft || key == KeyCode::ArrowUp) form.race = Race::Human;
    if (key == KeyCode::ArrowRight || key == KeyCode::ArrowDown) form.race = Race::Orc;
    return;
  }
  if (form.creation_focus != FOCUS_CLASS) return;
  // The classes form a grid two columns wide with index = 2 * row + column. From index 1 (row 0,
  // column 1), ArrowDown gives 2 * 1 + 1 = 3. Arrows stop at the edges instead of wrapping, and
  // other keys leave the index as it was.
  std::uint8_t index = catalog::index(form.class_);
  std::uint8_t row = index / 2;
  std::uint8_t column = index % 2;
  if (key == KeyCode::ArrowUp) row = 0;
  if (key == KeyCode::ArrowDown) row = 1;
  if (key == KeyCode::ArrowLeft) column = 0;
  if (key == KeyCode::ArrowRight) column = 1;
  form.class_ = catalog::class_from_index(static_cast<std::uint8_t>(2 * row + column)).value_or(form.class_);
}

std::size_t set_create_focus(LoginForm& form, std::uint8_t focus) {
  const std::size_t n = trimmed_name_length(form.hero_name());
  // Must run before creation_focus is overwritten, since it detects leaving the name field. An
  // empty name is not flagged; the flag stays until clear_create_status.
  if (form.creation_focus == FOCUS_NAME && focus != FOCUS_NAME && (n == 1 || n == 2)) form.name_too_short = true;
  form.creation_focus = focus;
  return n;
}

void clear_create_status(LoginForm& form) {
  form.name_too_short = false;
  form.refusal.reset();
  form.refused = false;
}

void sync_character_screen(GameState& gs, LoginForm& form) {
  const auto phase = static_cast<std::uint8_t>(gs.phase);
  // The phase change comes first because it drops pending_creation and entering, so a request from
  // the former phase cannot match the checks further down.
  if (phase != form.last_phase) {
    const auto before = static_cast<GamePhase>(form.last_phase);
    form.last_phase = phase;
    switch (gs.phase) {
      case GamePhase::Characters:
        // The form opens by itself only for a player who arrives from Login without heroes; a
        // return from World shows the list.
        form.creating = before == GamePhase::Login && gs.characters.empty();
        form.creation_focus = FOCUS_NAME;
        form.selected_hero = 0;
        break;
      case GamePhase::World: form.creating = false; break;
      case GamePhase::Login:
        // Reads creating and pending_creation before they are cleared below; afterwards the
        // interrupted creation could not be recognised.
        if (form.creating || form.pending_creation) gs.notice = std::string(CONNECTION_LOST_KEPT);
        form.creating = false;
        break;
    }
    form.pending_creation.reset();
    form.entering.reset();
    gs.dirty = true;
  }
  if (form.pending_creation) {
    // A counter that differs from its value at sending means a refusal has arrived. It is tested
    // before the list, so it wins if both changed.
    if (gs.refusals != form.refusals_at_send) {
      form.pending_creation.reset();
      form.refusal = gs.notice;
      form.creation_focus = FOCUS_NAME;
      form.refused = true;
      gs.dirty = true;
    } else if (gs.char_list_version != form.list_version_at_send) {
      // A new list need not contain the hero yet. Both names go through name_key before
      // comparison, and if none matches the request stays pending and is checked again on the next
      // call.
      const std::string wanted = name_key(*form.pending_creation);
      const bool listed = std::any_of(gs.characters.begin(), gs.characters.end(),
                                      [&](const protocol::CharSummary& c) { return name_key(c.name) == wanted; });
      if (listed) {
        // refusals_at_send still equals gs.refusals in this branch, so the next refusal is taken
        // as the answer to entering the world.
        form.enter_world_request = form.pending_creation;
        form.entering = form.pending_creation;
        form.pending_creation.reset();
        gs.dirty = true;
      }
    }
  } else if (form.entering && gs.refusals != form.refusals_at_send) {
    // Entry was refused: go back to the list with that hero selected, or the first row if the name
    // is gone.
    const auto it = std::find_if(gs.characters.begin(), gs.characters.end(),
                                 [&](const protocol::CharSummary& c) { return c.name == *form.entering; });
    form.selected_hero = it == gs.characters.end() ? 0 : static_cast<std::size_t>(it - gs.characters.begin());
    form.entering.reset();
    form.creating = false;
    gs.dirty = true;
  }
  if (form.name_hint && gs.clock >= form.name_hint_until) {
    form.name_hint.reset();
    gs.dirty = true;
  }
}

// Must cover each condition on which sync_character_screen acts, or that change would go
// unnoticed. It is wider for creation: true during the whole wait, even with no answer yet.
bool character_screen_needs_sync(const GameState& gs, const LoginForm& form) {
  return static_cast<std::uint8_t>(gs.phase) != form.last_phase || form.pending_creation ||
         (form.entering && gs.refusals != form.refusals_at_send) ||
         (form.name_hint && gs.clock >= form.name_hint_until);
}

std::optional<UiAction> characters_enter_action(const GameState& gs, const LoginForm& form) {
  // While an entry or a creation is under way Enter does nothing, which prevents a second request.
  if (form.entering) return std::nullopt;
  if (form.creating) {
    if (form.pending_creation) return std::nullopt;
    if (form.creation_focus == FOCUS_BACK) return UiAction{action::Back{}};
    return UiAction{action::Create{}};
  }
  // An index past the last hero stands for the create row.
  if (form.selected_hero < gs.characters.size()) {
    return UiAction{action::EnterWorld{gs.characters[form.selected_hero].name}};
  }
  return create_row_choice(gs.characters.size()).second;
}

// Joins hero names, phase and notice into one comparable text. Other hero data is left out, so a
// change there gives the same signature.
std::optional<std::string> character_list_signature(const GameState& gs) {
  if (gs.phase == GamePhase::World) return std::nullopt;
  std::string names;
  for (std::size_t i = 0; i < gs.characters.size(); ++i) {
    if (i > 0) names.push_back(',');
    names += gs.characters[i].name;
  }
  return fmt::format("{}|{}|{}", names, phase_name(gs.phase), gs.notice);
}

std::optional<std::size_t> selected_hero_row(const GameState& gs, const LoginForm& form) {
  if (gs.characters.empty()) return std::nullopt;
  // With three heroes and selected_hero at 3, the create row, this gives 2. The empty check above
  // keeps the subtraction from wrapping around.
  return std::min(form.selected_hero, gs.characters.size() - 1);
}

}  // namespace tw::client::ui
