/*
 * Builds the frame around a window's contents: a header with title and tabs, a scrolling body with
 * its scrollbar, and a footer with notes, figures and buttons. build_window_chrome runs the
 * contents callback first, because the WindowSpec it fills decides what header and footer hold.
 * Helpers that look only at the game state settle the count noun, the crowns display and the close
 * control. Parts of the footer come from hooks in the context, and a hook that is not set leaves
 * its part out. The filled spec goes back to the caller.
 */
#include "tw/client/ui/windows/chrome.hpp"

#include <algorithm>
#include <string>
#include <type_traits>
#include <variant>

#include "tw/client/ui/skin/typography.hpp"
#include "tw/client/ui/skin/widget.hpp"
#include "tw/client/ui/windows/row_builders.hpp"

namespace tw::client::ui {

namespace eui = engine::ui;
namespace ow = open_window;

// Names the windows treated as dialogs. They get the dialog title style and no Close button in the
// footer, though the cross in the title bar remains.
bool is_dialog_window(const GameState& gs) {
  if (gs.phase != GamePhase::World || !gs.open_window) return false;
  return std::holds_alternative<ow::Menu>(*gs.open_window) || std::holds_alternative<ow::Leave>(*gs.open_window) ||
         std::holds_alternative<ow::Destroy>(*gs.open_window) ||
         std::holds_alternative<ow::FriendRemove>(*gs.open_window);
}

namespace {
// This check comes before count_noun and shows_crowns dereference open_window.
bool world_window_open(const GameState& gs) { return gs.phase == GamePhase::World && gs.open_window.has_value(); }

// Gives the plural noun for the footer's row count, or nothing when the window has no such count.
// footer_note makes the singular by cutting the last letter, so a noun added here must be one
// whose plural just adds an "s".
std::optional<std::string_view> count_noun(const GameState& gs) {
  if (!world_window_open(gs)) return std::nullopt;
  return std::visit(
      [](const auto& w) -> std::optional<std::string_view> {
        using W = std::decay_t<decltype(w)>;
        if constexpr (std::is_same_v<W, ow::Skills>) return "skills";
        if constexpr (std::is_same_v<W, ow::Craft> || std::is_same_v<W, ow::Workshop>) return "recipes";
        if constexpr (std::is_same_v<W, ow::Npc>) {
          // What an NPC window lists depends on the role; roles other than these two count as
          // selling items.
          if (w.role == protocol::NpcRole::Gatekeeper) return "destinations";
          if (w.role == protocol::NpcRole::Crier) return "shops";
          return "items";
        }
        if constexpr (std::is_same_v<W, ow::Bag> || std::is_same_v<W, ow::Shop> || std::is_same_v<W, ow::BuyShop> ||
                      std::is_same_v<W, ow::OpenShop> || std::is_same_v<W, ow::Trade>) {
          return "items";
        }
        return std::nullopt;
      },
      *gs.open_window);
}
}  // namespace

// An open world window always has the cross, dialogs included. On the character screen it appears
// only while creating, and goes away once entering or waiting for the creation, when backing out
// is no longer offered.
bool close_control_shown(const ChromeContext& ctx) {
  if (world_window_open(ctx.gs)) return true;
  return ctx.gs.phase == GamePhase::Characters && ctx.creating && !ctx.entering && !ctx.creation_pending;
}

// With the noun "recipes", 1 row gives "1 recipe", while 0 and 3 give "0 recipes" and "3 recipes".
// A window without a noun uses the line its contents supplied, if there is one.
std::optional<std::string> footer_note(const GameState& gs, const WindowSpec& spec) {
  if (std::optional<std::string_view> noun = count_noun(gs)) {
    if (spec.rows == 1) return "1 " + std::string(noun->substr(0, noun->size() - 1));
    return std::to_string(spec.rows) + " " + std::string(*noun);
  }
  return spec.count_line;
}

bool shows_crowns(const GameState& gs) {
  if (!world_window_open(gs)) return false;
  return std::visit(
      [](const auto& w) {
        using W = std::decay_t<decltype(w)>;
        return std::is_same_v<W, ow::Inventory> || std::is_same_v<W, ow::Npc> || std::is_same_v<W, ow::Bag> ||
               std::is_same_v<W, ow::Shop> || std::is_same_v<W, ow::Workshop> || std::is_same_v<W, ow::BuyShop> ||
               std::is_same_v<W, ow::OpenShop> || std::is_same_v<W, ow::Trade>;
      },
      *gs.open_window);
}

namespace {

Entity spawn_text(engine::ChildSpawner& s, std::string text, float size, Color colour) {
  return s.spawn(eui::Node{}, eui::Text::plain(std::move(text), size, colour, {BODY_FACE})).id();
}

// Lays out the bar as spacer, centred title group and close button. The caller must make sure
// spec.title is set, since it is dereferenced here.
void spawn_title_bar(engine::ChildSpawner& header, const ChromeContext& ctx, const WindowSpec& spec, bool dialog,
                     bool close_shown) {
  eui::Node bar;
  bar.height = eui::px(30.0f);
  bar.padding = eui::UiRect::px(3.0f, 3.0f, 0.0f, 0.0f);
  bar.column_gap = eui::px(4.0f);
  bar.align_items = eui::AlignItems::Center;
  header.spawn(bar, sliced_image_node(ctx.skin.panel_header, 12.0f, 12.0f, 8.0f, 8.0f), TitleBar{})
      .with_children([&](engine::ChildSpawner& b) {
        // An empty box as wide as the close button stands on the left, so the title stays centred
        // in the bar and not in the space the button leaves over.
        if (close_shown) {
          eui::Node spacer;
          spacer.width = eui::px(24.0f);
          spacer.flex_shrink = 0.0f;
          b.spawn(spacer);
        }
        eui::Node group;
        group.flex_grow = 1.0f;
        // A zero minimum width lets the group become narrower than its contents, so a long title
        // does not push the close button out of the bar.
        group.min_width = eui::px(0.0f);
        group.column_gap = eui::px(8.0f);
        group.justify_content = eui::JustifyContent::Center;
        group.align_items = eui::AlignItems::Center;
        b.spawn(group).with_children([&](engine::ChildSpawner& g) {
          spawn_divider_half(g, ctx.images, true);
          const Typed typed = dialog ? DIALOG_TITLE_TYPE : WINDOW_TITLE_TYPE;
          const std::string& title = *spec.title;
          TypedText tt = typed_text(title, typed, TEXT_GOLD);
          // When the title ends with the subject, the subject gets a span of its own in the body
          // face. "Destroy Iron Sword" with subject "Iron Sword" is cut at 18 - 10 = 8 into
          // "Destroy " and "Iron Sword". The size test keeps that unsigned subtraction from
          // wrapping.
          if (spec.subject && !spec.subject->empty() && title.size() >= spec.subject->size() &&
              title.compare(title.size() - spec.subject->size(), spec.subject->size(), *spec.subject) == 0) {
            tt.text.spans[0].text = title.substr(0, title.size() - spec.subject->size());
            tt.text.spans.push_back(eui::TextSpan{*spec.subject, {BODY_FACE}, typed.normal_size, TEXT_GOLD});
          }
          // The ornaments give way down to their minimum before the title
          // wraps: a title broken over two lines spills out of its 30 px bar.
          eui::Node title_node;
          title_node.flex_shrink = 0.0f;
          engine::EntityCommands text = g.spawn(title_node, std::move(tt.text), tt.typed);
          if (dialog) text.insert(LargeRaise{2.0f});
          spawn_divider_half(g, ctx.images, false);
        });
        if (close_shown) {
          eui::Node close;
          close.width = eui::px(24.0f);
          close.height = eui::px(24.0f);
          close.flex_shrink = 0.0f;
          // Having a UiAction is enough for update_widget_variants to treat this as a button. It
          // carries no Variant, so it rests in the Normal tone.
          b.spawn(close, sliced_image_node(ctx.skin.button, 8.0f), Interaction::None, UiAction{action::Close{}},
                  eui::UiTransform{})
              .with_children([&](engine::ChildSpawner& c) {
                // Two 12 by 2 strokes turned 45 degrees either way form the cross. Both are
                // centred at (12, 12), the middle of the 24 px button.
                for (float angle : {0.785398163f, -0.785398163f}) {
                  eui::Node stroke;
                  stroke.position_type = eui::PositionType::Absolute;
                  stroke.left = eui::px(6.0f);
                  stroke.top = eui::px(11.0f);
                  stroke.width = eui::px(12.0f);
                  stroke.height = eui::px(2.0f);
                  eui::UiTransform turn;
                  turn.rotation = angle;
                  c.spawn(stroke, eui::BackgroundColor{TEXT_GOLD}, turn);
                }
              });
        }
      });
}

void spawn_tab_row(engine::ChildSpawner& header, const ChromeContext& ctx, const WindowSpec& spec) {
  eui::Node row;
  row.column_gap = eui::px(4.0f);
  header.spawn(row).with_children([&](engine::ChildSpawner& r) {
    // A tab index beyond the end falls back to the last tab: index 5 with three tabs selects 2.
    // The list must not be empty, or size() - 1 wraps around; the caller asks for at least two
    // tabs.
    const std::size_t selected = std::min(spec.tabs.size() - 1, spec.tab);
    for (std::size_t i = 0; i < spec.tabs.size(); ++i) {
      const bool on = i == selected;
      eui::Node tab;
      tab.padding = eui::UiRect::px(14.0f, 14.0f, 3.0f, 3.0f);
      // The selected tab differs only in image and text colour. It keeps its action, so pressing
      // it sends its own index again.
      r.spawn(tab, on ? sliced_image_node(ctx.skin.slot, 6.0f) : sliced_image_node(ctx.skin.button, 8.0f),
              Interaction::None, UiAction{action::Tab{i}}, eui::UiTransform{})
          .with_children([&](engine::ChildSpawner& t) {
            spawn_text(t, std::string(spec.tabs[i]), 13.0f, on ? TEXT_GOLD : TEXT_BODY);
          });
    }
  });
}

eui::Node footer_button_node(const UiAction& action) {
  eui::Node n;
  // The padding depends on the tone, so it is worked out from the same action that spawn_button
  // will use to pick the image.
  n.padding = button_padding(button_tone(action));
  return n;
}

// Draws the name label, the plate with the typed value and two hints, each coloured by its own
// tone. It needs spec.name_entry to be set.
void spawn_name_entry(engine::ChildSpawner& footer, const ChromeContext& ctx, const WindowSpec& spec) {
  const NameEntry& entry = *spec.name_entry;
  eui::Node row;
  row.column_gap = eui::px(10.0f);
  row.align_items = eui::AlignItems::Center;
  footer.spawn(row).with_children([&](engine::ChildSpawner& r) {
    spawn_text(r, "Name", 13.0f, TEXT_DIM);
    eui::Node plate;
    plate.width = eui::px(320.0f);
    plate.flex_shrink = 0.0f;
    plate.padding = eui::UiRect::px(8.0f, 8.0f, 5.0f, 5.0f);
    engine::EntityCommands p = r.spawn(plate, sliced_image_node(ctx.skin.slot, 6.0f));
    // Only a plate with an action reacts to the pointer; otherwise it is a plain picture of the
    // value.
    if (entry.action) p.insert(Interaction::None, *entry.action);
    p.with_children([&](engine::ChildSpawner& c) {
      spawn_text(c, entry.value, 13.0f, TEXT_BODY);
      if (spec.name_focused) card_focus_frame(c, ctx.images, 8.0f);
    });
    spawn_text(r, entry.first_hint, 13.0f, hint_tone_colour(entry.first_tone));
    spawn_text(r, entry.second_hint, 13.0f, hint_tone_colour(entry.second_tone));
  });
}

void spawn_back_plate(engine::ChildSpawner& row, const ChromeContext& ctx, const WindowSpec& spec) {
  eui::Node plate;
  plate.padding = eui::UiRect::px(8.0f, 8.0f, 3.0f, 3.0f);
  engine::EntityCommands p =
      row.spawn(plate, sliced_image_node(ctx.skin.button, 8.0f), Interaction::None, eui::UiTransform{});
  // The plate gets either the action or a Disabled reason, never both. Either one makes
  // update_widget_variants pick it up, and the reason appears in the tip.
  if (spec.back) {
    p.insert(*spec.back);
  } else {
    p.insert(Disabled{"Creating: waiting for the server's answer."});
  }
  p.with_children([&](engine::ChildSpawner& c) {
    spawn_text(c, "Back (Esc)", 13.0f, spec.back ? TEXT_BODY : TEXT_DIM);
    if (spec.back_focused) card_focus_frame(c, ctx.images, 8.0f);
  });
}

// Draws the main button. Without an action it is built dimmed and disabled, and the spec's hint
// becomes the reason shown in the tip. It needs spec.primary_label to be set.
void spawn_primary(engine::ChildSpawner& row, const ChromeContext& ctx, const WindowSpec& spec) {
  ButtonLook look = ui_text_style(ctx.skin, ui_image(ctx.images, "button_primary"), ButtonTone::Primary,
                                  !spec.primary_action.has_value());
  eui::Node n;
  n.padding = eui::UiRect::px(16.0f, 16.0f, 6.5f, 6.5f);
  engine::EntityCommands p =
      row.spawn(n, std::move(look.image), Interaction::None, Variant{ButtonTone::Primary}, eui::UiTransform{});
  if (spec.primary_action) {
    p.insert(*spec.primary_action);
  } else {
    p.insert(Disabled{spec.hint.value_or("")});
  }
  p.with_children([&](engine::ChildSpawner& c) {
    spawn_text(c, *spec.primary_label, 16.0f, look.label);
    if (spec.primary_focused) card_focus_frame(c, ctx.images, 8.0f);
  });
}

}  // namespace

// Spawns the window's parts and hangs them under root, then returns the spec as the contents left
// it. The order of spawning differs from the order on screen, which is set by the add_child calls
// on root.
WindowSpec build_window_chrome(engine::Commands& commands, Entity root, const ChromeContext& ctx,
                               const ContentsBuilder& contents) {
  const GameState& gs = ctx.gs;
  const bool dialog = is_dialog_window(gs);
  WindowSpec spec;
  // The tab is set before the contents run so that they can build the right page; the scroll
  // offset is looked up under this value too.
  spec.tab = static_cast<std::size_t>(gs.dialog_tab);

  // 1. The body, filled first: the window record it fills decides header and footer.
  float offset = 0.0f;
  // Each tab has its own remembered scroll offset, so a rebuilt window opens where that tab was
  // left. A tab with no entry starts at the top.
  if (auto it = ctx.places.tab_scroll.find(spec.tab); it != ctx.places.tab_scroll.end()) offset = it->second;
  eui::Node body_node;
  body_node.flex_direction = eui::FlexDirection::Column;
  body_node.flex_grow = 1.0f;
  // A column child does not normally shrink below its contents. A zero minimum allows it, so that
  // long contents scroll inside the body and do not stretch the window.
  body_node.min_height = eui::px(0.0f);
  body_node.row_gap = eui::px(4.0f);
  body_node.overflow = eui::Overflow::scroll_y();
  engine::EntityCommands body = commands.spawn(body_node, ScrollBody{}, eui::ScrollPosition{{0.0f, offset}});
  body.with_children([&](engine::ChildSpawner& children) {
    WindowBuilder builder{children, ctx.skin, ctx.images, spec};
    // The builder holds the spec by the name used below, so what the contents write there is what
    // the header and footer read. An unset callback leaves the body empty and the spec at its
    // defaults.
    if (contents) contents(builder, dialog);
  });

  // 2-3. The scrollbar and the scroll row.
  eui::Node track;
  track.width = eui::px(8.0f);
  track.flex_shrink = 0.0f;
  eui::Node row;
  row.column_gap = eui::px(4.0f);
  row.min_height = eui::px(0.0f);
  row.overflow = eui::Overflow::clip();
  engine::EntityCommands scroll_row = commands.spawn(row);
  // The body is added before the track, which puts the scrollbar on its right.
  scroll_row.add_child(body.id());
  scroll_row.with_children([&](engine::ChildSpawner& r) {
    r.spawn(track, sliced_image_node(ctx.skin.slot, 3.0f), ScrollTrack{}, Interaction::None, Visibility::Inherited)
        .with_children([&](engine::ChildSpawner& t) {
          eui::Node thumb;
          thumb.position_type = eui::PositionType::Absolute;
          thumb.left = eui::px(1.0f);
          thumb.right = eui::px(1.0f);
          thumb.top = eui::px(0.0f);
          thumb.height = eui::px(0.0f);
          thumb.border = eui::UiRect::all(eui::px(1.0f));
          const Color rest = Color::srgb_u8(138, 109, 69);
          // The background starts with the same colour as the fill's resting value.
          // update_row_hover swaps between the two, so differing values would make the thumb
          // change colour on its first run.
          t.spawn(thumb, eui::BorderColor::all(Color::srgb_u8(74, 58, 38)), eui::BorderRadius::all(3.0f),
                  eui::BackgroundColor{rest}, HoverFill{rest, Color::srgb_u8(184, 146, 92)}, Interaction::None,
                  ScrollThumb{});
        });
  });

  // 4-5. The header.
  const bool close_shown = close_control_shown(ctx);
  eui::Node header_node;
  header_node.flex_direction = eui::FlexDirection::Column;
  header_node.row_gap = eui::px(4.0f);
  header_node.flex_shrink = 0.0f;
  engine::EntityCommands header = commands.spawn(header_node, WindowHeader{});
  // The header entity exists even without a title, but stays empty. Tabs sit inside this test, so
  // a window without a title shows none, and a single tab gets no row.
  if (spec.title) {
    header.with_children([&](engine::ChildSpawner& h) {
      spawn_title_bar(h, ctx, spec, dialog, close_shown);
      if (spec.tabs.size() >= 2) spawn_tab_row(h, ctx, spec);
    });
  }

  // 6-10. The footer.
  const std::optional<std::string> note = footer_note(gs, spec);
  const bool crowns = shows_crowns(gs);
  const bool close_button = world_window_open(gs) && !dialog;
  // The footer is wanted as soon as one of its parts has something to show. A new footer part must
  // be added to this test too, or it will not appear in a window that has nothing else down there.
  const bool footer_wanted = crowns || note || spec.figures || !spec.footer.empty() || spec.name_entry ||
                             spec.primary_label || spec.pending || close_button || spec.map_footer;
  // Header and scroll row are attached before the early return, so a window without a footer is
  // still complete.
  commands.entity(root).add_child(header.id());
  commands.entity(root).add_child(scroll_row.id());
  if (!footer_wanted) return spec;

  eui::Node footer_node;
  footer_node.flex_direction = eui::FlexDirection::Column;
  footer_node.row_gap = eui::px(4.0f);
  footer_node.flex_shrink = 0.0f;
  engine::EntityCommands footer = commands.spawn(footer_node, WindowFooter{});
  footer.with_children([&](engine::ChildSpawner& f) {
    spawn_divider(f, ctx.images, eui::percent(100.0f));
    if (spec.name_entry) spawn_name_entry(f, ctx, spec);
    eui::Node row_node;
    // Wrapping lets a crowded row continue on a second line when the window is narrow.
    row_node.flex_wrap = eui::FlexWrap::Wrap;
    row_node.row_gap = eui::px(4.0f);
    row_node.column_gap = eui::px(8.0f);
    row_node.align_items = eui::AlignItems::Center;
    f.spawn(row_node).with_children([&](engine::ChildSpawner& r) {
      if (crowns) {
        eui::Node group;
        group.column_gap = eui::px(4.0f);
        group.align_items = eui::AlignItems::Center;
        r.spawn(group).with_children([&](engine::ChildSpawner& g) {
          // The coin is optional; without its image the amount still appears as plain text.
          if (std::optional<ImageRef> coin = crowns_image(ctx.images)) {
            eui::Node icon;
            icon.width = eui::px(16.0f);
            icon.height = eui::px(16.0f);
            eui::ImageNode image;
            image.image = *coin;
            g.spawn(icon, image);
          }
          spawn_text(g, group_thousands(gs.own_stats.crowns), 13.0f, TEXT_BODY);
        });
      }
      if (note) spawn_text(r, *note, 13.0f, TEXT_DIM);
      if (spec.map_footer && ctx.hooks.map_text) ctx.hooks.map_text(r);
      if (spec.pending) {
        // The text is left to animate_pending_dots, which writes one to three dots into it as time
        // passes.
        r.spawn(eui::Node{}, eui::Text::plain("", 13.0f, TEXT_DIM, {BODY_FACE}), PendingDots{""});
      }
      if (spec.figures && ctx.hooks.scroll_count) ctx.hooks.scroll_count(r, spec.figures->escape_scrolls);
      eui::Node spacer;
      // The growing spacer takes up the free width, so the notes stay on the left and the trash
      // slot and buttons move to the right end.
      spacer.flex_grow = 1.0f;
      r.spawn(spacer);
      if (spec.figures && ctx.hooks.trash_slot) ctx.hooks.trash_slot(r);
      for (const FooterButton& button : spec.footer) {
        // A label ending in "(Enter)" gives the button key focus, so the wording of a footer label
        // also decides which button is outlined as the default.
        spawn_button(r, ctx.skin, ctx.images, button.action, button.label, std::nullopt, is_enter_default(button.label),
                     footer_button_node(button.action));
      }
      if (close_button) {
        const UiAction close{action::Close{}};
        // The Close button is never the Enter default, so it does not compete with a footer button
        // that has that mark.
        spawn_button(r, ctx.skin, ctx.images, close, "Close", std::nullopt, false, footer_button_node(close));
      }
      if (spec.name_entry) spawn_back_plate(r, ctx, spec);
      if (spec.primary_label) spawn_primary(r, ctx, spec);
    });
    // The load meter goes into the footer column and not into the row, so it takes a line of its
    // own below the buttons.
    if (spec.figures && ctx.hooks.load_meter) ctx.hooks.load_meter(f, spec.figures->load, spec.figures->capacity);
  });
  commands.entity(root).add_child(footer.id());
  return spec;
}

}  // namespace tw::client::ui
