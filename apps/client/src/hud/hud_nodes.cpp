/*
 * Small builders for HUD nodes, texts and pictures, with setters that compare before they write,
 * so a system can call them each frame without marking unchanged components as changed.
 */
#include "tw/client/hud/hud_nodes.hpp"

#include <utility>

#include "tw/client/ui/skin/skin.hpp"

namespace tw::client::hud {

namespace eui = engine::ui;

// Only the edges given in the inset are set; the others keep the node's default.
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

eui::ImageNode picture(ui::ImageRef image, engine::Color tint) {
  eui::ImageNode node;
  node.image = image;
  node.color = tint;
  return node;
}

void set_display(engine::Mut<eui::Node>& node, bool shown) {
  const eui::Display want = shown ? eui::Display::Flex : eui::Display::None;
  if (node->display != want) node.write().display = want;
}

// fit_slot_name measures a text while it is hidden this way, so the node has to stay in the
// layout, which Display::None would prevent. Shown means Inherited, so a node under a hidden
// parent stays hidden.
void set_visible(engine::Mut<ui::Visibility>& visibility, bool shown) {
  const ui::Visibility want = shown ? ui::Visibility::Inherited : ui::Visibility::Hidden;
  if (*visibility != want) visibility.write() = want;
}

void place(engine::Mut<eui::Node>& node, float left, float top) {
  if (node->left != eui::px(left) || node->top != eui::px(top)) {
    eui::Node& n = node.write();
    n.left = eui::px(left);
    n.top = eui::px(top);
  }
}

}  // namespace tw::client::hud
