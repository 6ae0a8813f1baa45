#pragma once
// What every HUD text, bar and chat row shows for a game state: plain
// functions, so the rules are tested without a window and the per-frame
// system only compares and writes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tw/client/core/hotbar_store.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/hud/hud_components.hpp"
#include "tw/engine/color/color.hpp"
#include "tw/engine/ecs/mut.hpp"
#include "tw/engine/ui/look.hpp"
#include "tw/engine/ui/text.hpp"

namespace tw::client::hud {

using engine::Color;

inline constexpr Color PARCHMENT = Color::srgb_u8(232, 226, 214);
inline constexpr Color MUTED = Color::srgb_u8(176, 168, 152);
inline constexpr Color GOLD = Color::srgb_u8(232, 200, 138);
inline constexpr Color AMBER = Color::srgb_u8(217, 169, 78);
inline constexpr Color BRONZE = Color::srgb_u8(138, 109, 69);
inline constexpr Color INK = Color::srgb_u8(18, 16, 22);
inline constexpr Color DEBUG_GREEN = Color::srgb(0.6f, 1.0f, 0.6f);

inline constexpr Color HUD_TEXT = Color::srgb(0.909804f, 0.886275f, 0.839216f);
inline constexpr Color KARMA_WHITE = Color::srgb(0.95f, 0.95f, 0.95f);
inline constexpr Color KARMA_PURPLE = Color::srgb(0.78f, 0.45f, 1.0f);
inline constexpr Color KARMA_RED = Color::srgb(0.784314f, 0.227451f, 0.227451f);
inline constexpr Color MUCH_WEAKER = Color::srgb(0.55f, 0.55f, 0.55f);
inline constexpr Color WEAKER = Color::srgb(0.35f, 0.65f, 1.0f);
inline constexpr Color EVEN = Color::srgb(1.0f, 1.0f, 1.0f);
inline constexpr Color STRONGER = Color::srgb(1.0f, 0.85f, 0.2f);
inline constexpr Color MUCH_STRONGER = Color::srgb(1.0f, 0.25f, 0.2f);
inline constexpr Color SYSTEM_FAILURE = Color::srgb(0.909804f, 0.415686f, 0.352941f);
inline constexpr Color SYSTEM_GAIN = Color::srgb(0.607843f, 0.768627f, 0.431373f);
inline constexpr Color SYSTEM_OTHER = Color::srgb(0.603922f, 0.705882f, 0.8f);
inline constexpr Color SYSTEM_BOX_FILL = Color::srgba(0.604f, 0.706f, 0.8f, 0.025f);
inline constexpr Color SYSTEM_BOX_BORDER = Color::srgba(0.604f, 0.706f, 0.8f, 0.45f);
inline constexpr Color CLEAR = Color::srgba(0.0f, 0.0f, 0.0f, 0.0f);
inline constexpr Color SWING_FILLED = Color::srgb(0.85098f, 0.662745f, 0.305882f);
inline constexpr Color SWING_EMPTY = Color::srgba(0.91f, 0.886f, 0.839f, 0.12f);

// Sitting: the sitting bit set, neither dead nor lying.
bool is_sitting(std::uint16_t flags);

// The text of a HUD text of that kind.
std::string hud_text(HudKind kind, const GameState& gs);
// The colour of the name texts (kinds 0 and 1); none for other kinds, and
// for the target's name while there is no target.
std::optional<Color> hud_text_colour(HudKind kind, const GameState& gs);
// The colour of a target by its level against the own level.
Color level_difference_colour(int target_level, int own_level);
// A bar fill's width in percent.
float bar_percent(BarKind kind, const GameState& gs);
// The count or cooldown text of hotbar slot i.
std::string slot_count_text(std::size_t slot, const GameState& gs, const HotbarSlots& bar);

// One chat row.
struct ChatRowLook {
  std::string text;
  Color colour = HUD_TEXT;
  bool system = false;
};
ChatRowLook chat_row_look(const ChatEntry& entry);
// The colour of a system line by the words in it.
Color system_line_colour(std::string_view text);

// Replaces the text only when it differs, so an unchanged text costs the
// engine no layout and no shaping.
void set_text_if_changed(engine::Mut<engine::ui::Text>& text, std::string_view value);

// The ring around hotbar slot 0: filled from the top clockwise to the fraction.
engine::ui::BorderGradient swing_sweep_gradient(float fraction);

}  // namespace tw::client::hud
