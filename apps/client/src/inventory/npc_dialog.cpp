// The bodies of the NPC dialogs: gatekeeper, grocer, smith, warehouse, guard
// and the crier's notice board, chosen by the NPC's role.
#include <type_traits>
#include <variant>

#include <fmt/format.h>

#include "tw/catalog/item.hpp"
#include "tw/catalog/rules.hpp"
#include "tw/client/inventory/inventory_windows.hpp"
#include "tw/client/inventory/item_tooltip.hpp"
#include "tw/client/maps/compass_words.hpp"
#include "tw/client/ui/windows/row_builders.hpp"

namespace tw::client::inventory {

namespace offer_kind = protocol::npc_offer;
using ui::RowButton;
using ui::UiAction;
namespace act = ui::action;

namespace {

// The tone of a greyed row button (a normal button).
constexpr std::uint8_t BUTTON_NORMAL = 1;
constexpr ui::Color BOARD_ROW = ui::Color::srgb_u8(201, 185, 143);

std::string entity_debug(EntityId id) { return fmt::format("EntityId({})", id.value); }

// Falls back to the raw id when the catalog has no such item, so the row still has a label.
std::string def_name(std::string_view def) {
  const catalog::ItemDef* d = catalog::item_def(def);
  return d ? d->name : std::string(def);
}

// Draws the row and counts it in b.spec.rows. The gatekeeper builds its rows without this helper
// and therefore raises the counter itself.
void item_row(WindowBuilder& b, const ItemView& item, std::string text, ui::Color colour,
              std::vector<RowButton> buttons) {
  ui::icon_row(b, ui::item_icon(b.images, item.def), text, colour, std::move(buttons));
  ++b.spec.rows;
}

void fallback(WindowBuilder& b) { ui::paragraph(b, "\u2026"); }

// Any value of 2 or more reads as crowded.
std::string_view crowd_word(std::uint8_t busy) {
  if (busy == 0) return "quiet";
  if (busy == 1) return "busy";
  return "crowded";
}

// Points that are not open stay in the list as dim text with no button, so the player can see that
// they exist. Both forms count as a row.
void gatekeeper(WindowBuilder& b, EntityId npc, const offer_kind::Gatekeeper& offer) {
  ui::heading(b, "Gatekeeper");
  ui::paragraph(b,
                "Where shall I send you? You arrive weakened against other players for five minutes. You may not "
                "bring a Scroll of Escape.");
  for (const protocol::DropPoint& p : offer.points) {
    const std::string line = fmt::format("{} - {} (lv {}-{}), {}, {} crowns", p.name, p.region, p.band.first,
                                         p.band.second, crowd_word(p.busy), p.fee);
    if (p.open) {
      ui::icon_row(b, std::nullopt, line, ui::TEXT_BODY, {RowButton{"Go", UiAction{act::DropTo{npc, p.id}}}});
    } else {
      ui::text_line(b.body, fmt::format("{} - behind the Veil", line), ui::TEXT_DIM);
    }
    ++b.spec.rows;
  }
}

// The tabs are set before either branch so that they are present on both. Tab 0 is Buy and any
// other value is Sell.
void grocer(WindowBuilder& b, const GameState& gs, EntityId npc, const offer_kind::Grocer& offer) {
  ui::heading(b, "Grocer");
  b.spec.tabs = {"Buy", "Sell"};
  if (b.spec.tab != 0) {
    if (gs.inventory_items.empty()) {
      ui::paragraph(b, "Your backpack is empty.");
      return;
    }
    for (const ItemView& item : gs.inventory_items) {
      const catalog::ItemDef* def = catalog::item_def(item.def);
      // An item missing from the catalog is still listed, with a price of 1. The price shown is
      // for one piece, while the button sends the full stack count.
      const std::uint32_t price = def ? catalog::sell_price(*def) : 1u;
      const ui::ItemLabel label = ui::item_label(item);
      item_row(b, item, fmt::format("{} - {} each", label.text, price), label.colour,
               {RowButton{"Sell all", UiAction{act::Sell{npc, item.id, item.count}}}});
    }
    return;
  }
  const std::uint64_t crowns = gs.own_stats.crowns;
  for (const auto& [def_id, price] : offer.sells) {
    const catalog::ItemDef* def = catalog::item_def(def_id);
    const bool stackable = def && def->stackable;
    // Widened before multiplying, because ten times a large price may not fit in 32 bits.
    const std::uint64_t ten = std::uint64_t{price} * 10;
    std::vector<RowButton> buttons;
    std::optional<ui::DisabledRowButton> disabled;
    const RowButton buy{"Buy", UiAction{act::Buy{npc, def_id, 1}}};
    // At most one button is greyed, and it carries the reason. For a stackable item at 30 crowns:
    // with 20 crowns Buy is greyed and no ×10 is shown; with 100 Buy works and ×10 is greyed, as
    // it needs 300; with 300 both work. Items that do not stack get Buy alone.
    if (crowns < price) {
      disabled = ui::DisabledRowButton{"Buy", fmt::format("Not enough crowns: {} each, you have {}", price, crowns),
                                       BUTTON_NORMAL};
    } else if (stackable && crowns < ten) {
      buttons.push_back(buy);
      disabled = ui::DisabledRowButton{"\u00D710", fmt::format("Not enough crowns: {} for 10, you have {}", ten, crowns),
                                       BUTTON_NORMAL};
    } else if (stackable) {
      buttons.push_back(buy);
      buttons.push_back(RowButton{"\u00D710", UiAction{act::Buy{npc, def_id, 10}}});
    } else {
      buttons.push_back(buy);
    }
    // The key string joins the NPC id and the item id, so the same item at two grocers gets two
    // different keys. The last flag repeats the condition that greys Buy and must stay in step
    // with it.
    ui::select_row(b, def_id, def_name(def_id), ui::TEXT_BODY,
                   ui::SelectExtras{fmt::format(" - {}", price), fmt::format("grocer {} {}", entity_debug(npc), def_id),
                                    crowns < price},
                   std::move(buttons), std::move(disabled));
  }
}

// Works from the backpack alone and needs no data from the offer. Gear being worn is not looked at
// here, which is why the closing line asks the player to take it off first.
void smith(WindowBuilder& b, const GameState& gs, EntityId npc) {
  ui::heading(b, "Smith");
  ui::footer_button(b, "Repair everything", UiAction{act::Repair{npc}});
  ui::paragraph(b, "Enchant (safe to +3; beyond that the item may break into crystals):");
  for (const ItemView& item : gs.inventory_items) {
    const catalog::ItemDef* def = catalog::item_def(item.def);
    // Unknown items are dropped before the definition is read, and items that are not gear cannot
    // be enchanted.
    if (!def || !is_gear(def->kind)) continue;
    const bool weapon = std::holds_alternative<catalog::item_kind::Weapon>(def->kind);
    // Points into the backpack list, which stays unchanged during the build. The action receives
    // the scroll's id and not the pointer, so nothing refers to the list afterwards.
    const ItemView* scroll = nullptr;
    if (def->tier) {
      for (const ItemView& s : gs.inventory_items) {
        const catalog::ItemDef* sd = catalog::item_def(s.def);
        const auto* es = sd ? std::get_if<catalog::item_kind::EnchantScroll>(&sd->kind) : nullptr;
        // The scroll must match in both weapon flag and tier: an Iron sword needs an Iron scroll
        // for weapons. The first match is used, so several pieces of gear may offer the same
        // scroll. Gear without a tier skips the search and shows "(no scroll)".
        if (es && es->weapon == weapon && es->tier == *def->tier) {
          scroll = &s;
          break;
        }
      }
    }
    const ui::ItemLabel label = ui::item_label(item);
    if (scroll) {
      item_row(b, item, label.text, label.colour, {RowButton{"Enchant", UiAction{act::Enchant{npc, item.id, scroll->id}}}});
    } else {
      item_row(b, item, fmt::format("{} (no scroll)", label.text), label.colour, {});
    }
  }
  ui::paragraph(b, "Take worn gear off first to enchant it.");
}

// The two tabs read different lists: Store shows the player's backpack, while Take shows the items
// that came with the offer. Both buttons move the full stack, since they send item.count.
void warehouse(WindowBuilder& b, const GameState& gs, EntityId npc, const offer_kind::Warehouse& offer) {
  ui::heading(b, "Warehouse (safe)");
  b.spec.tabs = {"Take", "Store"};
  if (b.spec.tab != 0) {
    ui::paragraph(b, "Storing an item costs 5 crowns.");
    for (const ItemView& item : gs.inventory_items) {
      const ui::ItemLabel label = ui::item_label(item);
      item_row(b, item, label.text, label.colour, {RowButton{"Store", UiAction{act::Deposit{npc, item.id, item.count}}}});
    }
    return;
  }
  if (offer.items.empty()) {
    ui::paragraph(b, "Nothing stored here yet.");
    return;
  }
  for (const ItemView& item : offer.items) {
    const ui::ItemLabel label = ui::item_label(item);
    item_row(b, item, label.text, label.colour, {RowButton{"Take", UiAction{act::Withdraw{npc, item.id, item.count}}}});
  }
}

std::string_view shop_kind_word(protocol::ShopKind kind) {
  switch (kind) {
    case protocol::ShopKind::Sells: return "sells";
    case protocol::ShopKind::Buys: return "buys";
    case protocol::ShopKind::Crafts: return "crafts";
  }
  return "";
}

// Gives the image name for the small marker drawn after the item icon. The board leaves the marker
// out when the image lookup finds nothing.
std::string_view shop_marker_key(protocol::ShopKind kind) {
  switch (kind) {
    case protocol::ShopKind::Sells: return "marker_sell_scale";
    case protocol::ShopKind::Buys: return "coin_gold";
    case protocol::ShopKind::Crafts: return "marker_workshop_anvil";
  }
  return "";
}

// The query changes just the introductory line; the hits are listed as received, with no filtering
// or sorting here. Its rows are not added to b.spec.rows.
void board(WindowBuilder& b, const GameState& gs, const offer_kind::Board& offer) {
  ui::heading(b, "The crier's notice board");
  if (offer.query.empty()) {
    ui::paragraph(b, "Every shop open on this square. \"/board WORD\" here searches by item.");
  } else {
    ui::paragraph(b, fmt::format("Shops on this square for \"{}\":", offer.query));
  }
  if (offer.hits.empty()) {
    ui::paragraph(b, "Nobody on the square offers that now.");
    return;
  }
  for (const protocol::BoardHit& hit : offer.hits) {
    // Both icons are optional and keep their order, item first and then shop kind. A row with
    // neither still shows its text.
    std::vector<ui::ItemIcon> icons;
    if (std::optional<ui::ItemIcon> icon = ui::item_icon(b.images, hit.item)) icons.push_back(*icon);
    if (std::optional<ui::ImageRef> marker = ui::ui_image(b.images, shop_marker_key(hit.kind))) {
      icons.push_back(ui::ItemIcon{*marker, std::nullopt});
    }
    // The offset is shop minus player, so the words say which way to walk; swapping the operands
    // would reverse them. It is taken when the dialog is built and reflects the player's position
    // at that moment.
    const std::string place = maps::compass_words(hit.pos.x - gs.own_pos.x, hit.pos.z - gs.own_pos.z);
    const std::string text = fmt::format("{}: {} {} (\"{}\"), {}", def_name(hit.item), hit.name,
                                         shop_kind_word(hit.kind), hit.title, place);
    std::vector<RowButton> buttons;
    // An owner id of 0 means there is nobody to target, so the row has no Show button.
    if (hit.owner.value != 0) buttons.push_back(RowButton{"Show", UiAction{act::Target{hit.owner}}});
    ui::icons_row(b, std::move(icons), text, BOARD_ROW, std::move(buttons));
  }
}

}  // namespace

// The role picks the dialog, and the offer must hold the matching kind. If it does not, get_if
// yields null, the case breaks and the player sees just an ellipsis. Each successful case returns
// directly, so the fallback is never added below a real dialog. The smith ignores the offer, and a
// guard ends at the ellipsis whatever the offer holds.
void build_npc_dialog(WindowBuilder& b, const GameState& gs, EntityId npc, protocol::NpcRole role,
                      const protocol::NpcOffer& offer) {
  using protocol::NpcRole;
  switch (role) {
    case NpcRole::Gatekeeper:
      if (const auto* o = std::get_if<offer_kind::Gatekeeper>(&offer)) return gatekeeper(b, npc, *o);
      break;
    case NpcRole::Grocer:
      if (const auto* o = std::get_if<offer_kind::Grocer>(&offer)) return grocer(b, gs, npc, *o);
      break;
    case NpcRole::Smith: return smith(b, gs, npc);
    case NpcRole::Warehouse:
      if (const auto* o = std::get_if<offer_kind::Warehouse>(&offer)) return warehouse(b, gs, npc, *o);
      break;
    case NpcRole::Guard: break;
    case NpcRole::Crier:
      if (const auto* o = std::get_if<offer_kind::Board>(&offer)) return board(b, gs, *o);
      break;
  }
  fallback(b);
}

}  // namespace tw::client::inventory
