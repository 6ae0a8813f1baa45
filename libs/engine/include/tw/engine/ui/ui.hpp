#pragma once
// The retained interface in one include.
//
// Assembly: app.add_plugins(ui::UiPlugin{}, ui::UiRenderPlugin{}) next to the
// default plugins. Fonts: the engine ships none; the app registers its
// faces in the FontSet with FontSet::add_static / add under ids of its
// choosing, one of them under DEFAULT_FONT (the face of texts that name none).
//
// A tree: entities with Node, linked with the world's hierarchy.
//   ui::Node panel;
//   panel.width = ui::px(300);
//   panel.flex_direction = ui::FlexDirection::Column;
//   panel.padding = ui::UiRect::all(ui::px(8));
//   Entity p = commands.spawn(panel, ui::BackgroundColor{...}, ui::BorderRadius::all(4), ui::GlobalZIndex{1}).id();
//   commands.entity(p).with_children([&](ChildSpawner& c) {
//     c.spawn(ui::Node{}, ui::Text::plain("Hello", 13.0f, Color::srgb(1, 1, 1)), ui::TextShadow{});
//     c.spawn(button_node, ui::ImageNode{...}, ui::Interaction::None);
//   });
//
// Read-back (after the layout set of PostUpdate): ComputedNode (size,
// content size, borders and padding in physical px, inverse scale factor,
// stacking index, visible), UiGlobalTransform (centre and orientation on the
// target), CalculatedClip, TextLayoutInfo (block size, line widths).
// Pointer: the Interaction of interactive nodes, the UiPointer resource
// (hovered node, topmost drawn node, over_ui()) and node_contains_point.
// The pointer shape is the CursorIcon component on the window entity.

#include "tw/engine/ui/computed.hpp"
#include "tw/engine/ui/font_set.hpp"
#include "tw/engine/ui/image_node.hpp"
#include "tw/engine/ui/interaction.hpp"
#include "tw/engine/ui/look.hpp"
#include "tw/engine/ui/node.hpp"
#include "tw/engine/ui/text.hpp"
#include "tw/engine/ui/ui_gl.hpp"
#include "tw/engine/ui/ui_plugin.hpp"
