/*
 * Gives buttons their look and keeps that look in step with the pointer. Spawning picks a tone
 * from the action and stores it on the entity beside a tinted image; update_widget_variants then
 * records the resting look in a WidgetRest, and animate_widget_press derives its tints, outlines
 * and shifts from that record. Other systems set the mouse cursor, explain disabled widgets in a
 * delayed tip, highlight list rows, blink carets and cycle the pending dots. The animating systems
 * compare with the current value before writing, so a steady frame leaves the components alone.
 */
#include "tw/client/ui/skin/widget.hpp"

#include <cmath>
#include <type_traits>
#include <variant>

#include "tw/common/saturate.hpp"

namespace tw::client::ui {

namespace eui = engine::ui;

// The branch is chosen at compile time for each alternative of the variant. An action type that is
// not listed falls through to Normal, so adding a new one compiles without a tone being chosen for
// it.
ButtonTone button_tone(const UiAction& action) {
  return std::visit(
      [](const auto& a) {
        using A = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<A, action::FriendAdd> || std::is_same_v<A, action::Login> ||
                      std::is_same_v<A, action::Create> || std::is_same_v<A, action::OpenCreate> ||
                      std::is_same_v<A, action::Respawn> || std::is_same_v<A, action::TradeConfirm>) {
          return ButtonTone::Primary;
        } else if constexpr (std::is_same_v<A, action::FriendRemove> || std::is_same_v<A, action::Destroy> ||
                             std::is_same_v<A, action::Enchant> || std::is_same_v<A, action::LeaveNow>) {
          return ButtonTone::Danger;
        } else if constexpr (std::is_same_v<A, action::Leave>) {
          return a.kind == LeaveKind::Quit ? ButtonTone::Danger : ButtonTone::Normal;
        } else if constexpr (std::is_same_v<A, action::Sell>) {
          // Only a sale of several at once is marked as dangerous: a count of 1 gives Normal, a
          // count of 5 gives Danger.
          return a.count > 1 ? ButtonTone::Danger : ButtonTone::Normal;
        } else if constexpr (std::is_same_v<A, action::Send>) {
          // A shop sale can also arrive wrapped in a Send action, and it follows the same count
          // rule as Sell. For other messages get_if yields null, which the test below turns into
          // Normal.
          const auto* sell = std::get_if<protocol::c2s::SellToShop>(&a.message);
          return sell && sell->count > 1 ? ButtonTone::Danger : ButtonTone::Normal;
        } else {
          return ButtonTone::Normal;
        }
      },
      action);
}

// Chooses image, tint and label colour together. The tint is kept in a local and applied at the
// end, because each case replaces the whole image node and would discard a colour set earlier.
ButtonLook ui_text_style(const SkinTextures& skin, std::optional<ImageRef> button_primary, ButtonTone tone, bool dim) {
  ButtonLook look;
  Color tint = Color::WHITE();
  switch (tone) {
    case ButtonTone::Primary:
      if (button_primary) {
        look.image = sliced_image_node(*button_primary, 12.0f);
      } else {
        look.image = sliced_image_node(skin.button, 8.0f);
        // Without its own artwork a Primary button shares the image of a Normal one, so this tint
        // is what tells them apart. With the artwork present the tint stays white.
        tint = Color::srgb(0.851f, 0.663f, 0.306f);
      }
      look.label = LABEL_COLOUR;
      break;
    case ButtonTone::Normal:
      look.image = sliced_image_node(skin.button, 8.0f);
      look.label = LABEL_COLOUR;
      break;
    case ButtonTone::Danger:
      look.image = sliced_image_node(skin.button, 8.0f);
      tint = Color::srgb(1.0f, 0.58f, 0.52f);
      look.label = DANGER_LABEL;
      break;
  }
  if (dim) {
    // Dimming scales the tone's own tint and keeps its alpha, so a dimmed Danger button turns from
    // (1.0, 0.58, 0.52) to about (0.55, 0.32, 0.29) and still reads as red. The label loses its
    // tone colour altogether.
    tint = Color::srgba(tint.r * 0.55f, tint.g * 0.55f, tint.b * 0.55f, tint.a);
    look.label = DIM_LABEL;
  }
  look.image.color = tint;
  return look;
}

