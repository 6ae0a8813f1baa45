#pragma once
// Small builders of HUD nodes: absolutely placed boxes, the HUD's text
// styles and the shadow of its texts.
#include <optional>
#include <string>

#include "tw/client/ui/skin/typography.hpp"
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

}  // namespace tw::client::hud
