/*
 * Spawns the two hidden nodes that windows are built on, the window frame and the full-screen
 * scrim behind it, and makes body text in one size and face. Both spawn functions queue the node
 * through Commands and return its entity id.
 */
#include "tw/client/ui/windows/window_frame.hpp"

#include <utility>

#include "tw/client/ui/windows/window_records.hpp"
#include "tw/engine/ui/look.hpp"
#include "tw/engine/ui/node.hpp"

namespace tw::client::ui {

namespace eui = engine::ui;

engine::Entity spawn_window_root(engine::Commands& commands, ImageRef panel_bg) {
  eui::Node n;
  n.position_type = eui::PositionType::Absolute;
  n.flex_direction = eui::FlexDirection::Column;
  n.right = eui::px(10.0f);
  n.top = eui::px(70.0f);
  n.width = eui::px(420.0f);
  // Height follows the content up to this limit; with the clip below, taller content is cut off
  // instead of spilling out.
  n.max_height = eui::percent(76.0f);
  n.padding = eui::UiRect::all(eui::px(10.0f));
  n.row_gap = eui::px(4.0f);
  n.overflow = eui::Overflow::clip();
  // Layer 1 keeps the frame above the scrim, which sits on layer 0.
  return commands.spawn(n, sliced_image_node(panel_bg, 16.0f), eui::GlobalZIndex{1}, Visibility::Hidden, WindowRoot{})
      .id();
}

engine::Entity spawn_scrim(engine::Commands& commands, const UiImages& images) {
  eui::Node n;
  n.position_type = eui::PositionType::Absolute;
  n.width = eui::percent(100.0f);
  n.height = eui::percent(100.0f);
  engine::EntityCommands scrim = commands.spawn(n, eui::GlobalZIndex{0}, Visibility::Hidden, Scrim{});
  // Without a scrim image the node gets a flat colour, so it still has something to draw.
  if (std::optional<ImageRef> image = ui_image(images, "scrim")) {
    eui::ImageNode picture;
    picture.image = *image;
    scrim.insert(picture);
  } else {
    scrim.insert(eui::BackgroundColor{SCRIM_FALLBACK});
  }
  return scrim.id();
}

eui::Text text_bundle(std::string text, Color colour) {
  return eui::Text::plain(std::move(text), 13.0f, colour, {BODY_FACE});
}

}  // namespace tw::client::ui