bool is_enter_default(std::string_view label) {
  constexpr std::string_view ENTER = "(Enter)";
  // The length test must come first: for a shorter label the unsigned subtraction would wrap
  // around and substr would throw. "Accept (Enter)" matches, "(Enter) Accept" does not.
  return label.size() >= ENTER.size() && label.substr(label.size() - ENTER.size()) == ENTER;
}

std::pair<eui::Node, eui::Text> label_text(std::string text, float size, Color colour) {
  return {eui::Node{}, eui::Text::plain(std::move(text), size, colour, {BODY_FACE})};
}

namespace {
eui::TextShadow button_text_shadow() { return eui::TextShadow{TEXT_SHADOW, engine::Vec2{1.0f, 1.0f}}; }
}  // namespace

// Spawns a working button with one label, or two when a second text is given, and returns the
// button's entity. It carries the action and the tone, from which update_widget_variants later
// builds its resting look.
Entity spawn_button(engine::ChildSpawner& spawner, const SkinTextures& skin, const UiImages& images, UiAction action,
                    std::string label, std::optional<std::string> second, bool enter_default, eui::Node node) {
  // The tone has to be read here, since the action is moved into the new entity a few lines down.
  const ButtonTone tone = button_tone(action);
  ButtonLook look = ui_text_style(skin, ui_image(images, "button_primary"), tone, false);
  engine::EntityCommands button = spawner.spawn(std::move(node), std::move(look.image), Interaction::None,
                                                Variant{tone}, std::move(action), eui::UiTransform{});
  if (enter_default) button.insert(KeyFocus{});
  button.with_children([&](engine::ChildSpawner& children) {
    auto [ln, lt] = label_text(std::move(label), 13.0f, look.label);
    children.spawn(ln, std::move(lt), button_text_shadow());
    if (second) {
      auto [sn, st] = label_text(std::move(*second), 13.0f, DIM_LABEL);
      children.spawn(sn, std::move(st), button_text_shadow());
    }
  });
  return button.id();
}

// Spawns a button that cannot be used: it has no UiAction, and the Disabled component holds the
// reason that show_disabled_tips displays. The tone is passed in because there is no action to
// derive it from.
Entity spawn_disabled_button(engine::ChildSpawner& spawner, const SkinTextures& skin, const UiImages& images,
                             ButtonTone tone, std::string label, std::string reason, eui::Node node) {
  ButtonLook look = ui_text_style(skin, ui_image(images, "button_primary"), tone, true);
  engine::EntityCommands button = spawner.spawn(std::move(node), std::move(look.image), Interaction::None,
                                                Variant{tone}, Disabled{std::move(reason)}, eui::UiTransform{});
  button.with_children([&](engine::ChildSpawner& children) {
    auto [ln, lt] = label_text(std::move(label), 13.0f, DIM_LABEL);
    children.spawn(ln, std::move(lt));
  });
  return button.id();
}

// Creates the tip hidden and pinned to the window's corner. show_disabled_tips later fills in the
// text, makes it visible and moves it by its transform, leaving these insets untouched.
Entity spawn_widget_tip(engine::Commands& commands, ImageRef panel_image) {
  eui::Node node;
  node.display = eui::Display::None;
  node.position_type = eui::PositionType::Absolute;
  node.max_width = eui::px(280.0f);
  node.left = eui::px(0.0f);
  node.top = eui::px(0.0f);
  node.padding = eui::UiRect::px(8.0f, 8.0f, 6.0f, 6.0f);
  engine::EntityCommands tip = commands.spawn(node, eui::UiTransform{}, sliced_image_node(panel_image, 16.0f),
                                              WidgetTip{}, eui::GlobalZIndex{1000});
  tip.with_children([&](engine::ChildSpawner& children) {
    auto [ln, lt] = label_text("", 12.0f, DIM_LABEL);
    children.spawn(ln, std::move(lt), button_text_shadow());
  });
  return tip.id();
}

// Alpha is kept and the products are not clamped here, so white scaled by 1.15 is passed on as
// 1.15 in each colour channel.
Color scale_rgb(Color c, float k) { return Color::srgba(c.r * k, c.g * k, c.b * k, c.a); }

