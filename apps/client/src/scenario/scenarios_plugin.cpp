#include "tw/client/scenario/scenarios_plugin.hpp"

#include "tw/client/actors/actor_animation.hpp"
#include "tw/client/core/client_sets.hpp"
#include "tw/client/scenario/beauty_capture.hpp"
#include "tw/client/scenario/hero_move_tours.hpp"
#include "tw/client/scenario/hotbar_tour.hpp"
#include "tw/client/scenario/inv_tour.hpp"
#include "tw/client/scenario/layout_probe.hpp"
#include "tw/client/scenario/login_tour.hpp"
#include "tw/client/scenario/map_tour.hpp"
#include "tw/client/scenario/ui_tour.hpp"
#include "tw/engine/app/system_config.hpp"

namespace tw::client {

void ScenariosPlugin::build(engine::App& app) const {
  using engine::sys;
  const auto U = engine::Update;
  const auto after_login = sys<run_login_tour_scenario>;
  app.add_systems(U, sys<run_login_tour_scenario>.in_set(sets::Scenarios));
  app.add_systems(U, sys<run_ui_tour>.after(after_login).in_set(sets::Scenarios));
  app.add_systems(U, sys<run_inv_tour>.after(after_login).in_set(sets::Scenarios));
  app.add_systems(U, sys<run_move_tour>.after(after_login).in_set(sets::Scenarios));
  app.add_systems(U, sys<run_hero_tour>.after(after_login).in_set(sets::Scenarios));
  app.insert_resource(HeroInject{});
  app.add_systems(U, sys<inject_hero_flags>.before(sys<play_actor_animations>).in_set(sets::Actors));
  app.add_systems(U, sys<run_map_tour>.after(after_login).in_set(sets::Scenarios));
  // The beauty capture moves the camera before the sky follows it.
  app.add_systems(U, sys<run_beauty_scenario>.after(after_login).in_set(sets::Scenarios));
  app.add_systems(U, sys<hotbar_tour>.after(after_login).in_set(sets::Scenarios));

  // The interface layout works out which nodes show, so the interface is hidden before it (and so before the
  // visibility of the 3D scene too).
  app.add_systems(engine::PostUpdate, sys<hide_ui_for_beauty>.before(engine::sets::UiLayout));
  app.add_systems(engine::PostUpdate, sys<hotbar_tour_probe>.after(engine::sets::UiLayout));
}

}  // namespace tw::client
