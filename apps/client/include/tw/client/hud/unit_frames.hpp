#pragma once
// The two portrait panels of the HUD: the own frame at the top left with its
// gauges and chips, the target frame at the top centre with its toast, and
// the status line and level texts they show.
#include <cstdint>
#include <string>

#include "tw/client/game/game_state.hpp"
#include "tw/client/hud/hud_components.hpp"
#include "tw/client/ui/skin/skin.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/ui/image_node.hpp"
#include "tw/engine/ui/node.hpp"

namespace tw::client::hud {

// Texts of the frames.
std::string status_line_parts(const GameState& gs);
std::string level_text(const protocol::EntityKind& kind, std::uint8_t level, std::uint8_t own_level);

// Spawners, called once when the HUD is built.
void spawn_own_frame(engine::ChildSpawner& hud, ui::ImageRef sit_icon);
void spawn_target_frame(engine::ChildSpawner& hud);

// The portraits, the status chip and the "No target." toast.
void update_target_frame(
    engine::Res<GameState> gs, engine::Option<engine::Res<ui::UiImages>> images,
    engine::Query<engine::ui::Node, engine::With<StateChip>> chips,
    engine::Query<engine::ui::Node, engine::With<NoTargetToast>, engine::Without<StateChip>> toasts,
    engine::Query<const Portrait, engine::ui::ImageNode, engine::ui::Node, engine::Without<StateChip>,
                  engine::Without<NoTargetToast>>
        portraits);

}  // namespace tw::client::hud
