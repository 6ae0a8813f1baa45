#pragma once
// The window framework: decides each frame whether the one window must be
// rebuilt (the UI-dirty flag, or once a second while a screen must refresh),
// and when so throws its content away and builds it anew: the screen key,
// the root's place and size per screen, the chrome and the contents. A
// window that is no longer wanted closes with its fade.
#include <optional>
#include <string>

#include "tw/client/game/game_state.hpp"
#include "tw/client/ui/motion/motion.hpp"
#include "tw/client/ui/skin/skin.hpp"
#include "tw/client/ui/skin/ui_images.hpp"
#include "tw/client/ui/windows/login_form.hpp"
#include "tw/client/ui/windows/shop_plan.hpp"
#include "tw/client/ui/windows/window_places.hpp"
#include "tw/client/ui/windows/window_records.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/ui/node.hpp"

namespace tw::client::ui {

inline constexpr double REFRESH_PERIOD_S = 1.0;
inline constexpr double CONNECTING_REFRESH_S = 11.5;

// The key of the screen that must be visible, with the hero screen's three states.
std::optional<std::string> framework_screen_key(const GameState& gs, const LoginForm& form);
// A screen that must refresh once a second while it shows.
bool refresh_mode(const GameState& gs, const LoginForm& form);
InventorySnapshot inventory_snapshot_of(const GameState& gs);
// The root's layout node for the screen, from the node it holds.
engine::ui::Node root_geometry(engine::ui::Node node, const GameState& gs, const LoginForm& form,
                               const WindowPlaces& places);

void windows_system(engine::ResMut<GameState> gs, engine::ResMut<LoginForm> form, engine::ResMut<WindowPlaces> places,
                    engine::Res<ShopPlan> plan, engine::Option<engine::Res<SkinTextures>> skin_res,
                    engine::Option<engine::Res<UiImages>> images_res, engine::Option<engine::Res<WindowFade>> fade,
                    engine::Query<engine::Entity, engine::Option<const Closing>, engine::Option<const engine::Children>,
                                  engine::ui::Node, Visibility, engine::With<WindowRoot>>
                        roots,
                    engine::Query<Visibility, engine::With<Scrim>, engine::Without<WindowRoot>> scrims,
                    engine::Commands commands);

}  // namespace tw::client::ui
