#pragma once
// Keeps the HUD tree in step with the game state every frame: visibility by
// phase, the target frame, party and cast boxes, every computed text, every
// bar, the hotbar counts and the twelve chat rows. Texts are compared before
// they are written, so a still HUD causes no layout work.
#include "tw/client/game/game_state.hpp"
#include "tw/client/hud/hud_components.hpp"
#include "tw/client/ui/skin/skin.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/ui/look.hpp"
#include "tw/engine/ui/node.hpp"
#include "tw/engine/ui/text.hpp"

namespace tw::client::hud {

void update_hud(
    engine::Res<GameState> gs, engine::Query<ui::Visibility, engine::With<HudRoot>> roots,
    engine::Query<ui::Visibility, engine::With<PartyBox>, engine::Without<HudRoot>> party_boxes,
    engine::Query<ui::Visibility, engine::With<CastBox>, engine::Without<HudRoot>, engine::Without<PartyBox>>
        cast_boxes,
    engine::Query<engine::ui::Node, engine::With<TargetFrame>> target_frames,
    engine::Query<const Hud, engine::ui::Text> texts,
    engine::Query<const Bar, engine::ui::Node, engine::Without<TargetFrame>> bars,
    engine::Query<const SlotText, engine::ui::Text, engine::Without<Hud>> slot_texts,
    engine::Query<const ChatLine, engine::ui::Text, engine::ui::Node, engine::ui::BackgroundColor,
                  engine::ui::BorderColor, engine::Without<Hud>, engine::Without<SlotText>, engine::Without<Bar>,
                  engine::Without<TargetFrame>>
        chat_rows);

}  // namespace tw::client::hud
