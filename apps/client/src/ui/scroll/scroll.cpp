/*
 * Scrolls a window body by one offset per dialog tab and the chat by a count of lines back from
 * the newest. update_scrollbars starts from the tab's stored offset, applies wheel, keys, drag and
 * track clicks, clamps the result, and only then writes the scroll position and the thumb.
 * update_chat_jump does the same job for the chat and also keeps the jump label current. Pointer
 * positions are logical pixels while node sizes are physical, so sizes are multiplied by
 * inverse_scale_factor before the two meet.
 */
#include "tw/client/ui/scroll/scroll.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "tw/common/saturate.hpp"

namespace tw::client::ui {

namespace eui = engine::ui;

// A page leaves 26 px of the old view in sight: a view of 300 moves by 274. Views under 52 px
// still move by 26, so the step is never zero or negative.
float page_step(float view) { return std::max(view - 26.0f, 26.0f); }

// Gives the half-open range [start, end) of lines to show. scroll_back is capped so that the
// oldest page stays full: with 5 lines more than CHAT_VISIBLE_LINES, a scroll_back of 9 counts as
// 5 and start is 0. A shorter chat gives {0, lines}.
std::pair<std::uint64_t, std::uint64_t> visible_chat_range(std::uint64_t lines, std::uint64_t scroll_back) {
  const std::uint64_t limit = lines > CHAT_VISIBLE_LINES ? lines - CHAT_VISIBLE_LINES : 0;
  const std::uint64_t end = lines - std::min(scroll_back, limit);
  const std::uint64_t start = end > CHAT_VISIBLE_LINES ? end - CHAT_VISIBLE_LINES : 0;
  return {start, end};
}

// Needs a content height above zero, which update_scrollbars ensures by calling it only when
// content exceeds the view by at least 1 px. With view 200, content 800, track 200 and offset 300,
// the share is 50 px and max is 600, so top is 300 * 150 / 600 = 75, provided MIN_THUMB_PX is no
// larger than 50.
ThumbPlace thumb_place(float view, float content, float track, float offset) {
  const float max = std::max(content - view, 0.0f);
  ThumbPlace t;
  // The outer min holds the thumb inside a track shorter than MIN_THUMB_PX, so track - t.length
  // cannot go negative below.
  t.length = std::min(track, std::max(std::min(track, MIN_THUMB_PX), view * track / content));
  t.top = max > 0.0f ? std::min(max, std::max(offset, 0.0f)) * (track - t.length) / max : 0.0f;
  return t;
}

// A missing pointer, node or transform counts as not over the node, while a missing Visibility
// counts as shown.
bool node_contains_cursor(std::optional<engine::Vec2> logical_pointer, const eui::ComputedNode* node,
                          const eui::UiGlobalTransform* transform, const Visibility* visibility) {
  if (!logical_pointer || !node || !transform) return false;
  if (visibility && *visibility == Visibility::Hidden) return false;
  return node_rect_contains(*node, *transform, *logical_pointer);
}

// The bounds test runs on physical pixels, before the division, because the window size is
// physical too. The right and bottom edges are outside. At scale 2 a cursor at (300, 100) becomes
// (150, 50).
std::optional<engine::Vec2> pointer_in(const engine::Window& win) {
  if (!win.physical_cursor_position) return std::nullopt;
  const engine::Vec2 p = *win.physical_cursor_position;
  if (p.x < 0.0f || p.y < 0.0f || p.x >= static_cast<float>(win.physical_width) ||
      p.y >= static_cast<float>(win.physical_height)) {
    return std::nullopt;
  }
  return p / win.scale_factor();
}


void update_scrollbars(
    engine::Query<const engine::Window, engine::With<engine::PrimaryWindow>> windows,
    engine::Res<engine::AccumulatedMouseScroll> wheel, engine::Res<engine::ButtonInput<engine::KeyCode>> keys,
    engine::Res<engine::ButtonInput<engine::MouseButton>> mouse, engine::Option<engine::Res<ChatFocus>> chat_focus,
    engine::Option<engine::Res<InventoryWheel>> inventory, engine::Res<GameState> gs,
    engine::ResMut<WindowPlaces> places,
    engine::Query<const eui::Interaction, eui::Node, engine::With<ScrollThumb>> thumbs,
    engine::Query<const eui::Interaction, const eui::ComputedNode, const eui::UiGlobalTransform, Visibility,
                  engine::With<ScrollTrack>, engine::Without<WindowRoot>>
        tracks,
    engine::Query<const eui::ComputedNode, eui::ScrollPosition, ScrollBody> bodies,
    engine::Query<const eui::ComputedNode, const eui::UiGlobalTransform, engine::Option<const Visibility>,
                  engine::With<WindowRoot>, engine::Without<Closing>, engine::Without<ScrollTrack>>
        roots) {
  auto body = bodies.single();
  if (!body) {
    // Ends a drag whose body has gone, so that it does not carry on into the next body that
    // appears.
    if (places->thumb_drag) places.write().thumb_drag = false;
    return;
  }
  auto [body_node, scroll, settle] = *body;
  const float inv = body_node.inverse_scale_factor;
  const float view = body_node.size.y * inv;
  const float content = body_node.content_size.y * inv;
  const float max = std::max(content - view, 0.0f);
  // Counts, up to 2, the updates in which the body has a height. The clamp further down relies on
  // it.
  if (body_node.size.y > 0.0f && settle->settle < 2)
    settle.write().settle = static_cast<std::uint8_t>(settle->settle + 1);

  const std::size_t tab = static_cast<std::size_t>(gs->dialog_tab);
  float offset = 0.0f;
  if (auto it = places->tab_scroll.find(tab); it != places->tab_scroll.end()) offset = it->second;

  std::optional<engine::Vec2> pointer;
  if (auto window = windows.single()) pointer = pointer_in(*window);
  bool over_window = false;
  if (auto root = roots.single()) {
    auto [root_node, root_transform, root_visibility] = *root;
    over_window = node_contains_cursor(pointer, &root_node, &root_transform, root_visibility);
  }
  // While the inventory tooltip scrolls, the wheel leaves this offset alone.
  const bool wheel_taken = inventory && (*inventory)->tooltip_scrolls;
  if (over_window && wheel->delta.y != 0.0f && !wheel_taken) {
    // A positive delta moves towards the top, hence the subtraction. Line units are turned into
    // pixels, and other units are used as they come.
    offset -= wheel->unit == engine::MouseScrollUnit::Line ? wheel->delta.y * WHEEL_STEP_PX : wheel->delta.y;
  }
  // These keys work wherever the pointer is, but not while the chat has focus. Home and End come
  // last because they replace what the wheel and page keys added.
  if (!(chat_focus && (*chat_focus)->value)) {
    if (keys->just_pressed(engine::KeyCode::PageDown)) offset += page_step(view);
    if (keys->just_pressed(engine::KeyCode::PageUp)) offset -= page_step(view);
    if (keys->just_pressed(engine::KeyCode::Home)) offset = 0.0f;
    if (keys->just_pressed(engine::KeyCode::End)) offset = max;
  }
  const engine::MouseButton left = engine::MouseButton::left();
  // Runs before the drag step, so the update that sees the button up no longer moves the offset.
  if (!mouse->pressed(left) && places->thumb_drag) places.write().thumb_drag = false;

  auto track = tracks.single();
  auto thumb = thumbs.single();
  bool scrollable = false;
  if (track && thumb) {
    auto [track_interaction, track_node, track_transform, track_visibility] = *track;
    auto [thumb_interaction, thumb_node] = *thumb;
    const float track_len = track_node.size.y * track_node.inverse_scale_factor;
    scrollable = max >= 1.0f && track_len > 0.0f;
    ThumbPlace place = scrollable ? thumb_place(view, content, track_len, offset) : ThumbPlace{};
    // Keeps the pointer and offset of the moment of the press. The drag is measured from these two
    // and not from the last update, so rounding does not add up. Without a pointer no drag begins.
    if (thumb_interaction == eui::Interaction::Pressed && mouse->just_pressed(left) && !places->thumb_drag) {
      WindowPlaces& p = places.write();
      p.thumb_drag = pointer.has_value();
      p.thumb_start_y = pointer ? pointer->y : 0.0f;
      p.thumb_start_offset = offset;
    }
    if (pointer && places->thumb_drag && scrollable) {
      // Maps the thumb's free travel onto the scroll range: with max 600, track 200 and thumb 50,
      // moving the pointer 15 px scrolls 600 * 15 / 150 = 60. The floor of 1 avoids dividing by
      // zero when the thumb fills the track.
      offset = max * (pointer->y - places->thumb_start_y) / std::max(track_len - place.length, 1.0f) +
               places->thumb_start_offset;
    } else if (track_interaction == eui::Interaction::Pressed && mouse->just_pressed(left) && pointer && scrollable) {
      // The translation is the node's centre in physical pixels, so half the height comes off
      // before scaling.
      const float track_top =
          (track_transform.translation().y - track_node.size.y * 0.5f) * track_node.inverse_scale_factor;
      const float along = pointer->y - track_top;
      // A click beside the thumb pages towards the pointer, and one level with the thumb changes
      // nothing.
      if (along < place.top) {
        offset -= page_step(view);
      } else if (along > place.top + place.length) {
        offset += page_step(view);
      }
    }
    (void)track_visibility;
  }
  // The steps above may overshoot, and this brings the offset back into range. Until the body has
  // settled only the lower bound holds, because a content size not yet measured would make max 0
  // and wipe the tab's stored offset.
  offset = settle->settle < 2 ? std::max(offset, 0.0f) : std::min(std::max(offset, 0.0f), max);
  auto stored = places->tab_scroll.find(tab);
  if (stored == places->tab_scroll.end() || stored->second != offset) places.write().tab_scroll[tab] = offset;
  if (scroll->offset != engine::Vec2{0.0f, offset}) scroll.write().offset = engine::Vec2{0.0f, offset};

  if (track && thumb) {
    auto [track_interaction, track_node, track_transform, track_visibility] = *track;
    auto [thumb_interaction, thumb_node] = *thumb;
    const Visibility want = scrollable ? Visibility::Inherited : Visibility::Hidden;
    if (*track_visibility != want) track_visibility.set(want);
    if (scrollable) {
      // Placed afresh, since the drag, the click or the clamp may have changed the offset after
      // the first placement.
      const ThumbPlace place = thumb_place(view, content, track_node.size.y * track_node.inverse_scale_factor, offset);
      if (thumb_node->top != eui::px(place.top) || thumb_node->height != eui::px(place.length)) {
        eui::Node& n = thumb_node.write();
        n.top = eui::px(place.top);
        n.height = eui::px(place.length);
      }
    }
    (void)track_interaction;
    (void)thumb_interaction;
  }
}

void update_chat_jump(
    engine::Res<engine::AccumulatedMouseScroll> wheel,
    engine::Query<const engine::Window, engine::With<engine::PrimaryWindow>> windows, engine::ResMut<GameState> gs,
    engine::Query<const eui::ComputedNode, const eui::UiGlobalTransform, engine::With<ChatPanel>> panels,
    engine::Query<eui::Node, const engine::Children, engine::With<ChatJump>> jumps, engine::Query<eui::Text> texts) {
  const std::uint64_t n = gs->chat.size();
  const std::uint64_t limit = n > CHAT_VISIBLE_LINES ? n - CHAT_VISIBLE_LINES : 0;
  // Capped again on each run, since the stored value may exceed what the present chat length
  // allows.
  std::uint64_t b = std::min(limit, gs->chat_scroll);
  std::optional<engine::Vec2> pointer;
  if (auto window = windows.single()) pointer = pointer_in(*window);
  if (auto panel = panels.single(); panel && pointer && wheel->delta.y != 0.0f) {
    auto [panel_node, panel_transform] = *panel;
    if (panel_node.visible && node_rect_contains(panel_node, panel_transform, *pointer)) {
      // Turning the wheel up goes back to older lines. Two line steps give 6 lines; 40 px give
      // 2.5, which added to a count of 4 rounds to 7.
      const float lines = wheel->unit == engine::MouseScrollUnit::Line ? wheel->delta.y * 3.0f : wheel->delta.y / 16.0f;
      const float moved = std::round(lines + static_cast<float>(b));
      // The clamp happens in float, because converting a negative float to an unsigned integer is
      // undefined.
      b = static_cast<std::uint64_t>(std::clamp(moved, 0.0f, static_cast<float>(limit)));
    }
  }
  if (gs->chat_scroll != b) gs.write().chat_scroll = b;
  // Back at the newest line nothing is unseen any more, so the count in the label starts over.
  if (b == 0 && gs->chat_unseen != 0) gs.write().chat_unseen = 0;
  auto jump = jumps.single();
  if (!jump) return;
  auto [jump_node, children] = *jump;
  const eui::Display want = b != 0 ? eui::Display::Flex : eui::Display::None;
  if (jump_node->display != want) jump_node.write().display = want;
  const std::string label = gs->chat_unseen != 0 ? "\u25BC new messages (" + std::to_string(gs->chat_unseen) + ")"
                                                 : std::string("\u25BC back to the newest");
  for (engine::Entity child : children.entities) {
    if (auto text = texts.get(child)) {
      // Text already right is left unwritten. Otherwise it is cut to one span, and only that
      // span's text is replaced, so its style stays.
      if ((*text)->joined() == label && (*text)->spans.size() == 1) continue;
      eui::Text& t = text->write();
      if (t.spans.empty()) t.spans.push_back(eui::TextSpan{});
      t.spans.resize(1);
      t.spans[0].text = label;
    }
  }
}

}  // namespace tw::client::ui
