// Clip choice by family, graph building, the clip each actor plays, gear on
// models, and the whole chain from a glTF file written here to a moving bone.

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <fstream>
#include <map>
#include <numbers>

#include "actor_test_support.hpp"
#include "tw/asset_manifest/clips.hpp"
#include "tw/catalog/item.hpp"
#include "tw/engine/assets/asset_server.hpp"
#include "tw/engine/gltf/scene.hpp"
#include "tw/engine/log/log.hpp"
#include "tw/engine/render/visibility.hpp"
#include "tw/engine/time/time.hpp"

namespace tw::client {
namespace {

using namespace test;
using engine::Entity;

// The clip a family plays for any standard name must be one its files carry.
TEST(ClipForFamily, EveryClipChosenIsOneTheManifestListsForThatFamily) {
  using asset_manifest::ClipFamily;
  // All three hero styles are checked against the one Hero clip list, since each style picks its
  // own clips from it.
  const std::pair<ModelFamily, ClipFamily> families[] = {
      {ModelFamily::mossbell(), ClipFamily::Mossbell},
      {ModelFamily::wolf(), ClipFamily::Wolf},
      {ModelFamily::monster(), ClipFamily::Monster},
      {ModelFamily::hero(HeroStyle::Warden), ClipFamily::Hero},
      {ModelFamily::hero(HeroStyle::Champion), ClipFamily::Hero},
      {ModelFamily::hero(HeroStyle::Battlemage), ClipFamily::Hero},
  };
  for (const auto& [family, files] : families) {
    const auto carried = asset_manifest::clips_of(files);
    for (std::string_view name : standard_clip_names()) {
      const std::optional<ClipPick> pick = clip_for_family(family, name);
      // A family may have nothing to play for a name; that is allowed, and only a pick that was
      // made must exist.
      if (!pick) continue;
      EXPECT_NE(std::find(carried.begin(), carried.end(), pick->clip), carried.end())
          << family_text(family) << " plays " << pick->clip << " for " << name << ", which its files lack";
    }
  }
}

TEST(ClipForFamily, Table) {
  struct Case {
    ModelFamily family;
    std::string_view name;
    ClipPlay play;
    std::string_view clip;
  };
  // The rows cover each of Loop, Once, Still, Lie, Fit and Swing at least once. The same standard
  // name can lead elsewhere by family: Walking_A is Gallop for the wolf and Walk_2H for the
  // champion.
  const Case cases[] = {
      {ModelFamily::wolf(), "Walking_A", ClipPlay::Loop, "Gallop"},
      {ModelFamily::monster(), "Hit_A", ClipPlay::Once, "HitReact"},
      {ModelFamily::mossbell(), "Gallop", ClipPlay::Loop, "Running_A"},
      {ModelFamily::hero(HeroStyle::Warden), "Idle", ClipPlay::Loop, "Idle_Shield"},
      {ModelFamily::hero(HeroStyle::Champion), "Walking_A", ClipPlay::Loop, "Walk_2H"},
      {ModelFamily::hero(HeroStyle::Battlemage), "Spellcasting", ClipPlay::Loop, "Cast"},
      {ModelFamily::hero(HeroStyle::Champion), "Sit_Floor_Idle", ClipPlay::Still, "Idle_2H"},
      {ModelFamily::hero(HeroStyle::Warden), "Lie_Idle", ClipPlay::Lie, "Death"},
      {ModelFamily::hero(HeroStyle::Warden), "Hit_A", ClipPlay::Fit, "Stunned"},
      {ModelFamily::hero(HeroStyle::Warden), "Spellcast_Shoot", ClipPlay::Swing, "Attack_Spell"},
  };
  for (const Case& c : cases) {
    auto pick = clip_for_family(c.family, c.name);
    // The assert must come first, because the lines after it read through the optional.
    ASSERT_TRUE(pick) << c.name;
    EXPECT_EQ(pick->play, c.play) << c.name;
    EXPECT_EQ(pick->clip, c.clip) << c.name;
  }
  EXPECT_EQ(clip_for_family(ModelFamily::hero(HeroStyle::Warden), "Hit_A")->seconds, 0.25f);
  EXPECT_FALSE(clip_for_family(ModelFamily::mossbell(), "Dance"));
  const ModelFamily wolf[] = {ModelFamily::wolf()};
  // Pins the size of the wolf's whole clip list, so adding or dropping a clip for that family
  // means changing this number.
  EXPECT_EQ(collect_model_clips(wolf).size(), 18u);
}

// A model whose graph has the given clips, a root showing entity `id` and a linked player.
struct Rig {
  ActorApp a;
  Entity root{};
  Entity player{};
  // Graph index of each clip by name, filled in the constructor so that tests can ask the player
  // about a clip by its name.
  std::map<std::string, engine::AnimationNodeIndex> nodes;

