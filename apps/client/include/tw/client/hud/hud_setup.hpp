#pragma once
// Builds the HUD tree once at start-up, with the two image resources of the
// interface kit and the kit's top-level nodes, which must exist before any
// window opens.
#include <array>
#include <string_view>

#include "tw/client/core/app_resources.hpp"
#include "tw/client/ui/skin/skin.hpp"
#include "tw/client/ui/skin/ui_images.hpp"
#include "tw/engine/asset_server/asset_server.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/image/image.hpp"

namespace tw::client::hud {

// The key labels of the twelve slots; slot 0 is the attack.
inline constexpr std::array<std::string_view, 12> SLOT_KEYS{"1", "2", "3", "4", "5", "6",
                                                            "7", "8", "9", "0", "-", "="};

// The 16 x 16 sitting figure of the sitting chip.
engine::Image sit_icon_image();

// The HUD root and everything under it (the skin textures and the image
// registry are given).
void spawn_hud(engine::Commands& commands, const ui::SkinTextures& skin, ui::ImageRef sit_icon);

void setup_hud(engine::Commands commands, engine::ResMut<ui::ImageStore> images,
               engine::Option<engine::Res<AssetDir>> assets,
               engine::Option<engine::ResMut<engine::AssetServer>> server);

}  // namespace tw::client::hud
