#pragma once
// The builders every window body is written with: headings, paragraphs,
// buttons, list rows with icons and buttons, item labels, dividers and
// footer buttons. They only spawn nodes and fill the WindowSpec.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tw/client/ui/skin/widget.hpp"
#include "tw/client/ui/windows/window_records.hpp"
#include "tw/protocol/records.hpp"

namespace tw::client::ui {

struct RowButton {
  std::string_view label;
  UiAction action;
};

// The greyed button at the end of a row; a tone of 255 marks none.
struct DisabledRowButton {
  std::string_view label;
  std::string tip;
  std::uint8_t tone = 255;
};

struct RowText {
  std::string text;
  Color colour = TEXT_BODY;
  std::optional<std::string> secondary;
  Color secondary_colour = TEXT_BODY;
  bool dim = false;
};

// The extras of a selectable row.
struct SelectExtras {
  std::optional<std::string> secondary;
  std::string key;
  bool dim = false;
};

struct ItemLabel {
  std::string text;
  Color colour;
};

Color quality_colour(catalog::Quality quality);

// Window structure.
void heading(WindowBuilder& b, std::string_view text);
void heading_with_name(WindowBuilder& b, std::string_view prefix, std::string_view name);
std::size_t set_window_list(WindowBuilder& b, const std::vector<std::string_view>& labels);
void footer_button(WindowBuilder& b, std::string_view label, UiAction action);

// Texts.
Entity paragraph(WindowBuilder& b, std::string_view text);
Entity text_line(engine::ChildSpawner& spawner, std::string_view text, Color colour);
void crowns_line(WindowBuilder& b, std::string_view text);

// Buttons.
Entity menu_button(WindowBuilder& b, std::string_view label, std::string_view second, UiAction action);
Entity inline_button(WindowBuilder& b, std::string_view label, UiAction action);
// The padding of a button by its tone: 12 × 5 px for primary, 8 × 3 px otherwise.
engine::ui::UiRect button_padding(ButtonTone tone);

// List rows.
Entity text_row(WindowBuilder& b, std::string_view text, Color colour, std::vector<RowButton> buttons);
Entity item_row(WindowBuilder& b, std::string_view item_id, std::string_view text, Color colour,
                std::vector<RowButton> buttons);
Entity icon_row(WindowBuilder& b, std::optional<ItemIcon> icon, std::string_view text, Color colour,
                std::vector<RowButton> buttons, std::optional<DisabledRowButton> disabled = std::nullopt);
Entity icons_row(WindowBuilder& b, std::vector<ItemIcon> icons, std::string_view text, Color colour,
                 std::vector<RowButton> buttons);
Entity select_row(WindowBuilder& b, std::string_view item_id, std::string_view text, Color colour, SelectExtras extras,
                  std::vector<RowButton> buttons, std::optional<DisabledRowButton> disabled = std::nullopt);
// Fills a row node the caller has spawned.
void spawn_list_row(engine::ChildSpawner& row, const SkinTextures& skin, const UiImages& images,
                    const std::vector<ItemIcon>& icons, const RowText& text, std::vector<RowButton> buttons,
                    std::optional<DisabledRowButton> disabled);
// 230 px less 28 px per icon, never below 0.
float row_text_width(std::size_t icons);

// Item texts.
ItemLabel item_label(const protocol::ItemView& item);
std::string group_thousands(std::uint64_t value);

// Focus frame, dividers.
void card_focus_frame(engine::ChildSpawner& framed, const UiImages& images, float border);
void spawn_divider(engine::ChildSpawner& spawner, const UiImages& images, engine::ui::Val width);
void spawn_divider_half(engine::ChildSpawner& spawner, const UiImages& images, bool left_side);
void spawn_divider_piece(engine::ChildSpawner& spawner, ImageRef image, engine::ui::ImageRect rect, bool stretch);

}  // namespace tw::client::ui