  Rig(std::string model, ModelFamily family, std::vector<std::pair<std::string, float>> clips, std::uint64_t id,
      protocol::EntityKind kind) {
    using engine::sys;
    // Playing comes after the visual sync, so it works on the roots as they stand in that same
    // frame.
    a.app.add_systems(engine::Update, sys<play_actor_animations>.after(sys<sync_actor_visuals>));
    auto& graphs = *a.world().get_resource_unmarked<engine::Assets<engine::AnimationGraph>>();
    auto& clip_store = *a.world().get_resource_unmarked<engine::Assets<engine::AnimationClip>>();
    std::vector<engine::Handle<engine::AnimationClip>> handles;
    // Each clip has a length and no content, which is enough for tests of choice, speed and seek
    // time.
    for (auto& [name, len] : clips) handles.push_back(clip_store.add(engine::AnimationClip{len, {}}));
    auto [graph, idx] = engine::AnimationGraph::from_clips(handles);
    ModelAnimation anim;
    anim.graph = graphs.add(graph).id;
    for (std::size_t i = 0; i < clips.size(); ++i) {
      // Relies on from_clips returning its indices in the order of the handles, which is the order
      // of clips.
      anim.clips[clips[i].first] = ModelClip{idx[i], clips[i].second};
      nodes[clips[i].first] = idx[i];
    }
    ModelEntry entry;
    entry.animation = anim;
    // The model name here must equal Animated::model below, since that name is what ties the root
    // to this entry.
    a.world().get_resource_unmarked<ModelCache>()->models[model] = entry;
    put_entity(a.gs(), info_of(id, std::move(kind)), 0, 0);
    player = a.world().spawn(engine::AnimationPlayer{}, engine::AnimationTransitions{},
                             engine::AnimationGraphHandle{engine::Handle<engine::AnimationGraph>{anim.graph}});
    Animated an;
    an.model = model;
    an.family = family;
    // The player is linked by hand, as no scene is loaded that could supply one.
    an.player = player;
    root = a.world().spawn(Visual{id}, an);
    // The actor sync would give this id a root of its own; this one stands in for it.
    a.app.update();
    // Done after the first update, so it replaces whatever root the sync registered for this id
    // during that update.
    a.world().get_resource_unmarked<ActorVisuals>()->roots[id] = root;
  }
  const Animated& animated() { return *a.world().get<Animated>(root); }
  const engine::ActiveAnimation* active(const std::string& clip) {
    // The name must be one given to the constructor; at throws for any other.
    return a.world().get<engine::AnimationPlayer>(player)->animation(nodes.at(clip));
  }
  // Sets the game clock to an absolute time, not a step, and runs one update.
  void frame(double clock) {
    a.gs().clock = clock;
    a.app.update();
  }
};

TEST(PlayAnimations, DeathOnceLieRestartsSeatedHolds) {
  // Only Idle_Shield, Death and Run exist in this rig, so each flag value set below has to lead to
  // one of these three.
  Rig r("hero_plate", ModelFamily::hero(HeroStyle::Warden), {{"Idle_Shield", 2.0f}, {"Death", 1.5f}, {"Run", 0.8f}}, 4,
        ek::Player{catalog::Race::Human, catalog::Class::Knight});
  r.frame(1.0);
  ASSERT_TRUE(r.animated().current);
  EXPECT_EQ(r.animated().current->clip, "Idle_Shield");
  EXPECT_EQ(r.active("Idle_Shield")->repeat_mode, engine::RepeatAnimation::Forever);

  // The reference is reused for each later step, so the entity must stay in place for the whole
  // test.
  auto& flags = r.a.gs().entities.at(protocol::EntityId{4}).state.flags;
  flags = 0x02;
  r.frame(2.0);
  EXPECT_EQ(r.animated().current->play, ClipPlay::Once);
  EXPECT_EQ(r.active("Death")->repeat_mode, engine::RepeatAnimation::Never);
  const auto transitions = r.a.world().get<engine::AnimationTransitions>(r.player)->transitions.size();
  EXPECT_GE(transitions, 1u) << "the idle fades out";
  // A decline of 1 / 0.18, about 5.56 per second, takes the old clip from full weight to nothing
  // in 0.18 s.
  EXPECT_NEAR(r.a.world().get<engine::AnimationTransitions>(r.player)->transitions[0].decline_per_second, 1.0f / 0.18f,
              1e-3f);
  // Moves Death to 1.0 of its 1.5 s by hand, so that a restart would show as a seek time near 0.
  r.a.world().get_mut<engine::AnimationPlayer>(r.player)->write().animation(r.nodes.at("Death"))->seek_to(1.0f);
  r.frame(2.5);
  EXPECT_NEAR(r.active("Death")->seek_time, 1.0f, 0.2f) << "not restarted while dead";

  flags = 0x10;
  r.frame(3.0);
  EXPECT_EQ(r.animated().current->play, ClipPlay::Lie);
  // Both steps use the Death clip, so a comparison by clip name alone would miss the change and
  // leave the seek time near 1.0.
  EXPECT_LT(r.active("Death")->seek_time, 0.5f) << "Lie is a different play: restarted";

  flags = 0x20;
  r.frame(4.0);
  EXPECT_EQ(r.animated().current->play, ClipPlay::Still);
  // A held pose is the idle clip at speed 0, not a clip of its own.
  EXPECT_EQ(r.active("Idle_Shield")->speed, 0.0f);

  flags = 0x01;
  r.frame(5.0);
  EXPECT_EQ(r.animated().current->clip, "Run");
}

TEST(PlayAnimations, SwingPaceOfARemoteHero) {
  Rig r("hero_plate", ModelFamily::hero(HeroStyle::Warden), {{"Idle_Shield", 2.0f}, {"Attack_Sweep", 1.2f}}, 4,
        ek::Player{catalog::Race::Human, catalog::Class::Knight});
  // The hero is remote because own_id is not set to 4, so its swings are known only from the start
  // times in action_times.
  auto& starts = r.a.gs().action_times;
  struct Step {
    double swing_at;
    double clock;
    std::optional<float> interval;
    float speed;
  };
  // Rows build on each other through last_swing and swing_interval, so their order matters. In the
  // second, 11.0 - 10.0 gives an interval of 1.0 s and the 1.2 s clip has to fit into 0.8 of it,
  // hence speed 1.5. The third stores 0.1 but plays at normal speed, and the fourth shows that a 3
  // s gap does not replace the stored 0.1.
  const Step steps[] = {
      {10.0, 10.1, std::nullopt, 1.0f},  // first swing: no interval yet
      {11.0, 11.1, 1.0f, 1.5f},          // 1.0 s apart: 1.2 / 0.8
      {11.1, 11.15, 0.1f, 1.0f},         // 0.1 s apart: too short to pace
      {14.1, 14.2, 0.1f, 1.0f},          // 3 s apart: interval kept
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.swing_at);
    // A new start time is the sign of a new swing; the clock then stands at most 0.1 s after it.
    starts[protocol::EntityId{4}] = s.swing_at;
    r.frame(s.clock);
    EXPECT_EQ(r.animated().current->clip, "Attack_Sweep");
    EXPECT_EQ(r.animated().swing_interval, s.interval);
    EXPECT_FLOAT_EQ(r.active("Attack_Sweep")->speed, s.speed);
    EXPECT_DOUBLE_EQ(r.animated().last_swing, s.swing_at);
  }
}

TEST(PlayAnimations, OwnRunningSwingAndAttackNames) {
  Rig r("hero_plate", ModelFamily::hero(HeroStyle::Warden), {{"Idle_Shield", 2.0f}, {"Attack_Sweep", 0.6f}}, 4,
        ek::Player{catalog::Race::Human, catalog::Class::Knight});
  GameState& gs = r.a.gs();
  // Making id 4 the own hero switches the source of the pace: the swing length comes from gs.swing
  // and no earlier swing is needed.
  gs.own_id = protocol::EntityId{4};
  gs.swing.state = SwingState::Swinging;
  gs.swing.swing_started = 20.0;
  gs.swing.swing_length = 1.0f;
  r.frame(20.2);
  EXPECT_EQ(r.animated().current->clip, "Attack_Sweep");
  // The 0.6 s clip has to fit into 0.8 of the 1.0 s swing: 0.6 / 0.8 = 0.75, so here it is slowed
  // down.
  EXPECT_FLOAT_EQ(r.active("Attack_Sweep")->speed, 0.75f);

  // Attack names by caster, family and weapon.
  const Animated barbarian{std::nullopt, 0.0, std::nullopt, "barbarian", std::nullopt, ModelFamily::mossbell()};
  // The entry is passed straight to choose_animation and never added to the game state; only its
  // action time is looked up there by id.
  EntityEntry e = new_entity_entry(info_of(8, ek::Npc{protocol::NpcRole::Smith}));
  // A start time equal to the clock means the attack has just begun.
  gs.action_times[protocol::EntityId{8}] = gs.clock;
  // An empty animation will do, since only the standard name is checked here and not the clip
  // found for it.
  const ModelAnimation none;
  e.info.main_hand = catalog::weapon_item_id(catalog::Tier::Iron, catalog::WeaponKind::Polearm);
  // The weapon decides for this model: a polearm gives the two-handed slice, and the sword below
  // the one-handed chop.
  EXPECT_EQ(choose_animation(gs, protocol::EntityId{8}, e, barbarian, none).standard, "2H_Melee_Attack_Slice");
  e.info.main_hand = catalog::weapon_item_id(catalog::Tier::Iron, catalog::WeaponKind::Sword);
  EXPECT_EQ(choose_animation(gs, protocol::EntityId{8}, e, barbarian, none).standard, "1H_Melee_Attack_Chop");
  EntityEntry wizard = new_entity_entry(info_of(9, ek::Player{catalog::Race::Human, catalog::Class::Wizard}));
  gs.action_times[protocol::EntityId{9}] = gs.clock;
  const Animated robes{std::nullopt, 0.0,          std::nullopt,
                       "hero_robes", std::nullopt, ModelFamily::hero(HeroStyle::Battlemage)};
  // The wizard attacks with a spell although no main hand was set, so the name does not depend on
  // a weapon here.
  EXPECT_EQ(choose_animation(gs, protocol::EntityId{9}, wizard, robes, none).standard, "Spellcast_Shoot");
}

TEST(PlayAnimations, MissingClipReportedOncePerModel) {
  // Idle is the only clip in this model, so anything else the wolf wants to play is missing.
  Rig r("wolf", ModelFamily::wolf(), {{"Idle", 1.0f}}, 6, ek::Monster{"dire_wolf"});
  std::vector<std::string> warnings;
  // The layer writes into a local vector by reference, so it must be removed before the test
  // returns. That is why remove_layer comes before the first assert, which may leave early.
  auto layer = tw::log::add_layer([&](const tw::log::Event& e) {
    if (e.level == tw::log::Level::Warn) warnings.push_back(e.message);
  });
  r.frame(1.0);
  r.a.gs().entities.at(protocol::EntityId{6}).state.flags = 0x01;  // Gallop, not in the file
  r.frame(2.0);
  // The second frame with the same flag is the real check: it must not add another warning.
  r.frame(3.0);
  tw::log::remove_layer(layer);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "wolf: clip Gallop is not in the file");
  EXPECT_EQ(r.animated().current->clip, "Idle") << "the previous clip keeps playing";
}

