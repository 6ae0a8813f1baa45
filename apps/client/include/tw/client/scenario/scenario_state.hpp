#pragma once
// What the scripted runs share, and what every run uses for its automatic
// login and hero choice: the values of the command line that shape a run,
// the step machine's place, and the flags that make the automatic login and
// the hero choice happen once.
#include <cstdint>
#include <optional>
#include <string>

namespace tw::client {

inline constexpr std::string_view DEFAULT_SHOTS_FOLDER = "target/shots";

struct ScenarioState {
  std::string shots{DEFAULT_SHOTS_FOLDER};  // screenshot folder (`--shots`)
  std::optional<std::string> character;     // the hero to enter or create (`--character`)
  std::optional<std::string> create;        // words choosing origin and class (`--create`)
  std::optional<std::string> scenario;      // `--scenario`
  std::uint64_t step = 0;
  double next_step_at = 0.0;  // game-clock time at or after which the next step runs
  // `--account` has a value and the password is known.
  bool auto_login = false;
  bool login_sent = false;
  bool create_sent = false;
  bool enter_sent = false;
  // The "ui" tour holds the automatic login and hero choice until it releases them.
  bool hold_login = false;
  bool hold_enter = false;
};

}  // namespace tw::client
