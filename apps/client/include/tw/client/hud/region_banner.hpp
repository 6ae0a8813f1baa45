#pragma once
// The banner that names the region the own hero has just entered, with its
// level band where the world gives one, for three and a half seconds.
#include <optional>
#include <string>
#include <string_view>

#include "tw/client/core/app_resources.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/time/time.hpp"
#include "tw/world/model.hpp"

namespace tw::client::hud {

inline constexpr float BANNER_SECONDS = 3.5f;

// The banner text for a region name, from the world's region list when there is one.
std::string banner_text(std::string_view region_name, const tw::world::World* world);

// One frame of the banner's life over `dt` seconds.
void step_region_banner(GameState& gs, const tw::world::World* world, float dt);

void region_banner(engine::Res<engine::Time> time, engine::ResMut<GameState> gs,
                   engine::Option<engine::Res<WorldHandle>> world);

}  // namespace tw::client::hud