// ---- Gear on models: listed gear nodes stay, others hide; hero weapons hang on bones of the exact name.

struct GearApp {
  ActorApp a;
  // The process id keeps test processes running at the same time out of each other's folder.
  std::filesystem::path root = std::filesystem::temp_directory_path() / ("tw_gear_" + std::to_string(::getpid()));
  GearApp() {
    std::filesystem::create_directories(root);
    // The asset folder stays empty, so no model scene arrives from disk and the tests build one by
    // hand with scene().
    a.app.add_plugins(engine::AssetPlugin{root});
    a.app.add_systems(engine::Update, engine::sys<attach_gear>.after(engine::sys<sync_actor_visuals>));
  }
  ~GearApp() { std::filesystem::remove_all(root); }
  // The model scene of actor `id` as the file would give it: each name a node under the scene root, or under a
  // chain of `depth` unnamed nodes.
  std::map<std::string, Entity> scene(std::uint64_t id, std::initializer_list<std::string> names, int depth = 0) {
    // Needs an update after the entity was put in, because the actor root and its first child, the
    // model root, must already exist.
    const Entity model_root = a.world().children_of(*a.root_of(id))[0];
    std::map<std::string, Entity> out;
    for (const std::string& name : names) {
      Entity up = model_root;
      // Each pass adds one unnamed parent, so a named node ends up depth + 1 levels below the
      // model root.
      for (int i = 0; i < depth; ++i) {
        const Entity link = a.world().spawn(engine::Transform{});
        a.world().set_parent(link, up);
        up = link;
      }
      // Nodes start as Inherited, so a later Hidden can only have been set by a system under test.
      // hidden() also needs this component to be there.
      const Entity node = a.world().spawn(engine::Name{name}, engine::Visibility::Inherited);
      a.world().set_parent(node, up);
      out[name] = node;
    }
    return out;
  }
  bool hidden(Entity e) { return *a.world().get<engine::Visibility>(e) == engine::Visibility::Hidden; }
  std::size_t weapons_on(Entity bone) {
    std::size_t n = 0;
    // Counts direct children only; a weapon hung further down would not be found.
    for (Entity c : a.world().children_of(bone)) n += a.world().has<HeroWeapon3d>(c) ? 1u : 0u;
    return n;
  }
};

