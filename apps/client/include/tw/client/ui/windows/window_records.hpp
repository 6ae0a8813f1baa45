#pragma once
// The records the one window is built from: its marker components, the
// closing state, the WindowSpec a body builder fills, footer buttons, the
// builder every body receives, and the screen key that names what must be
// visible.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "tw/client/game/game_state.hpp"
#include "tw/client/ui/skin/skin.hpp"
#include "tw/client/ui/skin/ui_images.hpp"
#include "tw/client/ui/windows/ui_action.hpp"
#include "tw/engine/ecs/commands.hpp"

namespace tw::client::ui {

struct WindowRoot {};
struct Scrim {};
struct WindowHeader {};
struct TitleBar {};
struct WindowFooter {};
// The scrollable body; `settle` counts its first laid-out frames (at most 2),
// during which a remembered offset is not clamped to the content.
struct ScrollBody {
  std::uint8_t settle = 0;
};
struct ScrollTrack {};
struct ScrollThumb {};

// On the root while its closing fade runs.
struct Closing {
  float elapsed = 0.0f;
  bool started = false;
};

struct FooterButton {
  std::string label;
  UiAction action;
};

// Tone of a hint line: 1 green, 2 red, 3 gold, anything else dim.
Color hint_tone_colour(std::uint8_t tone);

struct NameEntry {
  std::string value;
  std::string first_hint;
  std::uint8_t first_tone = 0;
  std::string second_hint;
  std::uint8_t second_tone = 0;
  std::optional<UiAction> action;  // what a click on the value plate does
};

// The inventory figures: Scrolls of Escape, carried load, carrying capacity.
struct InventoryFigures {
  std::uint32_t escape_scrolls = 0;
  std::uint32_t load = 0;
  std::uint32_t capacity = 0;
};

struct WindowSpec {
  std::vector<std::string_view> tabs;
  std::vector<FooterButton> footer;
  std::optional<std::string> title;
  std::optional<std::string> subject;
  std::optional<std::string> count_line;
  std::optional<NameEntry> name_entry;
  std::optional<UiAction> back;
  bool name_focused = false;
  bool back_focused = false;
  std::optional<std::string> primary_label;
  std::optional<UiAction> primary_action;
  bool primary_focused = false;
  std::optional<std::string> hint;
  std::optional<InventoryFigures> figures;
  std::size_t tab = 0;
  std::size_t rows = 0;
  bool pending = false;
  // The world map's footer line (an empty text the map fills).
  bool map_footer = false;
};

// What every body builder receives.
struct WindowBuilder {
  engine::ChildSpawner& body;
  const SkinTextures& skin;
  const UiImages& images;
  WindowSpec& spec;
};

// The key of the screen the game state asks for; none in the world with no
// window open and the hero alive.
std::optional<std::string> screen_key(const GameState& gs);
// Whether the own hero is dead (the "dead" screen).
bool own_hero_dead(const GameState& gs);

}  // namespace tw::client::ui