// Works out the look from the resting state and the interaction alone, without reading what is on
// screen, so calling it again with the same input gives the same answer.
WidgetLook widget_tint(const WidgetRest& rest, Interaction interaction) {
  WidgetLook look;
  Color rest_outline = TRANSPARENT;
  float rest_width = 1.0f;
  // Focus is tested before tone, so a focused Danger button shows the focus outline and not the
  // danger one.
  if (rest.focus) {
    rest_outline = FOCUS_OUTLINE;
    rest_width = 2.0f;
  } else if (rest.tone == ButtonTone::Danger) {
    rest_outline = DANGER_OUTLINE;
  }
  // Returning before the switch keeps a disabled widget from reacting to hover or press. Its
  // outline is transparent whatever its focus or tone.
  if (rest.disabled) return WidgetLook{rest.rest_colour, TRANSPARENT, rest_width, 0.0f};
  switch (interaction) {
    // A resting channel of 0.6 becomes 0.69 when hovered and 0.51 when pressed; a press also moves
    // the widget down by one unit.
    case Interaction::Hovered: return WidgetLook{scale_rgb(rest.rest_colour, 1.15f), ACTIVE_OUTLINE, 2.0f, 0.0f};
    case Interaction::Pressed: return WidgetLook{scale_rgb(rest.rest_colour, 0.85f), ACTIVE_OUTLINE, 1.0f, 1.0f};
    case Interaction::None: break;
  }
  look = WidgetLook{rest.rest_colour, rest_outline, rest_width, 0.0f};
  return look;
}

// Handles widgets that have no WidgetRest yet. Inserting one takes the widget out of this query,
// so its resting look is recorded once, and a later change of focus or tone does not reach the
// record from here.
void update_widget_variants(
    engine::Query<Entity, const Interaction, engine::Option<const eui::ImageNode>, engine::Option<const KeyFocus>,
                  engine::Option<const Disabled>, engine::Option<const Variant>, engine::Option<const UiAction>,
                  engine::Without<WidgetRest>>
        widgets,
    engine::Commands commands) {
  for (auto [e, interaction, image, focus, disabled, variant, action] : widgets) {
    (void)interaction;
    // Things that react to the pointer but are neither actions nor disabled, such as the scroll
    // thumb, get no button outline or press effect.
    if (!action && !disabled) continue;
    // The image's present colour becomes the resting colour, so this must happen before a hover or
    // press tint is written to it. A widget without an image records white.
    WidgetRest rest{image ? image->color : Color::WHITE(), focus != nullptr, disabled != nullptr,
                    variant ? variant->tone : ButtonTone::Normal};
    eui::Outline outline;
    outline.width = rest.focus ? 2.0f : 1.0f;
    outline.offset = 0.0f;
    // The order of these tests matches widget_tint for an idle widget, so animate_widget_press
    // finds nothing to correct until the pointer arrives.
    outline.color = rest.disabled                     ? TRANSPARENT
                    : rest.focus                      ? FOCUS_OUTLINE
                    : rest.tone == ButtonTone::Danger ? DANGER_OUTLINE
                                                      : TRANSPARENT;
    commands.entity(e).insert(rest, outline);
  }
}

void animate_widget_press(engine::Query<Entity, const Interaction, const WidgetRest, engine::Option<eui::ImageNode>,
                                        engine::Option<eui::UiTransform>, eui::Outline>
                              widgets,
                          engine::Commands commands) {
  for (auto [e, interaction, rest, image, transform, outline] : widgets) {
    // Starting from the recorded colour keeps the tint from compounding: a widget hovered for many
    // frames stays at 1.15 times its resting colour.
    const WidgetLook look = widget_tint(rest, interaction);
    if (image && (*image)->color != look.image) image->write().color = look.image;
    if (transform) {
      if ((*transform)->translation.y != look.shift) transform->write().translation.y = look.shift;
    } else if (look.shift != 0.0f) {
      eui::UiTransform t;
      t.translation.y = look.shift;
      commands.entity(e).insert(t);
    }
    if (outline->color != look.outline || outline->width != look.outline_width) {
      eui::Outline& o = outline.write();
      o.color = look.outline;
      o.width = look.outline_width;
    }
  }
}

