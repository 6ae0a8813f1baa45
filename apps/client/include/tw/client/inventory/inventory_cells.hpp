#pragma once
// The cells of the inventory window: what each cell stands for (a worn slot,
// a reserved place for gear not made yet, a backpack item, an empty backpack
// place, the trash), the plain record a cell is spawned from, the frame image
// of a cell in each visual state, and the worn-gear grid. The interaction
// system finds cells by their InvCell and restyles them every frame.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tw/client/game/game_state.hpp"
#include "tw/client/ui/skin/skin.hpp"
#include "tw/client/ui/skin/ui_images.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ui/image_node.hpp"

namespace tw::client::inventory {

using engine::Color;
using ui::ImageRef;
using ui::SkinTextures;
using ui::UiImages;

// Inventory text colours.
inline constexpr Color INV_LIGHT = Color::srgb_u8(232, 226, 214);
inline constexpr Color INV_MUTED = Color::srgb_u8(176, 168, 152);
inline constexpr Color INV_AMBER = Color::srgb_u8(217, 169, 78);
inline constexpr Color INV_RED = Color::srgb_u8(232, 106, 90);
inline constexpr Color INV_GOLD = Color::srgb_u8(232, 200, 138);
inline constexpr Color INV_TRACK = Color::srgb_u8(18, 16, 22);
inline constexpr Color INV_WHITE = Color::srgb(1.0f, 1.0f, 1.0f);

inline constexpr std::size_t BACKPACK_SLOTS = 40;
inline constexpr float CELL_SIZE = 56.0f;
inline constexpr float GHOST_ALPHA = 0.35f;

enum class InvCellKind : std::uint8_t { Worn = 0, Reserved = 1, Item = 2, Empty = 3, Trash = 4 };

// What a cell stands for. `slot` carries the worn Slot or the reserved kind
// (0 Earring, 1 Gloves); `item` the backpack item id. Unused payloads stay 0,
// so two cells are the same cell exactly when they compare equal.
struct InvCell {
  InvCellKind kind = InvCellKind::Empty;
  std::uint8_t slot = 0;
  protocol::ItemId item = 0;
  static InvCell worn(protocol::Slot s) { return {InvCellKind::Worn, static_cast<std::uint8_t>(s), 0}; }
  static InvCell reserved(std::uint8_t which) { return {InvCellKind::Reserved, which, 0}; }
  static InvCell backpack(protocol::ItemId id) { return {InvCellKind::Item, 0, id}; }
  static InvCell empty() { return {InvCellKind::Empty, 0, 0}; }
  static InvCell trash() { return {InvCellKind::Trash, 0, 0}; }
  protocol::Slot worn_slot() const { return static_cast<protocol::Slot>(slot); }
  friend bool operator==(const InvCell&, const InvCell&) = default;
};

// The resting tint of a cell's frame image.
struct CellTint {
  Color tint;
};
// The resting alpha of an icon that is not a real item in its cell.
struct Ghost {
  float alpha = 1.0f;
};
struct HoverRim {};
struct DropLock {};

struct CellSpec {
  std::optional<std::string> label;
  bool durability_bar = false;
  float durability = 0.0f;
  std::optional<ImageRef> icon;
  std::optional<Color> tint;
  std::optional<Color> frame_colour;
  std::optional<Color> pip_colour;
  std::uint32_t count = 0;
  bool ghost = false;
  bool placeholder = false;
  bool locked = false;
  std::uint8_t enchant = 0;
};

enum class CellState : std::uint8_t { Rest = 0, Hover = 1, Selected = 2, DropOk = 3, DropNo = 4 };

// The worn-gear grid, four rows of three cells.
extern const std::array<std::array<InvCell, 3>, 4> WORN_GRID;

// Caption and silhouette key of a worn or reserved cell.
std::string_view slot_caption(const InvCell& cell);
std::string_view slot_silhouette(const InvCell& cell);

Color quality_pip_colour(protocol::Quality quality);

// How a backpack item's cell looks (its CellSpec).
CellSpec item_cell_spec(const ItemView& item, const UiImages& images);
// How a worn-grid cell looks for the current game state (its CellSpec).
CellSpec worn_cell_spec(const InvCell& cell, const GameState& gs, const UiImages& images);
// The first worn item of a slot.
const ItemView* worn_item(const GameState& gs, protocol::Slot slot);
// The worn main-hand weapon when it is held in two hands.
const ItemView* worn_two_hander(const GameState& gs);

// The nine-sliced frame image of a cell in a state; `tint` is read for the
// rest state and replaced for the others.
engine::ui::ImageNode cell_frame_image(const SkinTextures& skin, const UiImages& images, CellState state, Color& tint);

// An image drawn stretched over its node with a tint.
engine::ui::ImageNode plain_image(ImageRef image, Color tint = INV_WHITE);

// Spawns one 56 × 56 px cell with its children under the parent.
engine::Entity spawn_item_cells(engine::ChildSpawner& parent, const SkinTextures& skin, const UiImages& images,
                                InvCell cell, CellSpec spec);

}  // namespace tw::client::inventory
