#pragma once
// The minimap: a small north-up square in the top-right corner showing the
// map raster around the player with the player's arrow, the party, the
// fallen pack and the places of interest within reach; a click on it opens
// the world map window.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "tw/client/core/app_resources.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/hud/hud_components.hpp"
#include "tw/client/hud/map_image_store.hpp"
#include "tw/client/maps/region_marks.hpp"
#include "tw/client/maps/region_state.hpp"
#include "tw/client/ui/windows/window_records.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/ui/computed.hpp"
#include "tw/engine/ui/interaction.hpp"
#include "tw/engine/ui/look.hpp"
#include "tw/engine/ui/node.hpp"
#include "tw/engine/window/window.hpp"

namespace tw::client::hud {

inline constexpr float MINIMAP_SIDE = 160.0f;
inline constexpr float MINIMAP_PX_PER_M = 0.64f;
inline constexpr std::size_t MINIMAP_PARTY_SLOTS = 8;

struct MinimapRoot {};

enum class MiniKind : std::uint8_t { MapImage = 0, Me = 1, PartySlot = 2, Poi = 3, FallenPack = 4 };
// What a child node of the minimap shows; the index is the party slot or the place of interest.
struct MiniNode {
  MiniKind kind = MiniKind::MapImage;
  std::size_t index = 0;
};

// What the minimap keeps between frames: the region states its places were built from, and those places.
struct MinimapMemory {
  std::optional<std::vector<maps::RegionStateEntry>> states;
  std::vector<maps::MapPoi> pois;
};

// The minimap position of a world point, with the player at the centre.
engine::Vec2 minimap_point(P2 point, P2 player);

void update_minimap(
    engine::Res<GameState> gs, engine::Option<engine::Res<WorldHandle>> world,
    engine::Option<engine::Res<ui::UiImages>> registry, engine::Option<engine::ResMut<MapImages>> images,
    engine::ResMut<ui::ImageStore> store, engine::Commands commands,
    engine::Query<engine::Entity, engine::ui::Node, ui::Visibility, engine::With<MinimapRoot>> roots,
    engine::Query<engine::Entity, const MiniNode, engine::ui::Node, ui::Visibility,
                  engine::Option<engine::ui::UiTransform>, engine::Without<MinimapRoot>>
        nodes,
    engine::Query<const Hud, const engine::ui::ComputedNode> hud_texts, engine::Local<MinimapMemory> memory);

void on_minimap_click(
    engine::Query<const engine::Window, engine::With<engine::PrimaryWindow>> windows,
    engine::Query<const engine::ui::ComputedNode, const engine::ui::UiGlobalTransform, engine::With<ui::WindowRoot>,
                  engine::Without<ui::Closing>>
        window_roots,
    engine::Query<const engine::ui::Interaction, engine::With<MinimapRoot>, engine::Changed<engine::ui::Interaction>>
        clicks,
    engine::ResMut<GameState> gs);

}  // namespace tw::client::hud
