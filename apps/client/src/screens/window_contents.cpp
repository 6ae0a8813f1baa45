/*
 * Chooses what a window holds from the game phase and the open window. build_window_contents deals
 * with login and the character screens first; in the world it may add the death notice, then hands
 * an open window to build_world_window, which visits the variant and calls the matching builder.
 * The game state is only read: buttons carry a UiAction that describes the request, with the ids
 * it needs.
 */
#include "tw/client/screens/window_contents.hpp"

#include <fmt/format.h>

#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "tw/client/hud/hud_windows.hpp"
#include "tw/client/inventory/inventory_windows.hpp"
#include "tw/client/ui/skin/widget.hpp"
#include "tw/client/ui/windows/row_builders.hpp"

namespace tw::client::ui {

namespace eui = engine::ui;
namespace ow = open_window;

void build_death_notice(WindowBuilder& b) {
  heading(b, "You have fallen");
  paragraph(b, "Your pack lies where you fell. A healer may still raise you here.");
  footer_button(b, "Return to the shrine", UiAction{action::Respawn{}});
}

// The rows come wholly from the items passed in; the game state is not used. Taking one item needs
// both the bag and item ids, taking everything just the bag.
void build_bag_window(WindowBuilder& b, const GameState&, EntityId bag, const std::vector<ItemView>& items) {
  heading(b, "A pack on the ground");
  for (const ItemView& item : items) {
    b.spec.rows += 1;
    eui::Node plate;
    plate.align_items = eui::AlignItems::Center;
    plate.padding = eui::UiRect::px(5.0f, 5.0f, 3.0f, 3.0f);
    plate.column_gap = eui::px(4.0f);
    const ItemLabel label = item_label(item);
    std::vector<ItemIcon> icons;
    // An item without an icon still gets its row, with an empty icon list.
    if (std::optional<ItemIcon> icon = item_icon(b.images, item.def)) icons.push_back(*icon);
    b.body.spawn(plate, sliced_image_node(b.skin.slot, 6.0f)).with_children([&](engine::ChildSpawner& row) {
      RowText text;
      text.text = label.text;
      text.colour = label.colour;
      spawn_list_row(row, b.skin, b.images, icons, text, {RowButton{"Take", UiAction{action::TakeOne{bag, item.id}}}},
                     std::nullopt);
    });
  }
  footer_button(b, "Take everything", UiAction{action::TakeBag{bag}});
}

// Compares the player's crowns with the price of one and of the whole line. For 3 items at 40 the
// total is 120: with 120 crowns both buttons work, with 100 only Buy 1 does and Buy all is
// disabled, and with 30 there is just a disabled Buy 1.
void build_shop_window(WindowBuilder& b, const GameState& gs, EntityId seller, std::string_view title,
                       const std::vector<protocol::ShopLine>& lines) {
  heading_with_name(b, "Shop: ", title);
  const std::uint64_t crowns = gs.own_stats.crowns;
  for (const protocol::ShopLine& line : lines) {
    const std::uint32_t n = line.item.count;
    const std::uint32_t p = line.price;
    // Widened before multiplying, since the product may not fit 32 bits: 70000 items at 70000
    // crowns come to 4.9 billion, past the limit of about 4.29 billion.
    const std::uint64_t total = std::uint64_t{n} * std::uint64_t{p};
    const ItemLabel label = item_label(line.item);
    std::vector<RowButton> buttons;
    std::optional<DisabledRowButton> disabled;
    if (crowns >= total) {
      buttons.push_back(RowButton{"Buy 1", UiAction{action::ShopBuy{seller, line.item.id, 1, p}}});
      // Carries the count and the price of one, not the total, so both buttons send the same kind
      // of request.
      buttons.push_back(RowButton{"Buy all", UiAction{action::ShopBuy{seller, line.item.id, n, p}}});
    } else if (crowns >= p) {
      buttons.push_back(RowButton{"Buy 1", UiAction{action::ShopBuy{seller, line.item.id, 1, p}}});
      disabled = DisabledRowButton{"Buy all", fmt::format("Not enough crowns: {} for all, you have {}", total, crowns),
                                   static_cast<std::uint8_t>(ButtonTone::Normal)};
    } else {
      disabled = DisabledRowButton{"Buy 1", fmt::format("Not enough crowns: {} each, you have {}", p, crowns),
                                   static_cast<std::uint8_t>(ButtonTone::Normal)};
    }
    SelectExtras extras;
    extras.secondary = fmt::format(" - {} each", p);
    // Joins the seller and item ids, so equal item ids at two sellers get different keys: seller 7
    // with item 12 gives "shop 7 12".
    extras.key = fmt::format("shop {} {}", seller.value, line.item.id);
    // The same test as the last branch above, so a row is dimmed exactly when not even one can be
    // bought.
    extras.dim = crowns < p;
    select_row(b, line.item.def, label.text, label.colour, std::move(extras), std::move(buttons), std::move(disabled));
  }
}

namespace {

// Repacks the plan's lines in their order as the item, count and price entries the open-shop
// builder takes.
inventory::ShopPlanLines plan_lines(const ShopPlan& plan) {
  inventory::ShopPlanLines lines;
  for (const ShopPlanLine& l : plan.lines) lines.emplace_back(l.item, l.count, l.price);
  return lines;
}

void build_world_window(WindowBuilder& b, const ContentsContext& ctx, const OpenWindow& window) {
  const GameState& gs = ctx.gs;
  // The type tests run at compile time and drop the branches that do not match, so a field such as
  // w.npc needs to exist only on its own window type.
  std::visit(
      [&](const auto& w) {
        using W = std::decay_t<decltype(w)>;
        if constexpr (std::is_same_v<W, ow::Inventory>) {
          inventory::build_inventory_window(b, gs);
        } else if constexpr (std::is_same_v<W, ow::Character>) {
          build_character_window(b, gs);
        } else if constexpr (std::is_same_v<W, ow::Skills>) {
          build_hotbar_editor(b, gs);
        } else if constexpr (std::is_same_v<W, ow::Craft>) {
          build_craft_window(b, gs);
        } else if constexpr (std::is_same_v<W, ow::Map>) {
          build_world_map_header(b, gs);
        } else if constexpr (std::is_same_v<W, ow::Npc>) {
          inventory::build_npc_dialog(b, gs, w.npc, w.role, w.offer);
        } else if constexpr (std::is_same_v<W, ow::Bag>) {
          build_bag_window(b, gs, w.bag, w.items);
        } else if constexpr (std::is_same_v<W, ow::Shop>) {
          build_shop_window(b, gs, w.seller, w.title, w.lines);
        } else if constexpr (std::is_same_v<W, ow::Workshop>) {
          inventory::build_workshop_window(b, gs, w.crafter, w.title, w.lines);
        } else if constexpr (std::is_same_v<W, ow::BuyShop>) {
          inventory::build_buy_shop_window(b, gs, w.buyer, w.title, w.lines);
        } else if constexpr (std::is_same_v<W, ow::OpenShop>) {
          inventory::build_open_shop_window(b, gs, plan_lines(ctx.plan));
        } else if constexpr (std::is_same_v<W, ow::Trade>) {
          inventory::build_trade_window(b, gs);
        } else if constexpr (std::is_same_v<W, ow::Help>) {
          inventory::build_help_window(b);
        } else if constexpr (std::is_same_v<W, ow::Menu>) {
          build_menu_window(b);
        } else if constexpr (std::is_same_v<W, ow::Leave>) {
          build_leave_dialog(b, gs, w.kind);
        } else if constexpr (std::is_same_v<W, ow::Destroy>) {
          inventory::build_destroy_confirm(b, gs, w.item, w.count);
        } else if constexpr (std::is_same_v<W, ow::Friends>) {
          inventory::build_friends_window(b, gs);
        } else if constexpr (std::is_same_v<W, ow::FriendRemove>) {
          inventory::build_unfriend_confirm(b, w.name);
        } else {
          // Depends on W so that it is checked only for a type no branch above handles. Adding a
          // window to the variant without a branch here then stops the build.
          static_assert(sizeof(W) == 0, "every window has its body");
        }
      },
      window);
}

}  // namespace

// The form is read only in the phases before the world, the plan and the dialog only in it.
void build_window_contents(WindowBuilder& b, const ContentsContext& ctx) {
  const GameState& gs = ctx.gs;
  switch (gs.phase) {
    case GamePhase::Login: build_login_window(b, gs, ctx.form); return;
    case GamePhase::Characters:
      // Tested before creating, so the entering card wins if both flags are set.
      if (ctx.form.entering) {
        build_entering_card(b, gs, ctx.form);
      } else if (ctx.form.creating) {
        build_hero_creation(b, gs, ctx.form);
      } else {
        build_hero_list(b, gs, ctx.form);
      }
      return;
    case GamePhase::World: break;
  }
  // Does not return, so with a window open as well both bodies go into the same builder, the
  // notice first. A set dialog holds back the notice but not the open window.
  if (own_hero_dead(gs) && !ctx.dialog) build_death_notice(b);
  if (gs.open_window) build_world_window(b, ctx, *gs.open_window);
}

}  // namespace tw::client::ui
