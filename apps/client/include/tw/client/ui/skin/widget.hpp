#pragma once
// Skinned buttons in three tones, disabled buttons with a tooltip that says
// why, and the small per-frame systems that give every interactive node its
// hover, press, focus and disabled look, the pointer cursor, list-row hover
// and selection, the blinking caret and the waiting dots.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "tw/client/game/game_state.hpp"
#include "tw/client/ui/skin/skin.hpp"
#include "tw/client/ui/skin/ui_images.hpp"
#include "tw/client/ui/windows/ui_action.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/time/time.hpp"
#include "tw/engine/ui/computed.hpp"
#include "tw/engine/ui/image_node.hpp"
#include "tw/engine/ui/interaction.hpp"
#include "tw/engine/ui/look.hpp"
#include "tw/engine/ui/text.hpp"
#include "tw/engine/window/window.hpp"

namespace tw::client::ui {

using engine::Entity;
using engine::ui::Interaction;

enum class ButtonTone : std::uint8_t { Primary = 0, Normal = 1, Danger = 2 };

struct Variant {
  ButtonTone tone = ButtonTone::Normal;
};
struct Disabled {
  std::string reason;
};
struct KeyFocus {};
struct WidgetRest {
  Color rest_colour;
  bool focus = false;
  bool disabled = false;
  ButtonTone tone = ButtonTone::Normal;
  friend bool operator==(const WidgetRest&, const WidgetRest&) = default;
};
struct ListRow {
  std::string key;
};
struct HoverFill {
  Color rest;
  Color hover;
};
struct RowBar {
  std::string key;
};
struct PendingDots {
  std::string base;
};
struct Caret {
  std::optional<float> start;
};
struct WidgetTip {};

inline constexpr Color LABEL_COLOUR = Color::srgb(0.9098f, 0.8863f, 0.8392f);
inline constexpr Color DANGER_LABEL = Color::srgb(0.9098f, 0.4157f, 0.3529f);
inline constexpr Color DIM_LABEL = Color::srgb(0.6902f, 0.6588f, 0.5961f);
inline constexpr Color FOCUS_OUTLINE = Color::srgba(0.91f, 0.784f, 0.541f, 0.6f);
inline constexpr Color DANGER_OUTLINE = Color::srgba(0.91f, 0.416f, 0.353f, 0.5f);
inline constexpr Color ACTIVE_OUTLINE = Color::srgb(0.9098f, 0.7843f, 0.5412f);
inline constexpr Color ROW_BORDER = Color::srgb(0.5412f, 0.4275f, 0.2706f);
inline constexpr Color TRANSPARENT = Color::srgba(0.0f, 0.0f, 0.0f, 0.0f);
inline constexpr float TIP_DELAY_S = 0.15f;

ButtonTone button_tone(const UiAction& action);

// The look of a button: its nine-sliced image and its label colour.
struct ButtonLook {
  engine::ui::ImageNode image;
  Color label;
};
ButtonLook ui_text_style(const SkinTextures& skin, std::optional<ImageRef> button_primary, ButtonTone tone, bool dim);

// A skinned button with its label (and optional second line) as children.
Entity spawn_button(engine::ChildSpawner& spawner, const SkinTextures& skin, const UiImages& images, UiAction action,
                    std::string label, std::optional<std::string> second, bool enter_default, engine::ui::Node node);
// A greyed button that cannot be pressed: it carries Disabled and no action.
Entity spawn_disabled_button(engine::ChildSpawner& spawner, const SkinTextures& skin, const UiImages& images,
                             ButtonTone tone, std::string label, std::string reason, engine::ui::Node node);
// The single tooltip of disabled widgets, hidden, as a root node.
Entity spawn_widget_tip(engine::Commands& commands, ImageRef panel_image);

// Whether a label makes its button the Enter default: it ends with "(Enter)".
bool is_enter_default(std::string_view label);
// A 13 px body-face text node (with the button text shadow when asked).
std::pair<engine::ui::Node, engine::ui::Text> label_text(std::string text, float size, Color colour);

// The look of a widget in an interaction state.
struct WidgetLook {
  Color image;
  Color outline;
  float outline_width = 1.0f;
  float shift = 0.0f;
  friend bool operator==(const WidgetLook&, const WidgetLook&) = default;
};
WidgetLook widget_tint(const WidgetRest& rest, Interaction interaction);
// An sRGB colour with red, green and blue multiplied (alpha kept, no clamping).
Color scale_rgb(Color c, float k);

void update_widget_variants(
    engine::Query<Entity, const Interaction, engine::Option<const engine::ui::ImageNode>,
                  engine::Option<const KeyFocus>, engine::Option<const Disabled>, engine::Option<const Variant>,
                  engine::Option<const UiAction>, engine::Without<WidgetRest>>
        widgets,
    engine::Commands commands);
void animate_widget_press(
    engine::Query<Entity, const Interaction, const WidgetRest, engine::Option<engine::ui::ImageNode>,
                  engine::Option<engine::ui::UiTransform>, engine::ui::Outline>
        widgets,
    engine::Commands commands);
void update_cursor_icon(engine::Query<Entity, engine::Option<const engine::CursorIcon>, engine::With<engine::Window>,
                                      engine::With<engine::PrimaryWindow>>
                            windows,
                        engine::Query<const Interaction, const WidgetRest> widgets, engine::Commands commands);
struct TipHover {
  std::optional<std::pair<Entity, double>> widget;  // the widget and the clock time its hover began
};
void show_disabled_tips(
    engine::Query<engine::ui::Node, engine::ui::UiTransform, engine::Option<const engine::ui::ComputedNode>,
                  const engine::Children, engine::With<WidgetTip>>
        tips,
    engine::Query<engine::ui::Text> texts, engine::Query<Entity, const Interaction, const Disabled> disabled,
    engine::Query<const engine::Window, engine::With<engine::PrimaryWindow>> windows, engine::Res<GameState> gs,
    engine::Local<TipHover> hover);
struct SelectedRow {
  std::optional<std::string> key;
};
void update_row_hover(engine::Query<const Interaction, const HoverFill, engine::ui::BackgroundColor> fills,
                      engine::Query<const Interaction, const ListRow, engine::ui::BorderColor> rows,
                      engine::Query<const RowBar, Visibility> bars, engine::Local<SelectedRow> selected);
void blink_carets(engine::Res<engine::Time> time, engine::Query<Caret, Visibility> carets);
void animate_pending_dots(engine::Res<engine::Time> time, engine::Query<const PendingDots, engine::ui::Text> dots);

}  // namespace tw::client::ui
