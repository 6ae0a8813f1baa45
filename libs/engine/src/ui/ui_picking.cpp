// Picking: the topmost visible interactive node under the pointer (within
// its clip) is hovered; a press that begins over it holds it pressed until
// the button comes up, wherever the pointer goes meanwhile.

#include "ui_picking.hpp"

namespace tw::engine::ui {
namespace {

// Whether the entity shows anything under the pointer: a fill, border,
// image, text, or is interactive.
struct DrawnKinds {
  // References to the picking system's own query parameters, so an instance must not outlive the
  // call that builds it.
  const Query<Entity, With<BackgroundColor>>& fills;
  const Query<Entity, With<ImageNode>>& images;
  const Query<Entity, With<Text>>& texts;
  const Query<Entity, With<BackgroundGradient>>& gradients;
  const Query<Entity, With<BorderColor>>& borders;
  bool drawn(Entity e) const {
    return fills.contains(e) || images.contains(e) || texts.contains(e) || gradients.contains(e) || borders.contains(e);
  }
};

}  // namespace

void ui_picking_system(Query<const Window, With<PrimaryWindow>> windows, Option<Res<UiStack>> stack_res,
                       Option<Res<ButtonInput<MouseButton>>> buttons_res, NodeBoxes boxes,
                       Query<Entity, With<BackgroundColor>> fills, Query<Entity, With<ImageNode>> images,
                       Query<Entity, With<Text>> texts, Query<Entity, With<BackgroundGradient>> gradients,
                       Query<Entity, With<BorderColor>> borders, Query<Entity, Interaction> interactions,
                       ResMut<UiPointer> pointer) {
  float scale = 1.0f;
  std::optional<Vec2> cursor;
  if (auto w = windows.single()) {
    scale = w->get().scale_factor();
    cursor = w->get().physical_cursor_position;
  }
  const UiStack* stack = stack_res.get();
  const ButtonInput<MouseButton>* buttons = buttons_res.get();
  const bool down = buttons && buttons->pressed(MouseButton::left());
  const bool just_down = buttons && buttons->just_pressed(MouseButton::left());
  const DrawnKinds kinds{fills, images, texts, gradients, borders};

  std::optional<Entity> hovered;
  std::optional<Entity> topmost;
  if (cursor && stack) {
    // Walks from the last entry to the first, so a later entry wins where boxes overlap.
    for (auto it = stack->entries.rbegin(); it != stack->entries.rend(); ++it) {
      if (!it->visible) continue;
      bool interactive = interactions.contains(it->entity);
      // Once topmost is known, a node that is not interactive can change nothing and skips the box
      // test. Interactive ones go on being tested, since the hovered node may lie beneath a plain
      // one: with a text label over a button, the label becomes topmost and the button hovered.
      if (!interactive && (topmost || !kinds.drawn(it->entity))) continue;
      auto box = boxes.get(it->entity);
      if (!box) continue;
      const auto& [node, placed, clip] = *box;
      if (!point_in_box(node, placed, clip, *cursor)) continue;
      if (!topmost) topmost = it->entity;
      if (interactive) {
        hovered = it->entity;
        break;
      }
    }
  }

  interactions.for_each([&](Entity e, Mut<Interaction> m) {
    Interaction cur = m.read();
    Interaction next = Interaction::None;
    if (hovered && *hovered == e) {
      // A press starts only in the frame the button goes down. A pointer dragged in with the
      // button already held gives Hovered here, unless this node was Pressed before.
      next = (just_down || (cur == Interaction::Pressed && down)) ? Interaction::Pressed : Interaction::Hovered;
    } else if (cur == Interaction::Pressed && down) {
      next = Interaction::Pressed;
    }
    m.set_if_changed(next);
  });

  UiPointer p;
  // Picking works in physical pixels, but the published position is logical: a cursor at x 300
  // with scale 2 gives 150.
  if (cursor) p.position = *cursor / scale;
  p.hovered = hovered;
  p.topmost = topmost;
  const UiPointer& old = pointer.read();
  // Writes only on a difference, so a still pointer over an unchanged UI leaves the resource
  // alone.
  if (old.position != p.position || old.hovered != p.hovered || old.topmost != p.topmost) pointer.set(p);
}

}  // namespace tw::engine::ui