// Shows a hand over a usable widget, a not-allowed sign when only disabled ones are under the
// pointer, and an arrow otherwise.
void update_cursor_icon(engine::Query<Entity, engine::Option<const engine::CursorIcon>, engine::With<engine::Window>,
                                      engine::With<engine::PrimaryWindow>>
                            windows,
                        engine::Query<const Interaction, const WidgetRest> widgets, engine::Commands commands) {
  auto window = windows.single();
  if (!window) return;
  auto [win, current] = *window;
  engine::CursorIcon result = engine::CursorIcon::Arrow;
  bool saw_disabled = false;
  bool found = false;
  for (auto [interaction, rest] : widgets) {
    if (interaction == Interaction::None) continue;
    // A usable widget settles the matter and ends the search, while a disabled one is only
    // remembered, so the result does not depend on the order of the query when both are touched.
    if (!rest.disabled) {
      found = true;
      break;
    }
    saw_disabled = true;
  }
  if (found) {
    result = engine::CursorIcon::Hand;
  } else if (saw_disabled) {
    result = engine::CursorIcon::NotAllowed;
  }
  if (current && *current == result) return;
  // A window with no icon component counts as already showing the arrow, so none is inserted.
  if (!current && result == engine::CursorIcon::Arrow) return;
  commands.entity(win).insert(result);
}

// Shows why a disabled widget cannot be used, once the pointer has stayed on it for TIP_DELAY_S.
// The Local remembers which widget is hovered and since when; each early exit hides the tip,
// except when the tip entity itself is not found.
void show_disabled_tips(engine::Query<eui::Node, eui::UiTransform, engine::Option<const eui::ComputedNode>,
                                      const engine::Children, engine::With<WidgetTip>>
                            tips,
                        engine::Query<eui::Text> texts,
                        engine::Query<Entity, const Interaction, const Disabled> disabled,
                        engine::Query<const engine::Window, engine::With<engine::PrimaryWindow>> windows,
                        engine::Res<GameState> gs, engine::Local<TipHover> hover) {
  auto tip = tips.single();
  if (!tip) return;
  auto [node, place, computed, children] = *tip;
  auto hide = [&node]() {
    if (node->display != eui::Display::None) node.write().display = eui::Display::None;
  };
  std::optional<std::pair<Entity, const Disabled*>> found;
  for (auto [e, interaction, dis] : disabled) {
    if (interaction != Interaction::None) {
      found = std::make_pair(e, &dis);
      break;
    }
  }
  if (!found) {
    // Forgetting the widget makes the delay start afresh when the pointer returns to it.
    hover->widget.reset();
    hide();
    return;
  }
  double elapsed = 0.0;
  if (hover->widget && hover->widget->first == found->first) {
    elapsed = gs->clock - hover->widget->second;
  } else {
    // Moving straight from one disabled widget to another lands here too, so the second one waits
    // its full delay.
    hover->widget = std::make_pair(found->first, gs->clock);
  }
  if (elapsed < TIP_DELAY_S) {
    hide();
    return;
  }
  auto window = windows.single();
  if (!window) {
    hide();
    return;
  }
  const engine::Window& win = *window;
  std::optional<engine::Vec2> cursor = win.cursor_position();
  if (!cursor) {
    hide();
    return;
  }
  for (Entity child : children.entities) {
    if (auto text = texts.get(child)) {
      // The span count is checked as well as the text, because the same words could be split over
      // several spans.
      if ((*text)->joined() != found->second->reason || (*text)->spans.size() != 1) {
        eui::Text& t = text->write();
        // An empty text needs a span before it can be filled. When one exists, shrinking to one
        // keeps the first span with its style, and only its words change.
        if (t.spans.empty()) t.spans.push_back(eui::TextSpan{});
        t.spans.resize(1);
        t.spans[0].text = found->second->reason;
      }
    }
  }
  // A tip never shown yet has no computed size; it is placed as if empty.
  const engine::Vec2 size = computed ? computed->size * computed->inverse_scale_factor : engine::Vec2{0.0f, 0.0f};
  const float ww = win.width();
  const float wh = win.height();
  float x = cursor->x + 14.0f;
  // The tip flips to the other side of the cursor when it would cross the edge. In a window 800
  // wide, with the cursor at 700 and a tip 200 wide, 914 is too far, so x becomes 486.
  if (cursor->x + 14.0f + size.x > ww) x = cursor->x - 14.0f - size.x;
  float y = cursor->y + 18.0f;
  if (cursor->y + 18.0f + size.y > wh) y = cursor->y - 18.0f - size.y;
  // After flipping, the tip may start left of or above the window. Clamping to zero keeps its
  // beginning visible, even if its far end is then cut off.
  x = std::max(x, 0.0f);
  y = std::max(y, 0.0f);
  // The tip is laid out at the window's corner and moved after layout: an absolute box is only as wide as the
  // space beside its inset, so one placed near the window's edge would wrap its text and change its own width.
  if (node->display != eui::Display::Flex) node.write().display = eui::Display::Flex;
  if (place->translation != engine::Vec2{x, y}) place.write().translation = engine::Vec2{x, y};
}

