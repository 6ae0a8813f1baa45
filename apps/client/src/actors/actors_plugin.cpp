#include "tw/client/actors/actors_plugin.hpp"

#include "tw/client/actors/actor_animation.hpp"
#include "tw/client/actors/actor_looks.hpp"
#include "tw/client/actors/actor_visuals.hpp"
#include "tw/client/actors/effects.hpp"
#include "tw/client/actors/plates.hpp"
#include "tw/client/actors/sound.hpp"
#include "tw/client/core/client_sets.hpp"
#include "tw/engine/app/system_config.hpp"

namespace tw::client {

void ActorsPlugin::build(engine::App& app) const {
  using engine::sys;
  const auto U = engine::Update;
  app.add_event<SfxCue>();
  app.add_event<EffectRequest>();
  app.add_event<FloatTextRequest>();

  // A model is made before its graph, its gear and its tints; it moves
  // before its plate is placed over it.
  app.add_systems(U, engine::chain(sys<sync_actor_visuals>, sys<build_animation_graphs>, sys<attach_gear>,
                                   sys<apply_model_tints>, sys<play_actor_animations>, sys<update_plates>)
                         .in_set(sets::Actors));
  app.add_systems(U, sys<update_target_rings>.after(sys<sync_actor_visuals>).in_set(sets::Actors));
  app.add_systems(U, sys<flash_hit_actors>.after(sys<apply_model_tints>).in_set(sets::Actors));
  app.insert_resource(FxCache{});
  app.add_systems(U, engine::chain(sys<update_effects>, sys<fade_effects>).in_set(sets::Actors));
  app.add_systems(U, sys<play_music>.in_set(sets::Actors));
  app.add_systems(U, sys<play_sfx>.in_set(sets::Actors));

  // Far models skip pose evaluation: between the transition step and the evaluation.
  app.add_systems(engine::PostUpdate,
                  sys<actor_update_rate>.after(engine::sets::AnimationTransitions).before(engine::sets::Animation));
}

}  // namespace tw::client
