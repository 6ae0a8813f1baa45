/*
 * Turns the game state of each actor into a playing clip. Each run of play_actor_animations asks
 * choose_animation for a name from the standard vocabulary, translates it through clip_for_family
 * into the clip and play mode of the actor's model family, and starts it only if it differs from
 * what already plays. build_animation_graphs has to fill the model's animation entry first, since
 * actors without one are skipped. Animated carries the memory between frames: the current pick,
 * the last swing start and the measured swing interval, which choose_animation reads back to
 * decide how long an attack lasts.
 */
#include "tw/client/actors/actor_animation.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "tw/asset_manifest/clips.hpp"
#include "tw/catalog/item.hpp"
#include "tw/catalog/monster.hpp"
#include "tw/engine/log/log.hpp"

namespace tw::client {
namespace {

constexpr std::string_view TARGET = "actors";

// The standard vocabulary: the adventurer pack's clip names, then the wolf's
// own three.
constexpr std::array<std::string_view, 18> standard_names() {
  // Names beyond 18 would index past the array and stop the constant evaluation; too few would
  // leave empty names, which the size check below catches.
  std::array<std::string_view, 18> names{};
  std::size_t n = 0;
  for (std::string_view c : asset_manifest::MOSSBELL_CLIPS) names[n++] = c;
  for (std::string_view c : {"Gallop", "Attack", "Death"}) names[n++] = c;
  return names;
}
// The position of a name here is its row in clip_rows. Only the count is checked, so a reordered
// vocabulary would compile and give names the wrong clips unless the rows move with it.
constexpr std::array<std::string_view, 18> STANDARD = standard_names();
static_assert(asset_manifest::MOSSBELL_CLIPS.size() + 3 == STANDARD.size());

// Seconds into which a hero's Stunned clip is squeezed when it stands in for the hit reaction.
constexpr float HERO_FIT_S = 0.25f;

// The picks of one standard name, one per model family. The hero array is indexed by the numeric
// value of HeroStyle, so its order has to follow that enum.
struct Row {
  ClipPick mossbell, wolf, monster;
  // Hero: Warden, Champion, Battlemage.
  std::array<ClipPick, 3> hero;
};

// These helpers leave the seconds at 0, because only the Fit mode reads them.
constexpr ClipPick L(std::string_view c) { return {ClipPlay::Loop, 0.0f, c}; }
constexpr ClipPick O(std::string_view c) { return {ClipPlay::Once, 0.0f, c}; }
constexpr ClipPick S(std::string_view c) { return {ClipPlay::Swing, 0.0f, c}; }
constexpr std::array<ClipPick, 3> all3(ClipPick p) { return {p, p, p}; }

// Row i translates STANDARD[i]. Families that lack a fitting clip fall back to a looping Idle, as
// the wolf does for sitting, lying and cheering. The table is built on the first call and lives
// for the rest of the run.
const std::array<Row, 18>& clip_rows() {
  static const std::array<Row, 18> rows{{
      {L("Idle"), L("Idle"), L("Idle"), {L("Idle_Shield"), L("Idle_2H"), L("Idle_Staff")}},
      {L("Running_A"), L("Gallop"), L("Run"), all3(L("Run"))},
      {L("Walking_A"), L("Gallop"), L("Walk"), {L("Walk_Shield"), L("Walk_2H"), L("Walk_Staff")}},
      {O("1H_Melee_Attack_Chop"), O("Attack"), O("Weapon"), all3(S("Attack_Sweep"))},
      {O("2H_Melee_Attack_Slice"), O("Attack"), O("Weapon"), all3(S("Attack_Cleave"))},
      {O("Spellcast_Shoot"), O("Attack"), O("Weapon"), all3(S("Attack_Spell"))},
      {L("Spellcasting"), L("Idle"), L("Idle"), {L("Cast_Wall"), L("Cast_Cry"), L("Cast")}},
      {L("Spellcast_Long"), L("Idle"), L("Idle"), all3(L("Cast"))},
      {O("Death_A"), O("Death"), O("Death"), all3(O("Death"))},
      {O("Hit_A"), L("Idle"), O("HitReact"), all3(ClipPick{ClipPlay::Fit, HERO_FIT_S, "Stunned"})},
      {L("Sit_Floor_Idle"),
       L("Idle"),
       L("Idle"),
       {ClipPick{ClipPlay::Still, 0.0f, "Idle_Shield"}, ClipPick{ClipPlay::Still, 0.0f, "Idle_2H"},
        ClipPick{ClipPlay::Still, 0.0f, "Idle_Staff"}}},
      {L("Lie_Idle"), L("Idle"), L("Idle"), all3(ClipPick{ClipPlay::Lie, 0.0f, "Death"})},
      {O("Cheer"), L("Idle"), L("Idle"), all3(O("Victory"))},
      {L("Unarmed_Idle"), L("Idle"), L("Idle"), all3(L("Idle"))},
      {L("2H_Melee_Idle"), L("Idle"), L("Idle"), all3(L("Idle_2H"))},
      {L("Running_A"), L("Gallop"), L("Run"), all3(L("Run"))},
      {O("1H_Melee_Attack_Chop"), O("Attack"), O("Weapon"), all3(S("Attack"))},
      {O("Death_A"), O("Death"), O("Death"), all3(O("Death"))},
  }};
  return rows;
}

// The own hero's swing record: 0 known but idle, 1 a swing runs, 2 none.
int own_swing_state(const SwingBarState& s) {
  switch (s.state) {
    case SwingState::Idle: return 0;
    case SwingState::Swinging: return 1;
    case SwingState::Unset: break;
  }
  // An unset record sends choose_animation down the path used for other actors, which relies on
  // action times alone.
  return 2;
}

// The start is on the same time scale as gs.clock; an entity with no recorded action gives none.
std::optional<double> attack_start(const GameState& gs, protocol::EntityId id) {
  auto it = gs.action_times.find(id);
  if (it == gs.action_times.end()) return std::nullopt;
  return it->second;
}

// Players count by class and monsters by their catalogue entry. An unknown monster kind or any
// other sort of entity is no caster and so gets a melee swing.
bool is_caster(const protocol::EntityKind& kind) {
  if (const auto* p = std::get_if<protocol::entity_kind::Player>(&kind)) {
    return p->class_ == catalog::Class::Cleric || p->class_ == catalog::Class::Wizard;
  }
  if (const auto* m = std::get_if<protocol::entity_kind::Monster>(&kind)) {
    const catalog::MonsterDef* def = catalog::monster_def(m->kind);
    return def != nullptr && def->caster;
  }
  return false;
}

// An empty hand, an id the catalogue does not know and an item that is not a weapon all give
// false.
bool holds_long_weapon(const std::optional<std::string>& main_hand) {
  if (!main_hand) return false;
  const catalog::ItemDef* def = catalog::item_def(*main_hand);
  const auto* w = def ? std::get_if<catalog::item_kind::Weapon>(&def->kind) : nullptr;
  return w != nullptr && (w->kind == catalog::WeaponKind::Polearm || w->kind == catalog::WeaponKind::TwoHander ||
                          w->kind == catalog::WeaponKind::Staff);
}

// An unknown clip counts as 1 second, the same length build_model_animation assumes, so speed
// calculations have a usable number.
float clip_length(const ModelAnimation& anim, std::string_view clip) {
  auto it = anim.clips.find(std::string(clip));
  return it == anim.clips.end() ? 1.0f : it->second.length_s;
}

}  // namespace

std::span<const std::string_view> standard_clip_names() { return STANDARD; }

// The match is exact, and a name outside the vocabulary gives none. The found position doubles as
// the row index.
std::optional<ClipPick> clip_for_family(ModelFamily family, std::string_view standard_name) {
  auto it = std::find(STANDARD.begin(), STANDARD.end(), standard_name);
  if (it == STANDARD.end()) return std::nullopt;
  const Row& row = clip_rows()[static_cast<std::size_t>(it - STANDARD.begin())];
  switch (family.kind) {
    case ModelFamily::Kind::Mossbell: return row.mossbell;
    case ModelFamily::Kind::Wolf: return row.wolf;
    case ModelFamily::Kind::Monster: return row.monster;
    case ModelFamily::Kind::Hero: return row.hero[static_cast<std::size_t>(family.style)];
  }
  return std::nullopt;
}

// Duplicates stay in, since several standard names share a clip; build_model_animation removes
// them.
std::vector<std::string_view> collect_model_clips(std::span<const ModelFamily> families) {
  std::vector<std::string_view> out;
  for (ModelFamily f : families) {
    for (std::string_view name : STANDARD) {
      if (auto pick = clip_for_family(f, name)) out.push_back(pick->clip);
    }
  }
  return out;
}

// Builds one graph from the clips the family can ask for and the file really has. An entry is
// stored even when none is found, which keeps build_animation_graphs from trying the same model
// again.
bool build_model_animation(std::string_view key, ModelEntry& entry, const engine::Gltf& file,
                           const engine::Assets<engine::AnimationClip>& clips,
                           engine::Assets<engine::AnimationGraph>& graphs) {
  std::vector<ModelFamily> families{model_family(key)};
  if (families[0].kind == ModelFamily::Kind::Hero) {
    // The three hero styles use different clips, so a hero model gets the clips of all of them and
    // its graph serves whichever style the actor has.
    families = {ModelFamily::hero(HeroStyle::Warden), ModelFamily::hero(HeroStyle::Champion),
                ModelFamily::hero(HeroStyle::Battlemage)};
  }
  std::vector<std::string_view> names = collect_model_clips(families);
  // Sorting comes first because unique only drops equal neighbours.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());

  std::vector<engine::Handle<engine::AnimationClip>> taken;
  std::vector<std::pair<std::string, float>> lengths;
  for (std::string_view name : names) {
    auto it = file.named_animations.find(std::string(name));
    // Skipped without a message here; play_actor_animations reports the clip if an actor ever asks
    // for it.
    if (it == file.named_animations.end()) continue;
    float length = 1.0f;
    if (const engine::AnimationClip* clip = clips.get(it->second)) {
      length = clip->duration;
    } else {
      tw::log::warn(TARGET, fmt::format("{}: no length for clip {}; 1.0 s assumed", key, name));
    }
    // Both lists grow together, so one index names the same clip in each.
    taken.push_back(it->second);
    lengths.emplace_back(std::string(name), length);
  }
  auto [graph, nodes] = engine::AnimationGraph::from_clips(taken);
  ModelAnimation anim;
  anim.graph = graphs.add(std::move(graph)).id;
  // Relies on from_clips returning its nodes in the order of the handles it was given.
  for (std::size_t i = 0; i < nodes.size(); ++i) anim.clips[lengths[i].first] = ModelClip{nodes[i], lengths[i].second};
  entry.animation = std::move(anim);
  return true;
}

void build_animation_graphs(engine::ResMut<ModelCache> cache,
                            engine::Option<engine::Res<engine::Assets<engine::Gltf>>> files,
                            engine::Res<engine::Assets<engine::AnimationClip>> clips,
                            engine::ResMut<engine::Assets<engine::AnimationGraph>> graphs) {
  if (!files) return;
  bool pending = false;
  // A read-only pass first, so the cache and the graph store are opened for writing only when a
  // loaded file still needs its graph.
  for (const auto& [key, entry] : cache->models) {
    if (!entry.animation && (*files)->contains(engine::Handle<engine::Gltf>{entry.file})) pending = true;
  }
  if (!pending) return;
  for (auto& [key, entry] : cache.write().models) {
    if (entry.animation) continue;
    const engine::Gltf* file = (*files)->get(engine::Handle<engine::Gltf>{entry.file});
    if (file == nullptr) continue;
    build_model_animation(key, entry, *file, *clips, graphs.write());
  }
}

// Works in two stages: first whether an attack is under way, when it began and how fast it should
// play, then which standard name wins. It changes nothing itself.
AnimationChoice choose_animation(const GameState& gs, protocol::EntityId id, const EntityEntry& entry,
                                 const Animated& animated, const ModelAnimation& anim) {
  const std::uint16_t flags = entry.state.flags;
  const bool own = gs.own_id && *gs.own_id == id;
  // The own hero uses the local movement state, other actors the flag from their last entity
  // state.
  const bool moving = own ? gs.moving : (flags & 0x01) != 0;

  std::string_view attack_name = "1H_Melee_Attack_Chop";
  if (is_caster(entry.info.kind)) {
    attack_name = "Spellcast_Shoot";
  } else if (animated.family == ModelFamily::hero(HeroStyle::Champion) ||
             (animated.model == "barbarian" && holds_long_weapon(entry.info.main_hand))) {
    attack_name = "2H_Melee_Attack_Slice";
  }

  AnimationChoice c;
  // Only the own hero has a swing record, so everyone else is treated as having none.
  const int swing = own ? own_swing_state(gs.swing) : 2;
  if (!own || swing == 2) {
    if (auto s = attack_start(gs, id)) {
      const double since = gs.clock - *s;
      // An attack shows for 0.6 s or for 80% of the measured swing interval, whichever is longer.
      // With an interval of 2.0 s it holds for 1.6 s.
      if (since < 0.6 || (animated.swing_interval && since < *animated.swing_interval * 0.8)) c.attacking = true;
      c.start = *s;
    }
  } else {
    const std::optional<double> k = attack_start(gs, id);
    bool done = false;
    if (swing == 1) {
      auto pick = clip_for_family(animated.family, attack_name);
      const float length = pick ? clip_length(anim, pick->clip) : 1.0f;
      const double started = gs.swing.swing_started;
      const float interval = gs.swing.swing_length;
      float speed = 1.0f;
      // Fits the clip into 80% of the swing, within limits. A 1.0 s clip and a 1.0 s swing give
      // 1.0 / 0.8 = 1.25, while a 3.0 s swing gives 0.42, raised to 0.75.
      if (interval > 0.0f && length > 0.0f) speed = std::clamp(length / (interval * 0.8f), 0.75f, 1.5f);
      // The attack holds for the scaled clip plus 0.1 s: at speed 1.25 a 1.0 s clip takes 0.8 s,
      // so it ends 0.9 s after the swing began.
      if (static_cast<double>(std::max(length, 0.0f) / speed) + 0.1 > gs.clock - started) {
        c.attacking = true;
        c.start = started;
        c.speed_own = speed;
        // A recent action that began after the swing takes over as the start, at normal speed, so
        // that it counts as a new swing.
        if (k && gs.clock - *k < 0.6) {
          c.start = std::max(*k, started);
          if (*k > started) c.speed_own = 1.0f;
        }
        done = true;
      }
    }
    // Reached when the swing is idle or its clip has run out; an action less than 0.6 s old still
    // shows as an attack.
    if (!done && k) {
      c.start = *k;
      if (gs.clock - *k < 0.6) {
        c.attacking = true;
        c.speed_own = 1.0f;
      }
    }
  }

  // The order is the priority. Death hides everything else, and resting or casting hides an attack
  // even while attacking stays true.
  if ((flags & ENTITY_DEAD) != 0) {
    c.standard = "Death_A";
  } else if ((flags & ENTITY_LONG_CAST) != 0) {
    c.standard = "Spellcast_Long";
  } else if ((flags & ENTITY_LYING) != 0) {
    c.standard = "Lie_Idle";
  } else if ((flags & (ENTITY_SEATED | ENTITY_OWN_SHOP)) != 0) {
    c.standard = "Sit_Floor_Idle";
  } else if ((flags & ENTITY_CASTING) != 0) {
    c.standard = "Spellcasting";
  } else if (c.attacking) {
    c.standard = attack_name;
  } else if (moving) {
    c.standard = "Running_A";
  } else {
    c.standard = "Idle";
  }
  // An action too old to show may have set the start above; it is cleared so that a start comes
  // only with an attack.
  if (!c.attacking) c.start = 0.0;
  return c;
}

void play_actor_animations(engine::Query<const Visual, Animated> actors,
                           engine::Query<engine::AnimationPlayer, engine::AnimationTransitions> players,
                           engine::Res<GameState> game, engine::Res<ModelCache> cache,
                           engine::Local<ReportedClips> reported) {
  const GameState& gs = *game;
  if (gs.entities.empty()) return;
  for (auto [visual, animated_mut] : actors) {
    const Animated& animated = *animated_mut;
    if (!animated.player) continue;
    auto it = gs.entities.find(protocol::EntityId{visual.id});
    if (it == gs.entities.end()) continue;
    auto model = cache->models.find(animated.model);
    if (model == cache->models.end() || !model->second.animation) continue;
    const ModelAnimation& anim = *model->second.animation;

    AnimationChoice choice = choose_animation(gs, it->first, it->second, animated, anim);
    std::optional<ClipPick> pick = clip_for_family(animated.family, choice.standard);
    if (!pick) {
      // Clearing the current pick limits the warning to once per lost row and makes the next valid
      // pick start afresh.
      if (animated.current) {
        tw::log::warn(TARGET, fmt::format("no clip row for {} ({})", choice.standard, family_text(animated.family)));
        animated_mut.write().current.reset();
      }
      continue;
    }
    const auto& cur = animated.current;
    // Different standard names can lead to the same pick, and then the running clip goes on
    // undisturbed.
    bool restart = !cur || cur->clip != pick->clip || cur->play != pick->play ||
                   (cur->play == ClipPlay::Fit && pick->play == ClipPlay::Fit && cur->seconds != pick->seconds);
    // Only Swing clips restart for a new attack while the same clip is current. A Once attack, as
    // wolves have, plays again only after another pick came between.
    if (pick->play == ClipPlay::Swing && choice.start > animated.last_swing) restart = true;
    if (!restart) continue;

    auto clip = anim.clips.find(std::string(pick->clip));
    if (clip == anim.clips.end()) {
      // The set holds each model and clip pair once, so the log gets one line although the lookup
      // repeats every frame. The previous clip keeps playing.
      if (reported->emplace(animated.model, std::string(pick->clip)).second) {
        tw::log::warn(TARGET, fmt::format("{}: clip {} is not in the file", animated.model, pick->clip));
      }
      continue;
    }
    auto p = players.get(*animated.player);
    if (!p) continue;
    auto [player, transitions] = *p;
    engine::ActiveAnimation& active = transitions.write().play(player.write(), clip->second.node, CLIP_FADE_S);
    const float length = clip->second.length_s;
    float speed = 1.0f;
    engine::RepeatAnimation repeat = engine::RepeatAnimation::Never;
    Animated& a = animated_mut.write();
    switch (pick->play) {
      case ClipPlay::Loop: repeat = engine::RepeatAnimation::Forever; break;
      case ClipPlay::Once:
      case ClipPlay::Lie: break;
      // Speed 0 holds the clip at its opening pose.
      case ClipPlay::Still: speed = 0.0f; break;
      case ClipPlay::Fit:
        // Only ever speeds up: a 1.0 s clip fitted to 0.25 s plays at 4, while a clip already
        // shorter keeps speed 1.
        if (pick->seconds > 0.0f && pick->seconds < length) speed = length / pick->seconds;
        break;
      case ClipPlay::Swing: {
        const double start = choice.start;
        // Learns the rhythm from two successive starts: 10.0 and 11.6 give 1.6 s. A gap above 2.5
        // s is taken as a pause and leaves the old interval; a last swing of 0 means there was
        // none yet.
        if (a.last_swing > 0.0 && a.last_swing < start && start - a.last_swing <= 2.5) {
          a.swing_interval = static_cast<float>(start - a.last_swing);
        }
        a.last_swing = start;
        // The own hero's speed comes from choose_animation. For others a 1.0 s clip at a 1.6 s
        // interval plays at 1.0 / 1.28 = 0.78; without a measured interval above 0.2 s the speed
        // stays 1.
        if (choice.speed_own) {
          speed = *choice.speed_own;
        } else if (a.swing_interval && length > 0.0f && *a.swing_interval > 0.2f) {
          speed = std::clamp(length / (*a.swing_interval * 0.8f), 0.5f, 3.0f);
        }
        break;
      }
    }
    active.set_repeat(repeat).set_speed(speed);
    // Recorded only once the clip really started, so the early exits above leave the actor to be
    // tried again next frame.
    a.current = pick;
  }
}

}  // namespace tw::client
