#pragma once
// The rules of the hero list and hero creation, as plain functions over the
// game state and the login form: the hero-name rule applied while typing,
// the status and counter lines under the name, the texts that describe an
// origin and a class, keeping the form in step with the phase and the
// server's answers, what Enter means on these screens, and the signature by
// which other systems notice that the hero list changed.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tw/catalog/enums.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/ui/windows/login_form.hpp"
#include "tw/client/ui/windows/ui_action.hpp"
#include "tw/engine/input/key_code.hpp"

namespace tw::client::ui {

inline constexpr std::size_t HERO_LIMIT = 7;
inline constexpr std::size_t HERO_NAME_MAX = 16;

inline constexpr std::string_view TOO_LONG = "Too long: 16 characters at most.";
inline constexpr std::string_view ONLY_LETTERS = "Not allowed: only letters A-Z, digits and _.";
inline constexpr std::string_view START_WITH_LETTER = "Not allowed: the name must start with a letter.";
inline constexpr std::string_view CONNECTION_LOST_KEPT = "Connection lost. Your choices are kept.";

// A status line and its tone: 0 neutral, 1 good, 2 a problem, 3 work under way.
struct ToneText {
  std::string text;
  std::uint8_t tone = 0;
  friend bool operator==(const ToneText&, const ToneText&) = default;
};

// Number of characters (Unicode scalar values) of the name trimmed of surrounding white space.
std::size_t trimmed_name_length(std::string_view name);

// None when `c` may be appended to `name`, else why not.
std::optional<std::string_view> check_hero_name(std::string_view name, char32_t c);
ToneText hero_name_status(const LoginForm& form, double now);
ToneText name_length_counter(std::string_view name);

std::string_view class_display_name(catalog::Class c);
std::string_view origin_display_name(catalog::Race r);
std::string origin_stat_lines(catalog::Race origin);
std::pair<std::uint32_t, std::uint32_t> start_health_and_mana(catalog::Race origin, catalog::Class c);
std::string weapon_kind_names(catalog::Class c);
std::string armour_weight_names(catalog::Class c);

std::string hero_count_text(std::size_t heroes);
std::pair<std::string, std::optional<UiAction>> create_row_choice(std::size_t heroes);

// The arrow keys on the creation screen's origin and class rows.
void step_hero_choice(LoginForm& form, engine::KeyCode key);
// Moves the creation focus; leaving the name with 1 or 2 characters marks it too short.
std::size_t set_create_focus(LoginForm& form, std::uint8_t focus);
void clear_create_status(LoginForm& form);

// Every frame, before the dispatcher handles anything.
void sync_character_screen(GameState& gs, LoginForm& form);
// Whether sync_character_screen has anything to look at this frame (so an
// idle frame changes neither record).
bool character_screen_needs_sync(const GameState& gs, const LoginForm& form);
// What Enter means outside the login phase.
std::optional<UiAction> characters_enter_action(const GameState& gs, const LoginForm& form);
// The hero names, the phase and the notice; none in the world.
std::optional<std::string> character_list_signature(const GameState& gs);
// The hero-list row drawn as selected: min(selected, heroes − 1); none with no hero.
std::optional<std::size_t> selected_hero_row(const GameState& gs, const LoginForm& form);

}  // namespace tw::client::ui
