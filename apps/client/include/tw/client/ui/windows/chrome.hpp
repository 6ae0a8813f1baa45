#pragma once
// The frame every window shares: the header (title bar with ornaments and
// close button, optional tab row), the scroll row (body and scrollbar) and
// the footer (counts, crowns, footer buttons, the hero-creation controls).
// The chrome builds the body first, lets the contents builder fill it and
// the WindowSpec, then turns the WindowSpec into header and footer.
#include <functional>

#include "tw/client/game/game_state.hpp"
#include "tw/client/ui/windows/window_places.hpp"
#include "tw/client/ui/windows/window_records.hpp"
#include "tw/engine/ecs/commands.hpp"

namespace tw::client::ui {

// Pieces of the footer that other parts of the client draw; each is
// optional and left out when not given.
struct FooterHooks {
  std::function<void(engine::ChildSpawner&, std::uint32_t escape_scrolls)> scroll_count;
  std::function<void(engine::ChildSpawner&)> trash_slot;
  std::function<void(engine::ChildSpawner&, std::uint32_t load, std::uint32_t capacity)> load_meter;
  std::function<void(engine::ChildSpawner&)> map_text;
};

struct ChromeContext {
  const GameState& gs;
  const SkinTextures& skin;
  const UiImages& images;
  const WindowPlaces& places;
  // The hero screens' form: creation screen shown, a hero being entered, a creation sent.
  bool creating = false;
  bool entering = false;
  bool creation_pending = false;
  FooterHooks hooks;
};

// The window contents builder: fills the body and the WindowSpec. The flag
// tells a dialog window (menu, leave, destroy, unfriend).
using ContentsBuilder = std::function<void(WindowBuilder&, bool dialog)>;

bool is_dialog_window(const GameState& gs);
// Whether the close control (and its balancing spacer) is shown.
bool close_control_shown(const ChromeContext& ctx);
// The footer note: the row count with the window's noun, or the window record's count line.
std::optional<std::string> footer_note(const GameState& gs, const WindowSpec& spec);
bool shows_crowns(const GameState& gs);

// Builds the chrome under the root, in order: header, scroll row, footer.
// Returns the filled WindowSpec.
WindowSpec build_window_chrome(engine::Commands& commands, engine::Entity root, const ChromeContext& ctx,
                               const ContentsBuilder& contents);

}  // namespace tw::client::ui
