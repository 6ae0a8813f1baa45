#pragma once
// The actor, effect and sound systems in the application's schedules, with
// the resources they need at start.

#include "tw/engine/app/app.hpp"

namespace tw::client {

struct ActorSetup {
  bool sfx_silent = false;   // scripted runs
  float music_volume = 0.0f;
};

// Inserts ModelCache, SfxBank, MusicPlayer and FxCache and adds every
// system. Update systems run after the message pump when `after_pump` names it.
void add_actor_systems(engine::App& app, const ActorSetup& setup);

}  // namespace tw::client
