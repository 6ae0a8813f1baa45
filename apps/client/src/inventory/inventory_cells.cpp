#include "tw/client/inventory/inventory_cells.hpp"

#include <algorithm>
#include <variant>

#include "tw/catalog/item.hpp"
#include "tw/client/inventory/item_tooltip.hpp"
#include "tw/engine/ui/look.hpp"
#include "tw/engine/ui/node.hpp"
#include "tw/engine/ui/text.hpp"

namespace tw::client::inventory {

namespace eui = engine::ui;
using protocol::Slot;

// Four rows of three, read from top left. Reserved cells hold no item; their number picks the
// look, so both upper corners share 0, the earring, and 1 stands for the gloves.
const std::array<std::array<InvCell, 3>, 4> WORN_GRID{{
    {InvCell::reserved(0), InvCell::worn(Slot::Head), InvCell::reserved(0)},
    {InvCell::worn(Slot::Neck), InvCell::worn(Slot::Body), InvCell::reserved(1)},
    {InvCell::worn(Slot::Weapon), InvCell::worn(Slot::Legs), InvCell::worn(Slot::Offhand)},
    {InvCell::worn(Slot::Ring), InvCell::worn(Slot::Feet), InvCell::worn(Slot::Ring2)},
}};

namespace {

// Used for a refused drop only when the skin has no picture for that state; otherwise the picture
// shows the refusal.
constexpr Color GREY_REFUSED = Color::srgb(0.55f, 0.55f, 0.55f);

struct SlotLook {
  std::string_view caption;
  std::string_view silhouette;
};

// Reserved cells are handled first because their number is not a worn slot. The switch has no
// default, so a compiler can warn when a Slot is added; a value outside the list ends with two
// empty strings.
SlotLook slot_look(const InvCell& cell) {
  if (cell.kind == InvCellKind::Reserved) {
    return cell.slot == 0 ? SlotLook{"Earring", "slot_earring"} : SlotLook{"Gloves", "slot_gloves"};
  }
  switch (cell.worn_slot()) {
    case Slot::Weapon: return {"Weapon", "slot_weapon"};
    case Slot::Offhand: return {"Off-hand", "slot_offhand"};
    case Slot::Head: return {"Head", "slot_head"};
    case Slot::Body: return {"Body", "slot_body"};
    case Slot::Legs: return {"Legs", "slot_legs"};
    case Slot::Feet: return {"Boots", "slot_feet"};
    case Slot::Neck: return {"Neck", "slot_neck"};
    case Slot::Ring: return {"Ring 1", "slot_ring"};
    case Slot::Ring2: return {"Ring 2", "slot_ring"};
  }
  return {"", ""};
}

eui::TextShadow cell_shadow() { return eui::TextShadow{ui::TEXT_SHADOW, engine::Vec2{1.0f, 1.0f}}; }

// An edge passed as nullopt keeps the node's default, so callers pin a child to a corner by naming
// just two edges.
eui::Node absolute(std::optional<float> left, std::optional<float> top, std::optional<float> right,
                   std::optional<float> bottom) {
  eui::Node n;
  n.position_type = eui::PositionType::Absolute;
  if (left) n.left = eui::px(*left);
  if (top) n.top = eui::px(*top);
  if (right) n.right = eui::px(*right);
  if (bottom) n.bottom = eui::px(*bottom);
  return n;
}

eui::Node covering() {
  eui::Node n = absolute(0.0f, 0.0f, std::nullopt, std::nullopt);
  n.width = eui::percent(100.0f);
  n.height = eui::percent(100.0f);
  return n;
}

eui::Node square(float size) {
  eui::Node n;
  n.width = eui::px(size);
  n.height = eui::px(size);
  return n;
}

// An item without an icon gets the cog and no frame colour. If the cog is not found either, the
// icon stays empty and the cell is drawn without one.
void icon_and_frame(const ItemView& item, const UiImages& images, CellSpec& spec) {
  if (std::optional<ui::ItemIcon> icon = ui::item_icon(images, item.def)) {
    spec.icon = icon->image;
    spec.frame_colour = icon->frame;
  } else {
    spec.icon = ui::ui_image(images, "component_cog");
  }
}

}  // namespace

eui::ImageNode plain_image(ImageRef image, Color tint) {
  eui::ImageNode node;
  node.image = image;
  node.color = tint;
  return node;
}

std::string_view slot_caption(const InvCell& cell) { return slot_look(cell).caption; }
std::string_view slot_silhouette(const InvCell& cell) { return slot_look(cell).silhouette; }

Color quality_pip_colour(protocol::Quality quality) {
  switch (quality) {
    case protocol::Quality::Basic: return Color::srgb(0.92f, 0.92f, 0.92f);
    case protocol::Quality::Uncommon: return Color::srgb(0.12f, 1.0f, 0.0f);
    case protocol::Quality::Rare: return Color::srgb(0.0f, 0.44f, 0.87f);
    case protocol::Quality::Epic: return Color::srgb(0.64f, 0.21f, 0.93f);
    case protocol::Quality::Legendary: return Color::srgb(1.0f, 0.5f, 0.0f);
  }
  // Reached only by a value outside the enum, which then looks like Basic.
  return Color::srgb(0.92f, 0.92f, 0.92f);
}

// An item whose definition is not found counts as no gear: it keeps its icon, count and enchant
// level but gets neither a quality pip nor a durability bar.
CellSpec item_cell_spec(const ItemView& item, const UiImages& images) {
  CellSpec spec;
  icon_and_frame(item, images, spec);
  const catalog::ItemDef* def = catalog::item_def(item.def);
  const bool gear = def && is_gear(def->kind);
  if (gear) spec.pip_colour = quality_pip_colour(item.quality);
  spec.count = item.count;
  spec.enchant = item.enchant;
  // Durability is counted in thousandths and full gear shows no bar. A value of 650 gives 0.65,
  // which spawn_item_cells draws 29.9 pixels wide out of 46.
  if (gear && item.durability < 1000) {
    spec.durability_bar = true;
    spec.durability = static_cast<float>(item.durability) / 1000.0f;
  }
  return spec;
}

// The pointer leads into the worn list of gs, so use it before that list changes. Null means the
// slot is empty.
const ItemView* worn_item(const GameState& gs, Slot slot) {
  for (const auto& [s, item] : gs.inventory_worn) {
    if (s == slot) return &item;
  }
  return nullptr;
}

// Returns the weapon only if its definition is found, is of the weapon kind and needs both hands;
// each other case is null, so the caller needs a single test.
const ItemView* worn_two_hander(const GameState& gs) {
  const ItemView* weapon = worn_item(gs, Slot::Weapon);
  if (!weapon) return nullptr;
  const catalog::ItemDef* def = catalog::item_def(weapon->def);
  if (!def) return nullptr;
  const auto* w = std::get_if<catalog::item_kind::Weapon>(&def->kind);
  return w && is_two_handed(w->kind) ? weapon : nullptr;
}

// Tries the cases in order: reserved cell, worn item, off-hand taken up by a two-handed weapon,
// empty slot. An item really worn in the off-hand therefore wins over the ghost of the weapon.
CellSpec worn_cell_spec(const InvCell& cell, const GameState& gs, const UiImages& images) {
  CellSpec spec;
  if (cell.kind == InvCellKind::Reserved) {
    spec.icon = ui::ui_image(images, slot_silhouette(cell));
    spec.label = std::string(slot_caption(cell));
    spec.tint = INV_WHITE.with_alpha(0.45f);
    spec.placeholder = true;
    // Returns before the lock is set, so reserved cells never carry the badge.
    return spec;
  }
  const bool locked = !gs.own_stats.safe;
  if (const ItemView* item = worn_item(gs, cell.worn_slot())) {
    spec = item_cell_spec(*item, images);
  } else if (const ItemView* weapon = cell.worn_slot() == Slot::Offhand ? worn_two_hander(gs) : nullptr) {
    // The ghost shows the weapon's own spec with a different label, so the player sees which item
    // fills the off-hand.
    spec = item_cell_spec(*weapon, images);
    spec.label = "2 hands";
    spec.ghost = true;
  } else {
    spec.icon = ui::ui_image(images, slot_silhouette(cell));
    spec.label = std::string(slot_caption(cell));
    spec.placeholder = true;
  }
  // Has to come after the branches, because two of them replace the whole spec and would wipe out
  // an earlier value.
  spec.locked = locked;
  return spec;
}

// The tint goes in and out: Rest leaves the caller's colour, and the other states overwrite it.
// Without a picture for the state, the skin's general slot image is used with its own, narrower
// slice border.
eui::ImageNode cell_frame_image(const SkinTextures& skin, const UiImages& images, CellState state, Color& tint) {
  // Indexed by the numeric value of CellState, so the order here must match the enum, and a new
  // state needs a key at its place.
  static constexpr std::array<std::string_view, 5> KEYS{"slot_56", "slot_56_hover", "slot_56_selected",
                                                        "slot_56_drop_ok", "slot_56_drop_no"};
  const std::string_view key = KEYS[static_cast<std::size_t>(state)];
  const std::optional<ImageRef> image = ui::ui_image(images, key);
  if (state == CellState::Hover || state == CellState::Selected || state == CellState::DropOk) tint = INV_WHITE;
  if (state == CellState::DropNo) tint = image ? INV_WHITE : GREY_REFUSED;
  eui::ImageNode node = image ? ui::sliced_image_node(*image, 14.0f) : ui::sliced_image_node(skin.slot, 6.0f);
  node.color = tint;
  return node;
}

engine::Entity spawn_item_cells(engine::ChildSpawner& parent, const SkinTextures& skin, const UiImages& images,
                                InvCell cell, CellSpec spec) {
  Color tint = spec.tint.value_or(INV_WHITE);
  eui::Node n = square(CELL_SIZE);
  n.justify_content = eui::JustifyContent::Center;
  n.align_items = eui::AlignItems::Center;
  n.flex_shrink = 0.0f;
  // Copied before the call below, which takes tint by reference; the order in which arguments are
  // evaluated is not fixed, so CellTint must not read the same variable.
  const Color rest_tint = tint;
  engine::EntityCommands node = parent.spawn(n, cell_frame_image(skin, images, CellState::Rest, tint),
                                             CellTint{rest_tint}, cell);
  // The children are added from the frame up to the rim, each only if the spec asks for it.
  // Corners are shared out by offset: enchant and lock badge at top left, pip at top right, count
  // at bottom right, label and bar at bottom left.
  node.with_children([&](engine::ChildSpawner& c) {
    if (spec.frame_colour) {
      eui::Node frame = covering();
      frame.border = eui::UiRect::all(eui::px(2.0f));
      c.spawn(frame, eui::BorderColor::all(*spec.frame_colour), eui::BorderRadius::all(8.0f));
    }
    if (spec.icon) {
      eui::ImageNode icon = plain_image(*spec.icon);
      if (spec.ghost) {
        icon.color = INV_WHITE.with_alpha(GHOST_ALPHA);
        c.spawn(square(48.0f), icon, Ghost{GHOST_ALPHA});
      } else if (spec.placeholder) {
        // A placeholder also carries Ghost, but at full strength, and its icon keeps its normal
        // colour; a real item has no such component.
        c.spawn(square(48.0f), icon, Ghost{1.0f});
      } else {
        c.spawn(square(48.0f), icon);
      }
    }
    if (spec.pip_colour) {
      // Without the pip picture a plain square in the same colour and corner takes over, so the
      // quality stays readable.
      if (std::optional<ImageRef> pip = ui::ui_image(images, "slot_pip")) {
        eui::Node p = absolute(std::nullopt, 4.0f, 4.0f, std::nullopt);
        p.width = eui::px(10.0f);
        p.height = eui::px(10.0f);
        c.spawn(p, plain_image(*pip, *spec.pip_colour));
      } else {
        eui::Node p = absolute(std::nullopt, 4.0f, 4.0f, std::nullopt);
        p.width = eui::px(8.0f);
        p.height = eui::px(8.0f);
        c.spawn(p, eui::BackgroundColor{*spec.pip_colour});
      }
    }
    if (spec.enchant != 0) {
      c.spawn(absolute(4.0f, 2.0f, std::nullopt, std::nullopt),
              eui::Text::plain("+" + std::to_string(spec.enchant), 11.0f, INV_GOLD, {ui::BODY_FACE}), cell_shadow());
    }
    // A single item shows no number; the count appears from two upwards.
    if (spec.count >= 2) {
      c.spawn(absolute(std::nullopt, std::nullopt, 4.0f, 2.0f),
              eui::Text::plain(std::to_string(spec.count), 11.0f, INV_LIGHT, {ui::BODY_FACE}), cell_shadow());
    }
    if (spec.durability_bar) {
      eui::Node bar = absolute(5.0f, std::nullopt, std::nullopt, 4.0f);
      bar.height = eui::px(3.0f);
      // The clamp keeps the bar between 0 and 46 pixels even if a spec carries a share outside 0
      // to 1.
      bar.width = eui::px(46.0f * std::clamp(spec.durability, 0.0f, 1.0f));
      c.spawn(bar, eui::BackgroundColor{INV_AMBER});
    }
    if (spec.label) {
      c.spawn(absolute(4.0f, std::nullopt, std::nullopt, 3.0f),
              eui::Text::plain(*spec.label, 9.0f, INV_MUTED, {ui::BODY_FACE}), cell_shadow());
    }
    // Looked up once for two uses: the badge of a locked cell and the hidden drop lock. Without
    // the picture the badge shows a word in its place, while the drop lock is not spawned at all.
    const std::optional<ImageRef> lock = ui::ui_image(images, "slot_lock");
    if (spec.locked) {
      eui::Node badge = absolute(3.0f, 3.0f, std::nullopt, std::nullopt);
      badge.padding = eui::UiRect::all(eui::px(1.0f));
      c.spawn(badge, eui::BackgroundColor{Color::srgba(0.0f, 0.0f, 0.0f, 0.7f)})
          .with_children([&](engine::ChildSpawner& b) {
            if (lock) {
              b.spawn(square(16.0f), plain_image(*lock));
            } else {
              b.spawn(eui::Node{}, eui::Text::plain("locked", 9.0f, INV_MUTED, {ui::BODY_FACE}), cell_shadow());
            }
          });
    }
    if (lock) {
      eui::Node dl = absolute(std::nullopt, 3.0f, 3.0f, std::nullopt);
      dl.width = eui::px(16.0f);
      dl.height = eui::px(16.0f);
      // Spawned hidden in each cell that has the picture, so showing it later takes a change of
      // visibility and no new node.
      c.spawn(dl, plain_image(*lock), ui::Visibility::Hidden, DropLock{});
    }
    eui::Node rim = covering();
    // The rim is there from the start with a fully transparent border, and as the last child it
    // comes after the icon and the badges.
    c.spawn(rim, eui::BorderColor::all(Color::srgba(0.0f, 0.0f, 0.0f, 0.0f)), eui::BorderRadius::all(8.0f),
            HoverRim{});
  });
  return node.id();
}

}  // namespace tw::client::inventory