TEST(AttachGear, AGuardShowsExactlyItsListedNodes) {
  GearApp g;
  put_entity(g.a.gs(), info_of(5, ek::Npc{protocol::NpcRole::Guard}), 0, 0);
  // This update creates the actor root and its model child, which scene() needs; the update after
  // the nodes are added lets attach_gear see them.
  g.a.app.update();
  auto nodes = g.scene(5, {"1H_Sword", "Rectangle_Shield", "Knight_Helmet", "Round_Shield", "Spike_Shield", "2H_Sword",
                           "Mug", "Spellbook", "Body"});
  // Eleven levels below the root is still found; twelve is not.
  auto deep = g.scene(5, {"1H_Axe"}, 9);
  // The model root is itself one level below the actor root. With 10 links the node is at 1 + 10 +
  // 1 = 12, and with 9 links it is at 11.
  auto too_deep = g.scene(5, {"2H_Axe"}, 10);
  g.a.app.update();
  // Body is no gear name, so it stays visible without being listed for the guard.
  for (const char* shown : {"1H_Sword", "Rectangle_Shield", "Knight_Helmet", "Body"}) {
    EXPECT_FALSE(g.hidden(nodes.at(shown))) << shown;
  }
  for (const char* gone : {"Round_Shield", "Spike_Shield", "2H_Sword", "Mug", "Spellbook"}) {
    EXPECT_TRUE(g.hidden(nodes.at(gone))) << gone;
  }
  EXPECT_TRUE(g.hidden(deep.at("1H_Axe"))) << "the node and 11 ancestors reach the root";
  EXPECT_FALSE(g.hidden(too_deep.at("2H_Axe"))) << "nested deeper than 11 levels: never hidden";
}

