#include "tw/client/app/actor_schedule.hpp"

#include "tw/client/actors/actor_animation.hpp"
#include "tw/client/actors/actor_looks.hpp"
#include "tw/client/actors/actor_visuals.hpp"
#include "tw/client/actors/effects.hpp"
#include "tw/client/actors/plates.hpp"
#include "tw/client/actors/sound.hpp"
#include "tw/client/app/net_systems.hpp"
#include "tw/client/models/model_cache.hpp"
#include "tw/client/terrain/world_scenery.hpp"
#include "tw/engine/app/system_config.hpp"

namespace tw::client {

void add_actor_systems(engine::App& app, const ActorSetup& setup) {
  using engine::chain;
  using engine::sys;
  app.insert_resource(SfxBank{{}, setup.sfx_silent});
  MusicPlayer music;
  music.volume = setup.music_volume;
  app.insert_resource(std::move(music));
  app.insert_resource(FxCache{});

  // Start-up: the actor assets after the scenery (the catalog comes first of all), sound last.
  app.add_systems(engine::Startup, chain(sys<setup_actor_assets>, sys<load_music>, sys<load_sfx>)
                                       .after(sys<build_world_scenery>));

  // Update: the actor chain after the message pump, then plates.
  app.add_systems(engine::Update,
                  chain(sys<sync_actor_visuals>, sys<build_animation_graphs>, sys<attach_gear>, sys<apply_model_tints>,
                        sys<play_actor_animations>, sys<update_plates>)
                      .after(sys<app::net_pump>));
  app.add_systems(engine::Update, sys<update_target_rings>.after(sys<sync_actor_visuals>));
  app.add_systems(engine::Update, sys<flash_hit_actors>.after(sys<apply_model_tints>));
  app.add_systems(engine::Update, chain(sys<update_effects>, sys<fade_effects>).after(sys<app::net_pump>));
  app.add_systems(engine::Update, sys<play_music>.after(sys<app::net_pump>));
  app.add_systems(engine::Update, sys<play_sfx>.after(sys<app::net_pump>));

  // Far models skip pose evaluation: between the transition step and the evaluation.
  app.add_systems(engine::PostUpdate, sys<actor_update_rate>
                                          .after(engine::sets::AnimationTransitions)
                                          .before(engine::sets::Animation));
}

}  // namespace tw::client
