#pragma once
// What the one window shows, by screen: the login form before a connection,
// the hero list, hero creation or the entering card on the hero screen, and
// in the world the death notice and the body of the open window. Each
// builder only reads the game state and the login form; every effect of its
// buttons goes through their UiAction.
#include <string>
#include <string_view>

#include "tw/client/game/game_state.hpp"
#include "tw/client/ui/windows/login_form.hpp"
#include "tw/client/ui/windows/shop_plan.hpp"
#include "tw/client/ui/windows/window_records.hpp"

namespace tw::client::ui {

struct ContentsContext {
  const GameState& gs;
  const LoginForm& form;
  const ShopPlan& plan;
  bool dialog = false;  // a menu, leave, destroy or unfriend window is open
};

void build_window_contents(WindowBuilder& b, const ContentsContext& ctx);

// Login phase.
void login_field(engine::ChildSpawner& body, const SkinTextures& skin, const LoginForm& form, std::size_t index,
                 std::string_view label, bool masked);
// A login attempt younger than 10 s while the notice reads "Connecting…".
bool login_waiting(const GameState& gs, const LoginForm& form);
void build_login_window(WindowBuilder& b, const GameState& gs, const LoginForm& form);

// Characters phase.
void build_hero_list(WindowBuilder& b, const GameState& gs, const LoginForm& form);
void build_hero_creation(WindowBuilder& b, const GameState& gs, const LoginForm& form);
void build_entering_card(WindowBuilder& b, const GameState& gs, const LoginForm& form);
// "Creating" and one to three dots, by whole seconds since the creation was sent.
std::string creating_label(double now, double sent_at);

// World phase.
void build_death_notice(WindowBuilder& b);
void build_bag_window(WindowBuilder& b, const GameState& gs, EntityId bag, const std::vector<ItemView>& items);
void build_shop_window(WindowBuilder& b, const GameState& gs, EntityId seller, std::string_view title,
                       const std::vector<protocol::ShopLine>& lines);
void build_craft_window(WindowBuilder& b, const GameState& gs);
void build_character_window(WindowBuilder& b, const GameState& gs);
void build_hotbar_editor(WindowBuilder& b, const GameState& gs);

}  // namespace tw::client::ui
