#include "tw/client/hud/hud_nodes.hpp"

#include <utility>

#include "tw/client/ui/skin/skin.hpp"

namespace tw::client::hud {

namespace eui = engine::ui;

eui::Node absolute(Inset at) {
  eui::Node n;
  n.position_type = eui::PositionType::Absolute;
  if (at.left) n.left = eui::px(*at.left);
  if (at.top) n.top = eui::px(*at.top);
  if (at.right) n.right = eui::px(*at.right);
  if (at.bottom) n.bottom = eui::px(*at.bottom);
  return n;
}

eui::Node sized(eui::Node node, eui::Val width, eui::Val height) {
  node.width = width;
  node.height = height;
  return node;
}

eui::Text body_text(std::string text, float size, engine::Color colour, std::optional<float> line_height) {
  eui::Text t = eui::Text::plain(std::move(text), size, colour, {ui::BODY_FACE});
  t.line_height = line_height;
  return t;
}

eui::TextShadow hud_shadow() { return eui::TextShadow{ui::TEXT_SHADOW, engine::Vec2{1.0f, 1.0f}}; }

}  // namespace tw::client::hud
