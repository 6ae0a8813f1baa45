#pragma once
// The renderer's systems in the Render schedule (main thread).

#include "render_state.hpp"
#include "tw/engine/assets/assets.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/image/image.hpp"
#include "tw/engine/render/material.hpp"
#include "tw/engine/render/render_plugin.hpp"
#include "tw/engine/window/gl_context.hpp"

namespace tw::engine::render {

// Exclusive: makes the GPU state on the first frame with a GL context.
void extract_frame(World& world);  // sets::Extract
void draw_frame(Option<Res<GlContext>> context, Option<ResMut<RenderStateResource>> state,
                Option<Res<Assets<StandardMaterial>>> material_store, Option<Res<Assets<Image>>> image_store,
                Option<ResMut<RenderStats>> counted);  // sets::Draw3d
// Exclusive: despawns the requests it has answered.
void capture_screenshots(World& world);  // sets::Capture

}  // namespace tw::engine::render
