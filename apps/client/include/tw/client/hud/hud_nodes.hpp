#pragma once
// Small builders of HUD nodes: absolutely placed boxes, the HUD's text
// styles and the shadow of its texts.
#include <optional>
#include <string>

#include "tw/client/ui/skin/skin.hpp"
#include "tw/client/ui/skin/typography.hpp"
#include "tw/client/ui/skin/ui_images.hpp"
#include "tw/engine/ecs/mut.hpp"
#include "tw/engine/ui/image_node.hpp"
#include "tw/engine/color/color.hpp"
#include "tw/engine/ui/look.hpp"
#include "tw/engine/ui/node.hpp"
#include "tw/engine/ui/text.hpp"

namespace tw::client::hud {

// A node placed absolutely by the insets given (the others stay automatic).
struct Inset {
  std::optional<float> left, top, right, bottom;
};
engine::ui::Node absolute(Inset at);
engine::ui::Node sized(engine::ui::Node node, engine::ui::Val width, engine::ui::Val height);

// A body-face text of a fixed size (no typography step).
engine::ui::Text body_text(std::string text, float size, engine::Color colour,
                           std::optional<float> line_height = std::nullopt);
// Black at 85 %, one pixel right and down.
engine::ui::TextShadow hud_shadow();

// An image node showing the image, tinted.
engine::ui::ImageNode picture(ui::ImageRef image, engine::Color tint = engine::Color::srgb(1.0f, 1.0f, 1.0f));

// Writes that leave a node unmarked when the value is already there, so an
// unchanged HUD costs the layout nothing.
void set_display(engine::Mut<engine::ui::Node>& node, bool shown);
void set_visible(engine::Mut<ui::Visibility>& visibility, bool shown);
void place(engine::Mut<engine::ui::Node>& node, float left, float top);

}  // namespace tw::client::hud
