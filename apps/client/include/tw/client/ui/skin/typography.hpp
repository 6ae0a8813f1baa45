#pragma once
// Type settings of styled texts: two steps (normal, and large when the
// interface has at least 1600 × 900 logical pixels), each with a size and a
// line height, plus letter spacing, weight and family. Two systems keep the
// texts current when the step or a text's settings change.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tw/engine/assets/assets.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/image/image.hpp"
#include "tw/engine/render/camera.hpp"
#include "tw/engine/ui/node.hpp"
#include "tw/engine/ui/text.hpp"
#include "tw/engine/ui/ui_plugin.hpp"
#include "tw/engine/window/window.hpp"

namespace tw::client::ui {

enum class TypeFamily : std::uint8_t { Display = 0, Sans = 1, Mono = 2 };

struct Typed {
  float normal_size = 0.0f;
  float normal_line = 0.0f;
  float large_size = 0.0f;
  float large_line = 0.0f;
  float tracking = 0.0f;  // em: the spacing in px is tracking × the step's size
  std::uint16_t weight = 400;
  TypeFamily family = TypeFamily::Sans;
  friend bool operator==(const Typed&, const Typed&) = default;
};

inline constexpr Typed BODY_TYPE{11.0f, 16.0f, 14.0f, 16.0f, 0.0f, 400, TypeFamily::Sans};
inline constexpr Typed DATA_TYPE{11.0f, 16.0f, 11.0f, 16.0f, 0.0f, 400, TypeFamily::Mono};
inline constexpr Typed STRONG_TYPE{13.0f, 20.0f, 16.0f, 20.0f, 0.0f, 600, TypeFamily::Sans};
inline constexpr Typed TITLE_TYPE{30.0f, 36.0f, 30.0f, 36.0f, 0.04f, 400, TypeFamily::Display};
inline constexpr Typed WINDOW_TITLE_TYPE{18.0f, 24.0f, 18.0f, 24.0f, 0.04f, 400, TypeFamily::Display};
inline constexpr Typed DIALOG_TITLE_TYPE{20.0f, 26.0f, 25.0f, 32.0f, 0.04f, 400, TypeFamily::Display};

// Pixels by which a node is lifted on the large step.
struct LargeRaise {
  float px = 0.0f;
};

// 0 the normal step, 1 the large step; only update_large_screen writes it.
struct TypeStep {
  std::uint8_t value = 0;
  friend bool operator==(const TypeStep&, const TypeStep&) = default;
};

// The font of a text: the faces (the chosen one, then the body face as the
// fallback unless it is the body face), the size and the weight.
struct TextFont {
  std::vector<engine::ui::FontId> faces;
  float size = 0.0f;
  std::uint16_t weight = 400;
};
TextFont text_font(const Typed& typed);

// A styled text at the normal step: the text node and its Typed record.
struct TypedText {
  engine::ui::Text text;
  Typed typed;
};
TypedText typed_text(std::string text, const Typed& typed, engine::Color colour);

// Whether a logical size is large: at least 1600 × 900.
bool is_large_screen(float logical_width, float logical_height);

// Sets TypeStep from the surface the interface is laid out on: the target
// override when one is set, else the first camera marked as the default
// interface camera whose render target is known (an image that has loaded,
// or the window), else the primary window; nothing without any. Writes only
// on change.
void update_large_screen(engine::Option<engine::Res<engine::ui::UiTarget>> target,
                         engine::Query<const engine::Camera, engine::With<engine::ui::IsDefaultUiCamera>> cameras,
                         engine::Option<engine::Res<engine::Assets<engine::Image>>> images,
                         engine::Query<const engine::Window, engine::With<engine::PrimaryWindow>> windows,
                         engine::ResMut<TypeStep> step);

// Applies the step to every text whose Typed record or the step changed
// (size, line height, letter spacing; written only when they differ), and
// lifts the nodes with LargeRaise on the large step.
// (Typed is taken writable only to see whether it was added or changed; it
// is never written here.)
void apply_typography(engine::Res<TypeStep> step,
                      engine::Query<Typed, engine::Option<engine::ui::Text>, engine::Option<const LargeRaise>,
                                    engine::Option<engine::ui::Node>>
                          typed);

}  // namespace tw::client::ui
