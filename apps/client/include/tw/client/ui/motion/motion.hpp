#pragma once
// The interface's three small animations: HUD nodes slide up into place
// when they appear, image widgets brighten under the pointer, and the one
// window fades and scales in when it opens, fades its body on a tab change
// and fades and shrinks out when it closes. All ease with the same cubic.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tw/client/game/game_state.hpp"
#include "tw/client/ui/skin/widget.hpp"
#include "tw/client/ui/windows/window_records.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/ecs/world.hpp"
#include "tw/engine/time/time.hpp"

namespace tw::client::ui {

// 1 − (1 − p)³ with p clamped to [0, 1].
float ease_out_cubic(float p);

inline constexpr float SLIDE_IN_S = 0.14f;
inline constexpr float SLIDE_IN_PX = 6.0f;
inline constexpr float GLOW_S = 0.08f;
inline constexpr float OPEN_S = 0.14f;
inline constexpr float TAB_FADE_S = 0.08f;
inline constexpr float CLOSE_S = 0.10f;
inline constexpr float FADE_SCALE = 0.97f;

struct SlideIn {
  bool running = false;
  float elapsed = 0.0f;
  bool shown = false;
};

struct Glow {
  float value = 0.0f;
  std::uint8_t frames = 0;
};

// The unfaded colours of a node while a fade runs, slot by slot: image,
// background, border top, right, bottom, left, text, text shadow, outline.
struct FadeSlot {
  std::optional<Color> saved;
  Color written;
};
struct Faded {
  std::array<FadeSlot, 9> slots;
  // A text of several spans keeps the colours of the spans after the first here.
  std::vector<FadeSlot> more_spans;
};

struct WindowFade {
  std::optional<std::string> key;
  bool opening = false;
  float open_elapsed = 0.0f;
  bool tab_fading = false;
  float tab_elapsed = 0.0f;
  std::size_t last_tab = 0;
};

void animate_slide_in(
    engine::Res<engine::Time> time,
    engine::Query<SlideIn, const Visibility, engine::Option<const engine::ui::Text>, engine::ui::UiTransform> nodes);
void update_widget_glow(
    engine::Res<engine::Time> time,
    engine::Query<Entity, const engine::ui::Interaction, const WidgetRest, engine::ui::ImageNode, engine::Option<Glow>>
        widgets,
    engine::Commands commands);

// The entity and every descendant, breadth first.
std::vector<Entity> descendants(const engine::World& world, Entity root);
std::vector<Entity> collect_faded_entities(engine::World& world);
// Scales the alpha of every colour of the listed entities, remembering the unfaded colours.
void fade_entities(engine::World& world, const std::vector<Entity>& entities, float alpha);
// The whole window fade (an exclusive system: it walks the window's tree).
void animate_window_fade(engine::World& world);

}  // namespace tw::client::ui
