#pragma once
// The hotbar tour: the HUD's hotbar for a new hero, at level 20 with a full
// bar, with a skill cooling down, with names in place of icons, and under the
// quit dialog; each picture with the layout measured in its own frame.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tw/client/core/app_resources.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/client/scenario/scenario_ops.hpp"
#include "tw/client/scenario/scenario_state.hpp"

namespace tw::client {

// Asks for the layout of this frame to be measured, then for its picture.
void probe_shot(engine::Commands& commands, const ScenarioState& state, const CaptureTarget* capture,
                std::string_view name);

struct SelfSkillPick {
  std::string id;
  std::size_t position = 0;  // in the own skill list, which is the store slot on the default bar
};
// The self-targeted skill with the longest cooldown among the listed ones.
std::optional<SelfSkillPick> longest_self_skill(const std::vector<std::string>& skill_ids);
// ["a", "b"]
std::string skill_list_debug(const std::vector<std::string>& skill_ids);

void hotbar_tour(engine::Commands commands, engine::ResMut<ScenarioState> state, engine::ResMut<GameState> game,
                 engine::Res<ServerConnection> connection, engine::Option<engine::Res<CaptureTarget>> capture,
                 engine::EventWriter<engine::AppExit> exit);

}  // namespace tw::client
