#pragma once
// The picking system (sets::UiPicking) and the box test it shares with
// node_contains_point.

#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/input/button_input.hpp"
#include "tw/engine/input/input_events.hpp"
#include "tw/engine/ui/computed.hpp"
#include "tw/engine/ui/image_node.hpp"
#include "tw/engine/ui/interaction.hpp"
#include "tw/engine/ui/look.hpp"
#include "tw/engine/ui/text.hpp"
#include "tw/engine/ui/ui_plugin.hpp"
#include "tw/engine/window/window.hpp"

namespace tw::engine::ui {

// The laid-out box of a node: its size, placement and clip.
using NodeBoxes = Query<const ComputedNode, const UiGlobalTransform, Option<const CalculatedClip>>;

void ui_picking_system(Query<const Window, With<PrimaryWindow>> windows, Option<Res<UiStack>> stack_res,
                       Option<Res<ButtonInput<MouseButton>>> buttons_res, NodeBoxes boxes,
                       Query<Entity, With<BackgroundColor>> fills, Query<Entity, With<ImageNode>> images,
                       Query<Entity, With<Text>> texts, Query<Entity, With<BackgroundGradient>> gradients,
                       Query<Entity, With<BorderColor>> borders, Query<Entity, Interaction> interactions,
                       ResMut<UiPointer> pointer);

// Whether a target point (physical px) lies in a node's border box, under
// its transform and within its clip.
bool point_in_box(const ComputedNode& cn, const UiGlobalTransform& gt, const CalculatedClip* clip, Vec2 p);

}  // namespace tw::engine::ui
