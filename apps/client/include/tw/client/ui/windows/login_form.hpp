#pragma once
// Everything the player types on the login and hero screens, the state of a
// login attempt, and the state of hero creation and hero entry. One record,
// created with the application; the keyboard handler edits the texts, the
// action dispatcher and the hero-screen rules change the rest, and the
// window builders only read it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tw/catalog/enums.hpp"

namespace tw::client::ui {

inline constexpr std::string_view DEFAULT_SERVER_ADDRESS = "127.0.0.1:4000";

// Indices of the form's texts.
inline constexpr std::size_t FIELD_SERVER = 0;
inline constexpr std::size_t FIELD_ACCOUNT = 1;
inline constexpr std::size_t FIELD_PASSWORD = 2;
inline constexpr std::size_t FIELD_HERO_NAME = 3;

// Rows of the creation screen that the keyboard moves between.
inline constexpr std::uint8_t FOCUS_NAME = 0;
inline constexpr std::uint8_t FOCUS_ORIGIN = 1;
inline constexpr std::uint8_t FOCUS_CLASS = 2;
inline constexpr std::uint8_t FOCUS_CREATE = 3;
inline constexpr std::uint8_t FOCUS_BACK = 4;

// The figures the window framework compares each frame to notice a change
// of the inventory's footer.
struct InventorySnapshot {
  std::uint64_t crowns = 0;
  std::uint32_t escape_scrolls = 0;
  std::uint32_t load = 0;
  std::uint32_t capacity = 0;
  friend bool operator==(const InventorySnapshot&, const InventorySnapshot&) = default;
};

struct LoginForm {
  // App-clock time at which the last login attempt started.
  std::optional<double> attempt;
  // Server address, account, password, hero name.
  std::array<std::string, 4> texts{std::string(DEFAULT_SERVER_ADDRESS), {}, {}, {}};
  // A hero to enter as soon as possible (the dispatcher turns it into EnterWorld).
  std::optional<std::string> enter_world_request;
  // The name sent in the last CreateCharacter while the server has not answered.
  std::optional<std::string> pending_creation;
  // The hero being entered into the world.
  std::optional<std::string> entering;
  // Why the server refused the last creation.
  std::optional<std::string> refusal;
  std::size_t focused_field = FIELD_ACCOUNT;
  double last_rebuild = 0.0;
  // Index into the hero list; the hero count means the "Create a hero" entry.
  std::size_t selected_hero = 0;
  double creation_sent_at = 0.0;
  std::uint32_t list_version_at_send = 0;
  std::uint32_t refusals_at_send = 0;
  // The last name-rule message produced while typing, and until when it shows.
  std::optional<std::string_view> name_hint;
  double name_hint_until = 0.0;
  InventorySnapshot inventory_snapshot;
  catalog::Race race = catalog::Race::Human;
  // Enter was pressed on the login or hero screen (or a run asked to submit the form).
  bool enter_requested = false;
  bool creating = false;
  bool name_too_short = false;
  // The name is a kept name that the next typed character replaces.
  bool refused = false;
  std::uint8_t last_phase = 0;
  catalog::Class class_ = catalog::Class::Warrior;
  std::uint8_t creation_focus = FOCUS_NAME;

  const std::string& server() const { return texts[FIELD_SERVER]; }
  const std::string& account() const { return texts[FIELD_ACCOUNT]; }
  const std::string& password() const { return texts[FIELD_PASSWORD]; }
  const std::string& hero_name() const { return texts[FIELD_HERO_NAME]; }
};

// The form with its initial values: server "127.0.0.1:4000", empty account
// and password, empty hero name.
LoginForm default_login_form();

}  // namespace tw::client::ui
