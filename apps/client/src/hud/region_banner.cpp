/*
 * Shows a short "Entering ..." banner when the hero's region name changes in the world. The
 * region_banner system first checks whether there is anything to do, then step_region_banner sets,
 * counts down or clears the banner held in GameState, with banner_text supplying the words.
 */
#include "tw/client/hud/region_banner.hpp"

#include <fmt/format.h>

namespace tw::client::hud {

std::string banner_text(std::string_view name, const tw::world::World* world) {
  if (world == nullptr) return fmt::format("Entering {}", name);
  // "The Marsh" reads "Entering the Marsh".
  std::string shown(name);
  // Only the displayed copy changes; the lookup below still compares the full name with its "The
  // ".
  if (name.size() > 3 && name.substr(0, 4) == "The ") shown = fmt::format("the {}", name.substr(4));
  for (const tw::world::Region& region : world->regions) {
    if (region.name != name) continue;
    if (region.level_band) {
      return fmt::format("Entering {} \u2014 levels {}\u2013{}", shown, region.level_band->first,
                         region.level_band->second);
    }
    // The first region of that name decides, and without a level band the plain text below is
    // used.
    break;
  }
  return fmt::format("Entering {}", shown);
}

void step_region_banner(GameState& gs, const tw::world::World* world, float dt) {
  if (gs.phase != GamePhase::World) {
    // Leaving the world forgets the region, so the next entry shows a banner.
    gs.banner_region.clear();
    gs.banner.reset();
    return;
  }
  const std::string& name = gs.own_stats.region_name;
  if (!name.empty() && name != gs.banner_region) {
    gs.banner = banner_text(name, world);
    gs.banner_left = BANNER_SECONDS;
    // Remembering the name keeps the banner from starting again on the next frame.
    gs.banner_region = name;
    return;
  }
  if (!gs.banner) return;
  gs.banner_left -= dt;
  if (gs.banner_left <= 0.0f) gs.banner.reset();
}

void region_banner(engine::Res<engine::Time> time, engine::ResMut<GameState> gs,
                   engine::Option<engine::Res<WorldHandle>> world) {
  const GameState& now = *gs;
  // Mirrors the cases in which step_region_banner would change nothing, so a new effect there
  // needs its condition here too or it will be skipped.
  const bool idle = now.phase == GamePhase::World
                        ? !now.banner && (now.own_stats.region_name.empty() ||
                                          now.own_stats.region_name == now.banner_region)
                        : now.banner_region.empty() && !now.banner;
  // A frame with nothing to do leaves the state unmarked.
  if (idle) return;
  const tw::world::World* w = world ? world.get()->world.get() : nullptr;
  step_region_banner(gs.write(), w, time->delta_seconds());
}

}  // namespace tw::client::hud