TEST(AttachGear, KnightWeaponsHangOnTheirBonesByExactName) {
  struct Case {
    catalog::WeaponKind kind;
    std::size_t right_hand, left_forearm;
  };
  // The two counts are for the right hand and the left forearm: a sword knight carries something
  // on both, a two-hander on the hand alone.
  for (const Case c : {Case{catalog::WeaponKind::Sword, 1, 1}, Case{catalog::WeaponKind::TwoHander, 1, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    GearApp g;
    protocol::EntityInfo info = info_of(6, ek::Player{catalog::Race::Human, catalog::Class::Knight});
    info.main_hand = catalog::weapon_item_id(catalog::Tier::Iron, c.kind);
    put_entity(g.a.gs(), std::move(info), 0, 0);
    g.a.app.update();
    // The last bone's name begins with the whole name of the right hand, so matching by prefix
    // would hang a weapon there too.
    auto bones = g.scene(6, {"mixamorig:RightHand", "mixamorig:LeftForeArm", "mixamorig:RightHandIndex1"});
    g.a.app.update();
    // The counts below are exact, so a weapon hung a second time in this further update would show
    // up as 2.
    g.a.app.update();
    EXPECT_EQ(g.weapons_on(bones.at("mixamorig:RightHand")), c.right_hand);
    EXPECT_EQ(g.weapons_on(bones.at("mixamorig:LeftForeArm")), c.left_forearm);
    EXPECT_EQ(g.weapons_on(bones.at("mixamorig:RightHandIndex1")), 0u) << "a longer name is another bone";
    EXPECT_FALSE(g.hidden(bones.at("mixamorig:RightHand")));
  }
}

// ---- The whole chain from a file.

std::string base64(const std::vector<std::uint8_t>& in) {
  static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < in.size(); i += 3) {
    // Packs three bytes into 24 bits and cuts them into four groups of six. Bytes past the end
    // count as zero and their characters become padding: the single byte 0x4D gives TQ==.
    std::uint32_t v = static_cast<std::uint32_t>(in[i]) << 16;
    if (i + 1 < in.size()) v |= static_cast<std::uint32_t>(in[i + 1]) << 8;
    if (i + 2 < in.size()) v |= in[i + 2];
    out += t[(v >> 18) & 63];
    out += t[(v >> 12) & 63];
    out += i + 1 < in.size() ? t[(v >> 6) & 63] : '=';
    out += i + 2 < in.size() ? t[v & 63] : '=';
  }
  return out;
}

void put_floats(std::vector<std::uint8_t>& b, std::initializer_list<float> fs) {
  for (float f : fs) {
    std::uint8_t raw[4];
    // Copies the bytes in the host's order. glTF buffers are little-endian, so the host has to be
    // as well.
    std::memcpy(raw, &f, 4);
    b.insert(b.end(), raw, raw + 4);
  }
}

// A rig named like the mixamo skeletons: Armature → mixamorig:Hips →
// mixamorig:Spine, a "Mug" gear node, and clips "Idle" (the spine turns 90°
// about z over 1 s) and "Death" (the hips turn). With `body_beside`, a
// "Body" node sits at the top level after the armature, as a skinned mesh
// often does.
void write_rig(const std::filesystem::path& file, bool body_beside) {
  // A quaternion holds half the angle, so a 90° turn uses the sine and cosine of 45°.
  const float s = std::sin(std::numbers::pi_v<float> / 4.0f), c = std::cos(std::numbers::pi_v<float> / 4.0f);
  std::vector<std::uint8_t> b;
  // The three calls fix the layout that the JSON below describes: two key times in 8 bytes at
  // offset 0, then two blocks of two quaternions, 32 bytes each, at offsets 8 and 40. Together
  // that is 72 bytes, so a change here means changing the buffer length and views too.
  put_floats(b, {0.0f, 1.0f});
  // Two keys in x, y, z, w order: no turn at 0 s, then 90° about z at 1 s. The next block turns
  // about x instead.
  put_floats(b, {0, 0, 0, 1, 0, 0, s, c});
  put_floats(b, {0, 0, 0, 1, s, 0, 0, c});
  std::filesystem::create_directories(file.parent_path());
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before anything loads it.
  std::ofstream(file) << R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":)"
                      << (body_beside ? "[0,4]" : "[0]") << R"(}],
"nodes":[{"name":"Armature","children":[1,3]},{"name":"mixamorig:Hips","children":[2]},
{"name":"mixamorig:Spine","translation":[0,1,0]},{"name":"Mug"},{"name":"Body"}],
"buffers":[{"byteLength":72,"uri":"data:application/octet-stream;base64,)"
                      << base64(b) << R"("}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":8},{"buffer":0,"byteOffset":8,"byteLength":32},
{"buffer":0,"byteOffset":40,"byteLength":32}],
"accessors":[{"bufferView":0,"componentType":5126,"count":2,"type":"SCALAR","min":[0],"max":[1]},
{"bufferView":1,"componentType":5126,"count":2,"type":"VEC4"},{"bufferView":2,"componentType":5126,"count":2,"type":"VEC4"}],
"animations":[{"name":"Idle","samplers":[{"input":0,"output":1}],"channels":[{"sampler":0,"target":{"node":2,"path":"rotation"}}]},
{"name":"Death","samplers":[{"input":0,"output":2}],"channels":[{"sampler":0,"target":{"node":1,"path":"rotation"}}]}]})";
}

