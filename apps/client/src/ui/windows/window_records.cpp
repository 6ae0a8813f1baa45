/*
 * Derives small facts from the game state for the windows: the colour of a hint tone, whether the
 * own hero is dead, and a text key naming the screen on show. screen_key looks at the phase first,
 * then at the open window, and at death last.
 */
#include "tw/client/ui/windows/window_records.hpp"

#include <type_traits>
#include <variant>

#include "tw/protocol/text_form.hpp"

namespace tw::client::ui {

// Any tone other than 1, 2 or 3 gets the dim colour.
Color hint_tone_colour(std::uint8_t tone) {
  switch (tone) {
    case 1: return TEXT_GREEN;
    case 2: return TEXT_RED;
    case 3: return TEXT_GOLD;
    default: return TEXT_DIM;
  }
}

bool own_hero_dead(const GameState& gs) { return gs.own_stats.dead; }

std::optional<std::string> screen_key(const GameState& gs) {
  switch (gs.phase) {
    case GamePhase::Login: return std::string("login");
    case GamePhase::Characters: return std::string("characters");
    case GamePhase::World: break;
  }
  // Death gives a key only while no window is open; an open window hides it. A living hero with no
  // window has no key at all.
  if (!gs.open_window) {
    if (own_hero_dead(gs)) return std::string("dead");
    return std::nullopt;
  }
  auto id = [](EntityId e) { return protocol::text_form(e); };
  return std::visit(
      [&](const auto& w) -> std::string {
        using W = std::decay_t<decltype(w)>;
        namespace ow = open_window;
        if constexpr (std::is_same_v<W, ow::Inventory>) return "inventory";
        if constexpr (std::is_same_v<W, ow::Character>) return "character";
        if constexpr (std::is_same_v<W, ow::Skills>) return "skills";
        if constexpr (std::is_same_v<W, ow::Craft>) return "craft";
        if constexpr (std::is_same_v<W, ow::Map>) return "map";
        // The entity id is part of the key, so two NPCs of the same role give different keys,
        // unlike in window_place_key.
        if constexpr (std::is_same_v<W, ow::Npc>) return "npc " + id(w.npc) + " " + std::string(protocol::name(w.role));
        if constexpr (std::is_same_v<W, ow::Bag>) return "bag " + id(w.bag);
        if constexpr (std::is_same_v<W, ow::Shop>) return "shop " + id(w.seller);
        if constexpr (std::is_same_v<W, ow::Workshop>) return "workshop " + id(w.crafter);
        if constexpr (std::is_same_v<W, ow::BuyShop>) return "buy shop " + id(w.buyer);
        if constexpr (std::is_same_v<W, ow::OpenShop>) return "open shop";
        if constexpr (std::is_same_v<W, ow::Trade>) return "trade";
        if constexpr (std::is_same_v<W, ow::Help>) return "help";
        if constexpr (std::is_same_v<W, ow::Menu>) return "menu";
        if constexpr (std::is_same_v<W, ow::Leave>) return "leave " + std::string(name(w.kind));
        // Carries the item, so asking about another item gives another key.
        if constexpr (std::is_same_v<W, ow::Destroy>) return "destroy " + std::to_string(w.item);
        if constexpr (std::is_same_v<W, ow::Friends>) return "friends";
        if constexpr (std::is_same_v<W, ow::FriendRemove>) return "unfriend " + w.name;
        // A window type not named above gives an empty key, which is still a value and not
        // nullopt.
        return "";
      },
      *gs.open_window);
}

}  // namespace tw::client::ui
