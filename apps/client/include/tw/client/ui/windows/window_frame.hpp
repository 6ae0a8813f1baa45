#pragma once
// The two long-lived nodes of the one window: the root that every window is
// built in, and the full-screen dimming layer behind it outside the world.
// Both are spawned once, hidden, before anything else is shown.
#include <string>

#include "tw/client/ui/skin/skin.hpp"
#include "tw/client/ui/skin/ui_images.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ui/text.hpp"

namespace tw::client::ui {

inline constexpr Color SCRIM_FALLBACK = Color::srgba(0.055f, 0.043f, 0.031f, 0.4f);

engine::Entity spawn_window_root(engine::Commands& commands, ImageRef panel_bg);
engine::Entity spawn_scrim(engine::Commands& commands, const UiImages& images);

// The standard small text of the chrome: 13 px body face in the colour.
engine::ui::Text text_bundle(std::string text, Color colour);

}  // namespace tw::client::ui