void file_to_moving_bone(bool body_beside) {
  const auto root = std::filesystem::temp_directory_path() / ("tw_actor_chain_" + std::to_string(::getpid()));
  // The path below root must equal wolf.path further down, as the asset server looks it up under
  // the same folder.
  write_rig(root / "fernhold/creatures/wolf.gltf", body_beside);
  engine::App app;
  using engine::sys;
  app.add_plugins(engine::TimePlugin{}, engine::AssetPlugin{root}, engine::AnimationPlugin{});
  // Each update moves engine time by exactly 100 ms, however long it really takes, so the pose
  // does not depend on the speed of the machine.
  app.insert_resource(engine::TimeUpdateStrategy::manual(std::chrono::milliseconds(100)));
  app.init_resource<engine::Assets<engine::Mesh>>();
  app.init_resource<engine::Assets<engine::StandardMaterial>>();
  app.insert_resource(make_game_state({}, {}, {}));
  app.add_systems(engine::Startup, sys<setup_actor_assets>);
  // Only the wolf's file exists here; the other catalogued files would only log their absence.
  ModelEntry wolf;
  wolf.path = "fernhold/creatures/wolf.gltf";
  // Loading is requested before the first update, and the cache entry keeps the id by which the
  // loaded file can be found.
  wolf.file = app.world().get_resource_unmarked<engine::AssetServer>()->load_gltf(wolf.path).id;
  ModelCache cache;
  cache.models.emplace("wolf", wolf);
  app.insert_resource(std::move(cache));
  // The chain fixes the order: actors get their visuals first, then graphs are built, gear is
  // sorted out, and only then a clip is chosen.
  app.add_systems(engine::Update, engine::chain(sys<sync_actor_visuals>, sys<build_animation_graphs>, sys<attach_gear>,
                                                sys<play_actor_animations>));
  GameState& gs = *app.world().get_resource_unmarked<GameState>();
  // The monster is named dire_wolf but has to be shown with the model cached as wolf, which the
  // checks below rely on.
  put_entity(gs, info_of(3, ek::Monster{"dire_wolf"}), 0, 0);

  auto spine = [&]() -> std::optional<Entity> {
    auto* names = app.world().storage<engine::Name>();
    // The storage pointer may be null while no entity has a Name, hence the test in the loop
    // condition.
    for (std::size_t i = 0; names && i < names->size(); ++i) {
      if (names->value_at(i).value == "mixamorig:Spine") return names->entities()[i];
    }
    return std::nullopt;
  };
  Entity actor{};
  // Tries up to 200 updates and stops once a clip is playing. The sleep gives the file load real
  // time to finish, which the manual clock cannot do.
  for (int i = 0; i < 200; ++i) {
    // The game clock is separate from engine time and is moved by hand, by the same 0.1 s as each
    // update.
    gs.clock += 0.1;
    app.update();
    actor = app.world().get_resource<ActorVisuals>()->roots.at(3);
    const Animated* a = app.world().get<Animated>(actor);
    if (a && a->current) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const Animated* a = app.world().get<Animated>(actor);
  ASSERT_TRUE(a && a->player && a->current) << "graph built, player linked, a clip chosen";
  EXPECT_EQ(a->current->clip, "Idle");
  const ModelEntry& entry = app.world().get_resource<ModelCache>()->models.at("wolf");
  ASSERT_TRUE(entry.animation);
  EXPECT_EQ(entry.animation->clips.size(), 2u) << "Idle and Death; the file has no Gallop or Attack";
  // The length comes from the last key time in the file, 1 s.
  EXPECT_FLOAT_EQ(entry.animation->clips.at("Idle").length_s, 1.0f);

  ASSERT_TRUE(spine());
  const engine::Quat before = app.world().get<engine::Transform>(*spine())->rotation;
  // Four updates are 0.4 s of the 1 s turn, about 36°. From rest that brings the quaternion's z to
  // sin 18°, about 0.31, well over the 0.1 asked for.
  for (int i = 0; i < 4; ++i) app.update();
  const engine::Quat after = app.world().get<engine::Transform>(*spine())->rotation;
  EXPECT_GT(std::fabs(after.z - before.z), 0.1f) << "the pose moved the bone";

  // The wolf lists no gear: the Mug node is hidden.
  auto* names = app.world().storage<engine::Name>();
  for (std::size_t i = 0; i < names->size(); ++i) {
    if (names->value_at(i).value == "Mug") {
      // Names are searched across the whole world, which works because this rig has just one Mug
      // node.
      EXPECT_EQ(*app.world().get<engine::Visibility>(names->entities()[i]), engine::Visibility::Hidden);
    }
  }
  std::filesystem::remove_all(root);
}

TEST(AnimationChain, FileToGraphToPlayToMovingBone) {
  // Runs the chain for both scene shapes, as a second top-level node changes what the animated
  // skeleton hangs under.
  for (bool body_beside : {false, true}) {
    SCOPED_TRACE(body_beside ? "a body node beside the armature" : "one top-level node");
    file_to_moving_bone(body_beside);
  }
}

}  // namespace
}  // namespace tw::client