// Updates three kinds of highlight: hover fills, row borders and the bar that marks the selected
// row. Selection is kept by key in a Local, so it outlives the row entities, and a rebuilt row
// with the same key is marked again.
void update_row_hover(engine::Query<const Interaction, const HoverFill, eui::BackgroundColor> fills,
                      engine::Query<const Interaction, const ListRow, eui::BorderColor> rows,
                      engine::Query<const RowBar, Visibility> bars, engine::Local<SelectedRow> selected) {
  for (auto [interaction, fill, background] : fills) {
    const Color want = interaction == Interaction::None ? fill.rest : fill.hover;
    if (background->color != want) background.write().color = want;
  }
  for (auto [interaction, row, border] : rows) {
    // Rows are visited before bars so that a press moves the bar in the same run.
    if (interaction == Interaction::Pressed && selected->key != row.key) selected->key = row.key;
    const Color want = interaction == Interaction::None ? TRANSPARENT : ROW_BORDER;
    const eui::BorderColor& b = *border;
    if (b.top != want || b.right != want || b.bottom != want || b.left != want) {
      border.set(eui::BorderColor::all(want));
    }
  }
  for (auto [bar, visibility] : bars) {
    const Visibility want = selected->key == bar.key ? Visibility::Inherited : Visibility::Hidden;
    if (*visibility != want) visibility.set(want);
  }
}

void blink_carets(engine::Res<engine::Time> time, engine::Query<Caret, Visibility> carets) {
  const float t = static_cast<float>(time->elapsed_seconds());
  for (auto [caret, visibility] : carets) {
    // The blink is timed from the first run that sees the caret, so a new caret starts out
    // visible.
    if (!caret->start) caret.write().start = t;
    // Each phase lasts 0.53 s: 0.6 s after the start n is 1 and the caret is hidden, at 1.1 s n is
    // 2 and it shows again.
    const std::uint32_t n = tw::saturating_cast<std::uint32_t>(std::floor((t - *caret->start) / 0.53f));
    const Visibility want = n % 2 == 0 ? Visibility::Inherited : Visibility::Hidden;
    if (*visibility != want) visibility.set(want);
  }
}

void animate_pending_dots(engine::Res<engine::Time> time, engine::Query<const PendingDots, eui::Text> dots) {
  const float t = static_cast<float>(time->elapsed_seconds());
  // The count steps every 0.4 s through 1, 2, 3 and back: at 1.0 s it is 2 % 3 + 1 = 3 dots, at
  // 1.3 s it is 3 % 3 + 1 = 1. It comes from the shared clock, so all pending texts move together.
  const std::uint32_t n = tw::saturating_cast<std::uint32_t>(std::floor(t * 2.5f)) % 3 + 1;
  for (auto [pending, text] : dots) {
    const std::string want = pending.base + std::string(n, '.');
    if (text->joined() == want && text->spans.size() == 1) continue;
    eui::Text& w = text.write();
    if (w.spans.empty()) w.spans.push_back(eui::TextSpan{"", {BODY_FACE}, 13.0f, TEXT_DIM});
    w.spans.resize(1);
    w.spans[0].text = want;
  }
}

}  // namespace tw::client::ui
