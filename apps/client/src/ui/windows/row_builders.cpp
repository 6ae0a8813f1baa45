/*
 * Builds the pieces of a window's content: headings, text lines, buttons, rows with icons, and
 * dividers. Functions taking a WindowBuilder either record data in its spec, such as title, tabs,
 * footer and row count, or spawn nodes under its body. The simple row functions go through
 * spawn_row, while select_row makes its own node; both let spawn_list_row lay out icons, text and
 * buttons. Call order matters for headings, because the first one becomes the window title. The
 * remaining functions format labels and numbers or pick colours and sizes.
 */
#include "tw/client/ui/windows/row_builders.hpp"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <variant>

#include "tw/catalog/item.hpp"

namespace tw::client::ui {

namespace eui = engine::ui;

namespace {

eui::TextShadow heading_shadow() { return eui::TextShadow{TEXT_SHADOW, engine::Vec2{1.0f, 1.0f}}; }

eui::Node row_node() {
  eui::Node n;
  n.flex_direction = eui::FlexDirection::Row;
  n.align_items = eui::AlignItems::Center;
  n.column_gap = eui::px(4.0f);
  return n;
}

// Returns the row entity itself, not one of its children. It does not touch spec.rows; callers
// whose rows count raise it themselves.
Entity spawn_row(WindowBuilder& b, const std::vector<ItemIcon>& icons, const RowText& text,
                 std::vector<RowButton> buttons, std::optional<DisabledRowButton> disabled) {
  engine::EntityCommands row = b.body.spawn(row_node());
  row.with_children([&](engine::ChildSpawner& children) {
    spawn_list_row(children, b.skin, b.images, icons, text, std::move(buttons), std::move(disabled));
  });
  return row.id();
}

// A missing picture gives an empty list, so no empty box is drawn and row_text_width leaves the
// text the full width.
std::vector<ItemIcon> one_icon(std::optional<ItemIcon> icon) {
  std::vector<ItemIcon> icons;
  if (icon) icons.push_back(*icon);
  return icons;
}

}  // namespace

Color quality_colour(catalog::Quality quality) {
  switch (quality) {
    case catalog::Quality::Basic: return Color::srgb(0.92f, 0.92f, 0.92f);
    case catalog::Quality::Uncommon: return Color::srgb(0.12f, 1.0f, 0.0f);
    case catalog::Quality::Rare: return Color::srgb(0.0f, 0.44f, 0.87f);
    case catalog::Quality::Epic: return Color::srgb(0.64f, 0.21f, 0.93f);
    case catalog::Quality::Legendary: return Color::srgb(1.0f, 0.5f, 0.0f);
  }
  // Reached only by a value outside the enumeration, which then looks like Basic.
  return Color::srgb(0.92f, 0.92f, 0.92f);
}

void heading(WindowBuilder& b, std::string_view text) {
  // The first heading only fills the title and spawns nothing in the body. Each later one becomes
  // a gold text with a one-pixel line under it.
  if (!b.spec.title) {
    b.spec.title = std::string(text);
    return;
  }
  eui::Node column;
  column.flex_direction = eui::FlexDirection::Column;
  column.margin.top = eui::px(4.0f);
  column.row_gap = eui::px(2.0f);
  column.flex_shrink = 0.0f;
  b.body.spawn(column).with_children([&](engine::ChildSpawner& c) {
    c.spawn(eui::Node{}, eui::Text::plain(std::string(text), 14.0f, TEXT_GOLD, {BODY_FACE}), heading_shadow());
    eui::Node line;
    line.width = eui::percent(100.0f);
    line.height = eui::px(1.0f);
    c.spawn(line, eui::BackgroundColor{DIVIDER_GOLD});
  });
}

void heading_with_name(WindowBuilder& b, std::string_view prefix, std::string_view name) {
  // Has to come before heading(), which fills the title and would make this test fail. Later
  // headings leave the subject as it is.
  if (!b.spec.title) b.spec.subject = std::string(name);
  heading(b, std::string(prefix) + std::string(name));
}

std::size_t set_window_list(WindowBuilder& b, const std::vector<std::string_view>& labels) {
  b.spec.tabs = labels;
  if (labels.empty()) return 0;
  // Limits the stored tab to the labels present: tab 5 with three labels gives 2. spec.tab itself
  // is not corrected, so callers should use the returned index. With no labels the result is 0,
  // which is not a valid index.
  return std::min(labels.size() - 1, b.spec.tab);
}

void footer_button(WindowBuilder& b, std::string_view label, UiAction action) {
  // Only recorded in the spec; no node is spawned at this point.
  b.spec.footer.push_back(FooterButton{std::string(label), std::move(action)});
}

Entity paragraph(WindowBuilder& b, std::string_view text) { return text_line(b.body, text, TEXT_BODY); }

Entity text_line(engine::ChildSpawner& spawner, std::string_view text, Color colour) {
  return spawner.spawn(eui::Node{}, eui::Text::plain(std::string(text), 13.0f, colour, {BODY_FACE})).id();
}

void crowns_line(WindowBuilder& b, std::string_view text) {
  // Without the crowns picture the same text appears as an ordinary paragraph, so the amount is
  // not lost.
  if (std::optional<ImageRef> image = crowns_image(b.images)) {
    icon_row(b, ItemIcon{*image, std::nullopt}, text, TEXT_BODY, {});
  } else {
    paragraph(b, text);
  }
}

eui::UiRect button_padding(ButtonTone tone) {
  return tone == ButtonTone::Primary ? eui::UiRect::px(12.0f, 12.0f, 5.0f, 5.0f)
                                     : eui::UiRect::px(8.0f, 8.0f, 3.0f, 3.0f);
}

// Takes the full width and pushes the two texts to opposite ends. Whether it is the Enter default
// is decided from the label text, so rewording a label can change what Enter does.
Entity menu_button(WindowBuilder& b, std::string_view label, std::string_view second, UiAction action) {
  eui::Node n;
  n.width = eui::percent(100.0f);
  n.padding = eui::UiRect::px(12.0f, 12.0f, 6.0f, 6.0f);
  n.justify_content = eui::JustifyContent::SpaceBetween;
  n.align_items = eui::AlignItems::Center;
  return spawn_button(b.body, b.skin, b.images, std::move(action), std::string(label), std::string(second),
                      is_enter_default(label), n);
}

Entity inline_button(WindowBuilder& b, std::string_view label, UiAction action) {
  eui::Node n;
  // The tone must be read from the action here, before the action is moved into spawn_button.
  n.padding = button_padding(button_tone(action));
  n.align_self = eui::AlignSelf::Start;
  return spawn_button(b.body, b.skin, b.images, std::move(action), std::string(label), std::nullopt,
                      is_enter_default(label), n);
}

Entity text_row(WindowBuilder& b, std::string_view text, Color colour, std::vector<RowButton> buttons) {
  return spawn_row(b, {}, RowText{std::string(text), colour, std::nullopt, colour, false}, std::move(buttons),
                   std::nullopt);
}

Entity item_row(WindowBuilder& b, std::string_view item_id, std::string_view text, Color colour,
                std::vector<RowButton> buttons) {
  // Counted even when the item has no picture. text_row and icon_row do not count, so the choice
  // of function affects spec.rows.
  ++b.spec.rows;
  return spawn_row(b, one_icon(item_icon(b.images, item_id)),
                   RowText{std::string(text), colour, std::nullopt, colour, false}, std::move(buttons), std::nullopt);
}

Entity icon_row(WindowBuilder& b, std::optional<ItemIcon> icon, std::string_view text, Color colour,
                std::vector<RowButton> buttons, std::optional<DisabledRowButton> disabled) {
  return spawn_row(b, one_icon(std::move(icon)), RowText{std::string(text), colour, std::nullopt, colour, false},
                   std::move(buttons), std::move(disabled));
}

Entity icons_row(WindowBuilder& b, std::vector<ItemIcon> icons, std::string_view text, Color colour,
                 std::vector<RowButton> buttons) {
  ++b.spec.rows;
  return spawn_row(b, icons, RowText{std::string(text), colour, std::nullopt, colour, false}, std::move(buttons),
                   std::nullopt);
}

// Builds a row that can be hovered and selected. The same key goes into ListRow and RowBar, which
// ties the hidden marker bar to its row.
Entity select_row(WindowBuilder& b, std::string_view item_id, std::string_view text, Color colour, SelectExtras extras,
                  std::vector<RowButton> buttons, std::optional<DisabledRowButton> disabled) {
  ++b.spec.rows;
  std::vector<ItemIcon> icons = one_icon(item_icon(b.images, item_id));
  // A dim row overrides the caller's colour, turns the secondary text red and, through the last
  // field, fades the icons too.
  RowText row_text{std::string(text), extras.dim ? TEXT_DIM : colour, std::move(extras.secondary),
                   extras.dim ? TEXT_RED : colour, extras.dim};
  eui::Node n = row_node();
  n.padding = eui::UiRect::px(4.0f, 0.0f, 0.0f, 0.0f);
  // The border takes its pixel from the start though it is transparent, so colouring it later does
  // not shift the content.
  n.border = eui::UiRect::all(eui::px(1.0f));
  engine::EntityCommands row =
      b.body.spawn(n, Interaction::None, eui::BackgroundColor{TRANSPARENT}, eui::BorderColor::all(TRANSPARENT),
                   HoverFill{TRANSPARENT, ACCENT_GOLD.with_alpha(0.03f)}, ListRow{extras.key});
  row.with_children([&](engine::ChildSpawner& children) {
    eui::Node bar;
    // Absolute placement keeps the bar out of the row's flow; it spans the full height and moves
    // neither icons nor text when shown.
    bar.position_type = eui::PositionType::Absolute;
    bar.left = eui::px(0.0f);
    bar.top = eui::px(0.0f);
    bar.bottom = eui::px(0.0f);
    bar.width = eui::px(3.0f);
    children.spawn(bar, eui::BackgroundColor{ACCENT_GOLD}, Visibility::Hidden, RowBar{extras.key});
    spawn_list_row(children, b.skin, b.images, icons, row_text, std::move(buttons), std::move(disabled));
  });
  return row.id();
}

// Each icon costs 28 pixels: its 24-pixel box and the 4-pixel gap of row_node. Two icons leave 230
// - 56 = 174; nine would give -22, which is raised to 0.
float row_text_width(std::size_t icons) { return std::max(230.0f - 28.0f * static_cast<float>(icons), 0.0f); }

// Adds children in display order: icons, text, active buttons, then the disabled one. The parent
// should lay out its children in a row with a 4-pixel gap, as row_node does, for the text width to
// fit.
void spawn_list_row(engine::ChildSpawner& row, const SkinTextures& skin, const UiImages& images,
                    const std::vector<ItemIcon>& icons, const RowText& text, std::vector<RowButton> buttons,
                    std::optional<DisabledRowButton> disabled) {
  const float text_width = row_text_width(icons.size());
  for (const ItemIcon& icon : icons) {
    eui::Node box;
    box.width = eui::px(24.0f);
    box.height = eui::px(24.0f);
    box.padding = eui::UiRect::all(eui::px(2.0f));
    box.flex_shrink = 0.0f;
    row.spawn(box, sliced_image_node(skin.slot, 6.0f)).with_children([&](engine::ChildSpawner& c) {
      if (icon.frame) {
        eui::Node frame;
        // Laid over the box absolutely, so that the frame does not push the picture aside.
        frame.position_type = eui::PositionType::Absolute;
        frame.left = eui::px(0.0f);
        frame.top = eui::px(0.0f);
        frame.width = eui::px(24.0f);
        frame.height = eui::px(24.0f);
        frame.border = eui::UiRect::all(eui::px(1.0f));
        c.spawn(frame, eui::BorderColor::all(*icon.frame), eui::BorderRadius::all(4.0f));
      }
      eui::Node picture;
      picture.width = eui::percent(100.0f);
      picture.height = eui::percent(100.0f);
      eui::ImageNode image;
      image.image = icon.image;
      image.color = text.dim ? Color::srgba(1.0f, 1.0f, 1.0f, 0.45f) : Color::WHITE();
      c.spawn(picture, image);
    });
  }
  eui::Node text_node;
  text_node.width = eui::px(text_width);
  eui::Text t = eui::Text::plain(text.text, 13.0f, text.colour, {BODY_FACE});
  // The secondary text is a span of the same text node, so both share the computed width.
  if (text.secondary) t.spans.push_back(eui::TextSpan{*text.secondary, {BODY_FACE}, 13.0f, text.secondary_colour});
  row.spawn(text_node, std::move(t));
  for (RowButton& button : buttons) {
    eui::Node n;
    n.padding = button_padding(button_tone(button.action));
    spawn_button(row, skin, images, std::move(button.action), std::string(button.label), std::nullopt,
                 is_enter_default(button.label), n);
  }
  // Tone 255 means that no disabled button is drawn. Other values above 2 are lowered to 2 before
  // the cast; a tone of 7 becomes 2.
  if (disabled && disabled->tone != 255) {
    const ButtonTone tone = static_cast<ButtonTone>(std::min<std::uint8_t>(disabled->tone, 2));
    eui::Node n;
    n.padding = button_padding(tone);
    spawn_disabled_button(row, skin, images, tone, std::string(disabled->label), disabled->tip, n);
  }
}

// Builds the name shown for an item and its quality colour. A single Rare weapon with enchant 3
// and durability 875 reads "+3 Name [Rare] 87%". An item missing from the catalog shows its id and
// gets no quality tag, though the colour still follows its quality.
ItemLabel item_label(const protocol::ItemView& item) {
  const catalog::ItemDef* def = catalog::item_def(item.def);
  std::string out;
  if (item.enchant != 0) out += "+" + std::to_string(item.enchant) + " ";
  out += def ? def->name : item.def;
  if (item.count >= 2) out += " \u00D7" + std::to_string(item.count);
  if (def && (std::holds_alternative<catalog::item_kind::Weapon>(def->kind) ||
              std::holds_alternative<catalog::item_kind::Shield>(def->kind) ||
              std::holds_alternative<catalog::item_kind::Armour>(def->kind) ||
              std::holds_alternative<catalog::item_kind::Jewel>(def->kind))) {
    out += " [" + std::string(catalog::name(item.quality)) + "]";
    // Durability is in tenths of a percent and the division drops the remainder, so 999 shows 99%.
    // From 1000 upwards nothing is added.
    if (item.durability <= 999) out += " " + std::to_string(item.durability / 10) + "%";
  }
  return ItemLabel{std::move(out), quality_colour(item.quality)};
}

std::string group_thousands(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const std::size_t remaining = digits.size() - i;
    // A comma goes in where the digits left form whole groups of three. For 1234567 that is with 6
    // and 3 left, giving "1,234,567"; i > 0 keeps 123 from starting with a comma.
    if (i > 0 && remaining % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

void card_focus_frame(engine::ChildSpawner& framed, const UiImages& images, float border) {
  eui::Node n;
  // Covers the parent without taking part in its layout, and the z-index of -1 puts it behind
  // siblings at the default level. If the picture is missing, an outline marks the focus instead.
  n.position_type = eui::PositionType::Absolute;
  n.left = eui::px(0.0f);
  n.top = eui::px(0.0f);
  n.width = eui::percent(100.0f);
  n.height = eui::percent(100.0f);
  if (std::optional<ImageRef> image = ui_image(images, "card_focus")) {
    framed.spawn(n, eui::ZIndex{-1}, sliced_image_node(*image, border));
  } else {
    framed.spawn(n, eui::ZIndex{-1}, eui::Outline{1.0f, -4.0f, Color::srgb_u8(230, 230, 235)});
  }
}

// Draws one cut of the divider picture. A stretched piece shares the free width and, with a
// minimum of 0, may shrink below its source size; a fixed piece keeps the width of rect.
void spawn_divider_piece(engine::ChildSpawner& spawner, ImageRef image, eui::ImageRect rect, bool stretch) {
  eui::Node n;
  n.height = eui::px(12.0f);
  if (stretch) {
    n.min_width = eui::px(0.0f);
    n.flex_grow = 1.0f;
    n.flex_shrink = 1.0f;
  } else {
    n.width = eui::px(rect.max.x - rect.min.x);
    n.flex_grow = 0.0f;
    n.flex_shrink = 0.0f;
  }
  eui::ImageNode node;
  node.image = image;
  node.rect = rect;
  spawner.spawn(n, node);
}

namespace {
// The three cuts lie side by side without a gap: 120 + 16 + 120 = 256 pixels. Moving one edge
// means moving its neighbour's as well.
constexpr eui::ImageRect DIVIDER_LEFT{{0.0f, 0.0f}, {120.0f, 12.0f}};
constexpr eui::ImageRect DIVIDER_CENTRE{{120.0f, 0.0f}, {136.0f, 12.0f}};
constexpr eui::ImageRect DIVIDER_RIGHT{{136.0f, 0.0f}, {256.0f, 12.0f}};
}  // namespace

void spawn_divider(engine::ChildSpawner& spawner, const UiImages& images, eui::Val width) {
  std::optional<ImageRef> image = ui_image(images, "divider");
  eui::Node n;
  n.width = width;
  n.flex_shrink = 0.0f;
  // Without the picture, a one-pixel gold line of the same width takes its place.
  if (!image) {
    n.height = eui::px(1.0f);
    spawner.spawn(n, eui::BackgroundColor{DIVIDER_GOLD});
    return;
  }
  n.height = eui::px(12.0f);
  spawner.spawn(n).with_children([&](engine::ChildSpawner& c) {
    // Both sides stretch equally around the fixed centre. At a width of 200 pixels each side gets
    // (200 - 16) / 2 = 92.
    spawn_divider_piece(c, *image, DIVIDER_LEFT, true);
    spawn_divider_piece(c, *image, DIVIDER_CENTRE, false);
    spawn_divider_piece(c, *image, DIVIDER_RIGHT, true);
  });
}

void spawn_divider_half(engine::ChildSpawner& spawner, const UiImages& images, bool left_side) {
  std::optional<ImageRef> image = ui_image(images, "divider");
  // Unlike spawn_divider, this has no fallback line and spawns nothing when the picture is
  // missing.
  if (!image) return;
  eui::Node n;
  n.width = eui::px(72.0f);
  n.height = eui::px(12.0f);
  // Equals the width of the centre piece, so in a tight layout the side piece can shrink away
  // while the centre still fits. At the full 72 pixels the side gets 56.
  n.min_width = eui::px(16.0f);
  spawner.spawn(n).with_children([&](engine::ChildSpawner& c) {
    // The order puts the centre piece at the inner end: last in a left half, first in a right
    // half.
    if (left_side) {
      spawn_divider_piece(c, *image, DIVIDER_LEFT, true);
      spawn_divider_piece(c, *image, DIVIDER_CENTRE, false);
    } else {
      spawn_divider_piece(c, *image, DIVIDER_CENTRE, false);
      spawn_divider_piece(c, *image, DIVIDER_RIGHT, true);
    }
  });
}

}  // namespace tw::client::ui
