// Plates and combat texts, effects, sound cues, the settings file and music,
// through their rules and a headless app.

#include <filesystem>
#include <fstream>
#include <map>

#include <fmt/format.h>

#include "actor_test_support.hpp"
#include "tw/client/actors/effects.hpp"
#include "tw/client/actors/plates.hpp"
#include "tw/client/actors/sound.hpp"
#include "tw/engine/time/time.hpp"

namespace tw::client {
namespace {

using namespace test;
using engine::Color;

// Monsters and bags show a plate below 25, players and NPCs below 70, and the limit itself is
// already too far. Being the target lifts the limit: the boar at 300 still gets one.
TEST(Plates, WhoGetsOneByKindAndDistance) {
  GameState gs;
  gs.own_id = protocol::EntityId{1};
  gs.own_pos = P2{0, 0};
  struct Case {
    protocol::EntityKind kind;
    float x;
    bool targeted;
    bool want;
  };
  const Case cases[] = {
      {ek::Monster{"boar"}, 24.9f, false, true}, {ek::Monster{"boar"}, 25.0f, false, false},
      {ek::Monster{"boar"}, 300.0f, true, true}, {ek::Player{}, 69.9f, false, true},
      {ek::Player{}, 70.0f, false, false},       {ek::Npc{protocol::NpcRole::Guard}, 69.0f, false, true},
      {ek::Bag{}, 24.0f, false, true},           {ek::Bag{}, 26.0f, false, false},
  };
  for (const Case& c : cases) {
    // Each case overwrites entity 5. The hero stands at the origin, so x is the distance.
    EntityEntry& e = put_entity(gs, info_of(5, c.kind), c.x, 0);
    gs.target = c.targeted ? std::optional(protocol::EntityId{5}) : std::nullopt;
    EXPECT_EQ(wants_plate(gs, protocol::EntityId{5}, e), c.want) << c.x;
  }
  // At distance 0 only the rule about the own id can refuse the plate.
  EntityEntry& own = put_entity(gs, info_of(1, ek::Player{}), 0, 0);
  EXPECT_FALSE(wants_plate(gs, protocol::EntityId{1}, own)) << "never the own hero";
}

// Heights depend on kind and size. The gatekeeper's anchor is 0.53 × 2.72 + 0.1 = 1.5416 and the
// human knight's 1.8 + 0.1 = 1.9, both with a gap of 0.1 above the figure.
TEST(Plates, AnchorHeightsLabelsAndColours) {
  EXPECT_NEAR(plate_anchor_height(info_of(1, ek::Monster{"x"}, 0.5f)), 1.5f, 1e-5f);
  EXPECT_NEAR(plate_anchor_height(info_of(1, ek::Bag{})), 0.9f, 1e-6f);
  EXPECT_NEAR(plate_anchor_height(info_of(1, ek::Npc{protocol::NpcRole::Gatekeeper})), 0.53f * 2.72f + 0.1f, 1e-5f);
  EXPECT_NEAR(plate_anchor_height(info_of(1, ek::Player{catalog::Race::Human, catalog::Class::Knight})),
              1.8f * 1.0f + 0.1f, 1e-5f);

  struct MonsterCase {
    int level;
    Color colour;
  };
  // The colour depends on the level difference to the viewer, who is level 10 below: +3 yellow, +6
  // red, −5 blue, −6 grey, equal white.
  const MonsterCase monsters[] = {{13, Color::srgb(1.0f, 0.85f, 0.2f)},
                                  {16, Color::srgb(1.0f, 0.25f, 0.2f)},
                                  {5, Color::srgb(0.35f, 0.65f, 1.0f)},
                                  {4, Color::srgb(0.55f, 0.55f, 0.55f)},
                                  {10, Color::WHITE()}};
  for (const MonsterCase& m : monsters) {
    EntityEntry e = new_entity_entry(info_of(2, ek::Monster{"boar"}, 1.0f, "Boar"));
    // Replaces the fixed level that info_of gives to all entities.
    e.info.level = static_cast<std::uint8_t>(m.level);
    PlateLook look = plate_look(e, 10);
    EXPECT_EQ(look.label, fmt::format("Boar Lv{}", m.level));
    EXPECT_EQ(look.colour, m.colour) << m.level;
  }

  struct PlayerCase {
    std::uint16_t flags;
    protocol::Karma karma;
    std::string caption;
    std::string label;
  };
  // Several flags may be set at once, and the label picks one state. Asleep (0x10) and dead (0x02)
  // both win over seated (0x20), and a dead player gets no suffix. In the last case the caption
  // stands in brackets on a line above the name.
  const PlayerCase players[] = {
      {0x20 | 0x10, protocol::Karma::White, "", "Ann Zzz"},
      {0x20 | 0x02, protocol::Karma::White, "", "Ann"},
      {0x20, protocol::Karma::Red, "", "Ann (sitting)"},
      {0x40 | 0x08, protocol::Karma::Purple, "Cheap swords", "[Cheap swords]\nAnn (escaping)"},
  };
  for (const PlayerCase& p : players) {
    EntityEntry e = new_entity_entry(info_of(3, ek::Player{}, 1.0f, "Ann"));
    e.state.flags = p.flags;
    e.state.karma = p.karma;
    e.info.caption = p.caption;
    PlateLook look = plate_look(e, 1);
    EXPECT_EQ(look.label, p.label);
    // Only red karma changes the background; white and purple both keep it white.
    EXPECT_EQ(look.background == Color::WHITE(), p.karma != protocol::Karma::Red);
  }
  // An NPC's caption goes below the name in angle brackets, where a player's goes above it in
  // square ones.
  EntityEntry npc = new_entity_entry(info_of(4, ek::Npc{protocol::NpcRole::Smith}, 1.0f, "Bram"));
  npc.info.caption = "Smith";
  EXPECT_EQ(plate_look(npc, 1).label, "Bram\n<Smith>");
}

// The font is 14 up to a distance of 20, then shrinks to 11; 45 gives 12.5, half way. A floating
// text is opaque until 0.4 s and then fades over one second: at 0.9 s, (1.4 − 0.9) / 1 = 0.5 is
// left.
TEST(Plates, FontSizeAndFloatingTextFade) {
  EXPECT_EQ(plate_font_size(10.0f), 14.0f);
  EXPECT_EQ(plate_font_size(20.0f), 14.0f);
  EXPECT_EQ(plate_font_size(45.0f), 12.5f);
  EXPECT_EQ(plate_font_size(100.0f), 11.0f);
  EXPECT_FLOAT_EQ(float_text_alpha(0.4f), 1.0f);
  EXPECT_NEAR(float_text_alpha(0.9f), 0.5f, 1e-6f);
  EXPECT_NEAR(float_text_alpha(1.4f), 0.0f, 1e-6f);
}

// The plate system in a headless app: one camera at (0, 1.5, 10) looking along −z at the actors near the origin.
struct PlateApp {
  engine::App app;
  engine::Entity camera{};
  PlateApp() {
    app.insert_resource(make_game_state({}, {}, {}));
    app.add_systems(engine::Update, engine::sys<update_plates>);
    engine::Camera cam;
    // There is no window to take a size from, so the camera gets its viewport here; placing plates
    // on the screen needs one.
    cam.physical_width = 320;
    cam.physical_height = 180;
    camera = app.world().spawn(cam, engine::Camera3d{}, engine::PerspectiveProjection{},
                               engine::GlobalTransform::from(engine::Transform{{0.0f, 1.5f, 10.0f}}));
    gs().phase = GamePhase::World;
    gs().own_id = protocol::EntityId{1};
    // The own hero is in the table and in view, so a plate for it would show up in the tests'
    // counts.
    put_entity(gs(), info_of(1, ek::Player{}), 0, 0);
  }
  GameState& gs() { return *app.world().get_resource_unmarked<GameState>(); }
  template <class T>
  std::vector<engine::Entity> all() {
    auto* s = app.world().storage<T>();
    // Returns a copy, so the list stays usable after later frames spawn or despawn entities. Null
    // storage gives an empty list.
    return s ? std::vector<engine::Entity>(s->entities().begin(), s->entities().end()) : std::vector<engine::Entity>{};
  }
};

TEST(Plates, SystemBackdropHidingRemovalAndFloatingTexts) {
  PlateApp p;
  put_entity(p.gs(), info_of(5, ek::Monster{"boar"}), 1, 0);
  p.app.update();
  p.app.update();
  ASSERT_EQ(p.all<Plate>().size(), 1u) << "one plate: the boar's, never the own hero's";
  const engine::Entity plate = p.all<Plate>()[0];
  EXPECT_FALSE(p.app.world().get<engine::ui::ImageNode>(plate)->image.is_valid()) << "no skin yet: no backdrop";
  EXPECT_EQ(*p.app.world().get<engine::Visibility>(plate), engine::Visibility::Inherited);

  // Once the skin is loaded the plate shows its text plate, nine-sliced.
  ui::SkinTextures skin;
  // Just an id with no image loaded behind it; the test only compares handles.
  skin.text_plate = engine::Handle<engine::Image>{42};
  p.app.insert_resource(skin);
  p.app.update();
  // Fetched after the update and from the same plate entity: an existing plate must pick up the
  // skin, not only a new one.
  const auto* image = p.app.world().get<engine::ui::ImageNode>(plate);
  EXPECT_EQ(image->image, skin.text_plate);
  EXPECT_EQ(image->mode, engine::ui::ImageMode::Sliced);

  // The camera passes the boar, still looking along −z: the anchor is behind it and the plate hides.
  p.app.world().get_mut<engine::GlobalTransform>(p.camera)->write() =
      engine::GlobalTransform::from(engine::Transform{{0.0f, 1.5f, -10.0f}});
  p.app.update();
  EXPECT_EQ(*p.app.world().get<engine::Visibility>(plate), engine::Visibility::Hidden);

  // The boar leaves the table: its plate and its text go.
  const engine::Entity text = p.app.world().children_of(plate)[0];
  p.gs().entities.erase(protocol::EntityId{5});
  p.app.update();
  EXPECT_TRUE(p.all<Plate>().empty());
  EXPECT_FALSE(p.app.world().is_alive(text));

  // A floating text lives 1.4 s.
  p.gs().clock = 3.0;
  FloatTextRequest hit;
  hit.text = "-12";
  // The age is the game clock minus this time. At 4.4 the text is 1.4 s old and still there; at
  // 4.41 it is gone.
  hit.born = 3.0;
  hit.colour = Color::srgb(1.0f, 0.0f, 0.0f);
  p.app.world().send_event(hit);
  p.app.update();
  ASSERT_EQ(p.all<FloatText>().size(), 1u);
  p.gs().clock = 4.4;
  p.app.update();
  EXPECT_EQ(p.all<FloatText>().size(), 1u);
  p.gs().clock = 4.41;
  p.app.update();
  EXPECT_TRUE(p.all<FloatText>().empty());
}

// The request's last number picks the kind of effect, and with it how many pieces fly and at which
// level they start. Alpha is rounded to levels in eighths, so fading pieces can share a few cached
// materials instead of needing one for each alpha.
TEST(Effects, PiecesLevelsAndMaterials) {
  auto sparks = effect_pieces(EffectRequest{P2{0, 0}, 4, 0}, 2.0);
  ASSERT_EQ(sparks.size(), 6u);
  EXPECT_FLOAT_EQ(sparks[0].fx.velocity.x, 3.0f) << "a = 0 at (0, 0): the first spark flies along +x";
  EXPECT_NEAR(sparks[0].fx.velocity.z, 0.0f, 1e-6f);
  EXPECT_EQ(sparks[0].fx.level, 8);
  EXPECT_EQ(effect_level(effect_alpha(0, 0.0f)), 8);
  EXPECT_EQ(effect_level(effect_alpha(0, 0.5f)), 3);
  EXPECT_EQ(effect_level(effect_alpha(2, 0.99f)), 8) << "motes stay opaque";
  EXPECT_EQ(effect_pieces(EffectRequest{P2{1, 2}, 8, 1}, 0.0).size(), 4u);
  EXPECT_EQ(effect_pieces(EffectRequest{P2{1, 2}, 5, 2}, 0.0).size(), 12u);
  EXPECT_EQ(effect_pieces(EffectRequest{P2{1, 2}, 6, 3}, 0.0)[0].fx.level, 5);

  // Same colour index, kind and level give the same handle. Level 4 of 8 is alpha 0.5 with
  // additive blending, and a full level 8 is drawn opaque. Three calls leave two materials.
  FxCache cache;
  engine::Assets<engine::StandardMaterial> mats;
  auto add = effect_material(cache, mats, 4, 1, 4);
  EXPECT_EQ(effect_material(cache, mats, 4, 1, 4), add);
  EXPECT_TRUE(std::holds_alternative<engine::alpha::Add>(mats.get(add)->alpha_mode));
  EXPECT_FLOAT_EQ(mats.get(add)->base_color.a, 0.5f);
  EXPECT_TRUE(mats.get(add)->unlit);
  auto opaque = effect_material(cache, mats, 5, 0, 8);
  EXPECT_TRUE(std::holds_alternative<engine::alpha::Opaque>(mats.get(opaque)->alpha_mode));
  EXPECT_EQ(mats.len(), 2u);
}

struct FxApp {
  engine::App app;
  FxApp() {
    using engine::sys;
    app.add_plugins(engine::TimePlugin{});
    // Time moves 50 ms per update, while the age of the pieces follows the game state's clock,
    // which the tests set by hand.
    app.insert_resource(engine::TimeUpdateStrategy::manual(std::chrono::milliseconds(50)));
    app.init_resource<engine::Assets<engine::Mesh>>();
    app.init_resource<engine::Assets<engine::StandardMaterial>>();
    app.insert_resource(make_game_state({}, {}, {}));
    app.insert_resource(FxCache{});
    // New pieces are spawned and the cap applied before the fade handles the same frame.
    app.add_systems(engine::Update, engine::chain(sys<update_effects>, sys<fade_effects>));
  }
  GameState& gs() { return *app.world().get_resource_unmarked<GameState>(); }
  std::size_t count() {
    auto* s = app.world().storage<Fx>();
    return s ? s->size() : 0;
  }
};

TEST(Effects, CapOfSixtyFourAndLifetimes) {
  FxApp f;
  // 11 requests of 6 sparks make 66 pieces, already over the cap before the last request is added.
  for (int i = 0; i < 11; ++i) f.app.world().send_event(EffectRequest{P2{0, 0}, 4, 0});
  f.app.world().send_event(EffectRequest{P2{5, 5}, 4, 0});  // 72 pieces; its 6 are the last spawned
  f.app.update();
  EXPECT_EQ(f.count(), 64u);
  // The first 8 spawned went: all 6 of the last burst remain.
  std::size_t last_burst = 0;
  for (engine::Entity e : f.app.world().storage<Fx>()->entities()) {
    // 2.5 is half way between the bursts at x = 0 and x = 5. A spark flying at 3 per second moves
    // just 0.15 in a frame of 0.05 s, so the two can't mix.
    if (f.app.world().get<engine::Transform>(e)->translation.x > 2.5f) ++last_burst;
  }
  EXPECT_EQ(last_burst, 6u);
  // Sparks live 0.25 s.
  f.gs().clock = 0.3;
  f.app.update();
  EXPECT_EQ(f.count(), 0u);

  // Born at clock 0.3: at 1.1 the motes are 0.8 s old and remain, at 1.21 they are 0.91 s old and
  // gone.
  f.app.world().send_event(EffectRequest{P2{0, 0}, 5, 2});
  f.app.update();
  f.gs().clock = 1.1;
  f.app.update();
  EXPECT_EQ(f.count(), 12u) << "motes live 0.9 s";
  f.gs().clock = 1.21;
  f.app.update();
  EXPECT_EQ(f.count(), 0u);
}

// The oldest sparks are just 0.1 s old at the end, well under their 0.25 s, so any loss comes from
// the cap and not from age.
TEST(Effects, TheCapRemovesTheOldestExistingFirst) {
  FxApp f;
  auto burst = [&](double clock, int requests) {
    f.gs().clock = clock;
    for (int i = 0; i < requests; ++i) f.app.world().send_event(EffectRequest{P2{0, 0}, 4, 0});
    f.app.update();
  };
  burst(0.0, 5);   // 30 sparks
  burst(0.05, 5);  // 30 more
  burst(0.1, 2);   // 12 new: 8 too many, all taken from the oldest burst
  // Counting by start time shows which burst paid: 72 − 64 = 8 come off the first 30 and leave 22,
  // while the later bursts stay whole.
  std::map<double, std::size_t> by_start;
  for (engine::Entity e : f.app.world().storage<Fx>()->entities()) ++by_start[f.app.world().get<Fx>(e)->start];
  EXPECT_EQ(by_start, (std::map<double, std::size_t>{{0.0, 22}, {0.05, 30}, {0.1, 12}}));
}

// A cue sent several times in one frame sounds once, and the order by name doesn't depend on the
// order of sending.
TEST(SoundCues, SortedByNameEachOnce) {
  const std::vector<SfxCue> got = cues_to_play({SfxCue::Hit, SfxCue::Coin, SfxCue::Hit, SfxCue::Block});
  EXPECT_EQ(got, (std::vector<SfxCue>{SfxCue::Block, SfxCue::Coin, SfxCue::Hit}));
  EXPECT_EQ(sfx_cue_table().size(), 13u);
  EXPECT_FLOAT_EQ(sfx_cue_table()[9].gain, 0.18f);
}

struct SoundApp {
  engine::App app;
  explicit SoundApp(bool silent) {
    using engine::sys;
    app.add_plugins(engine::AudioPlugin{"assets", true});
    app.insert_resource(make_game_state({}, {}, {}));
    SfxBank bank;
    bank.silent = silent;
    // Each cue's clip id is 100 plus its index, so a player's clip tells which cue it plays, and
    // no sound file has to be loaded. The 13 entries match the size of the cue table.
    for (std::uint8_t i = 0; i < 13; ++i) bank.clips.emplace_back(i, engine::Handle<engine::AudioClip>{100u + i});
    app.insert_resource(std::move(bank));
    app.add_systems(engine::Update, sys<play_sfx>);
  }
  GameState& gs() { return *app.world().get_resource_unmarked<GameState>(); }
  void send(std::initializer_list<SfxCue> cues) {
    for (SfxCue c : cues) app.world().send_event(c);
  }
  std::vector<std::pair<std::uint64_t, float>> players() {
    std::vector<std::pair<std::uint64_t, float>> out;
    auto* s = app.world().storage<engine::AudioPlayer>();
    // The null check is part of the loop condition: without storage the loop doesn't run and the
    // result is empty.
    for (std::size_t i = 0; s && i < s->size(); ++i)
      out.emplace_back(s->value_at(i).clip.id, s->value_at(i).settings.volume);
    return out;
  }
  // Players of the last frame are dropped so each frame shows only its own.
  void frame() {
    // The entities are copied first, because despawning changes the storage they would be read
    // from.
    std::vector<engine::Entity> old;
    if (auto* st = app.world().storage<engine::AudioPlayer>()) old.assign(st->entities().begin(), st->entities().end());
    for (engine::Entity e : old) app.world().despawn(e);
    app.update();
  }
};

TEST(SoundCues, VolumeMuteSilentAndWindowOpenCues) {
  SoundApp s(false);
  // Three cues, but the double hit counts once: two players.
  s.send({SfxCue::Hit, SfxCue::Hit, SfxCue::Coin});
  s.frame();
  auto p = s.players();
  ASSERT_EQ(p.size(), 2u);
  for (auto [clip, volume] : p) {
    // The volume is the cue's gain times the default setting of 0.8: 0.79 × 0.8 = 0.632 for clip
    // 101 and 0.45 × 0.8 = 0.36 for the other.
    const float gain = clip == 101 ? 0.79f : 0.45f;
    EXPECT_NEAR(volume, gain * 0.8f, 1e-6f);
  }

  s.gs().audio.sfx_muted = true;
  s.send({SfxCue::Hit});
  s.frame();
  EXPECT_TRUE(s.players().empty());
  s.gs().audio.sfx_muted = false;
  // At volume zero no player is spawned at all, rather than one that plays at zero.
  s.gs().audio.sfx_volume = 0.0f;
  s.send({SfxCue::Hit});
  s.frame();
  EXPECT_TRUE(s.players().empty());
  // With sound back on, the next frame must stay empty: cues swallowed while muted or at zero are
  // not kept for later.
  s.gs().audio.sfx_volume = 1.0f;
  // A cue plays in the frame it was sent, never again.
  s.frame();
  EXPECT_TRUE(s.players().empty());

  // Window cues: once per opening, and none for windows without one.
  s.gs().open_window = open_window::Inventory{};
  s.frame();
  ASSERT_EQ(s.players().size(), 1u);
  EXPECT_EQ(s.players()[0].first, 110u);
  s.frame();
  EXPECT_TRUE(s.players().empty()) << "no repeat while it stays open";
  s.gs().open_window = open_window::Character{};
  s.frame();
  EXPECT_TRUE(s.players().empty());
  s.gs().open_window = open_window::Shop{};
  s.frame();
  ASSERT_EQ(s.players().size(), 1u);
  EXPECT_EQ(s.players()[0].first, 111u);
  // The frame with no window matters: only then does the system see the shop close, so that the
  // next shop counts as a new opening.
  s.gs().open_window.reset();
  s.frame();
  s.gs().open_window = open_window::Shop{};
  s.frame();
  EXPECT_EQ(s.players().size(), 1u) << "re-opening plays again";

  // A silent bank plays nothing, though its clips are filled in and the settings are at their
  // defaults.
  SoundApp quiet(true);
  quiet.send({SfxCue::Hit});
  quiet.frame();
  EXPECT_TRUE(quiet.players().empty());
}

TEST(AudioSettingsFile, WrittenAndReadBack) {
  // The process id keeps parallel test runs apart. The inner folder doesn't exist yet, so saving
  // has to create the path.
  const auto dir = std::filesystem::temp_directory_path() / ("tw_audio_settings_" + std::to_string(::getpid())) / "a";
  AudioSettings s;
  s.path = dir / "audio.txt";
  // The setter stores the value and writes the file at once; the text is read back from disk below
  // with no separate save.
  set_sfx_volume(s, 1.0f);
  std::string text;
  {
    // Closed again at once: Windows keeps an open file from being removed.
    std::ifstream in(*s.path);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_EQ(text, "sfx_volume=1\nsfx_muted=false\n");
  // NaN is ignored and the old volume stays.
  set_sfx_volume(s, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(s.sfx_volume, 1.0f);
  set_sfx_volume(s, 0.8f);
  set_sfx_muted(s, true);
  EXPECT_EQ(audio_settings_text(s), "sfx_volume=0.8\nsfx_muted=true\n");
  // Loading takes the folder, not the file, and must find the audio.txt written above.
  AudioSettings back = load_audio_settings(dir);
  EXPECT_FLOAT_EQ(back.sfx_volume, 0.8f);
  EXPECT_TRUE(back.sfx_muted);

  struct Case {
    const char* text;
    float volume;
    bool muted;
  };
  // The defaults are 0.8 and not muted, and a bad line leaves them as they are. 2.5 is clamped to
  // 1, a key with a leading space isn't recognised, spaces and a carriage return around a value
  // are dropped, "yes" is not a boolean, and the last of two volume lines wins.
  const Case cases[] = {{"sfx_volume=2.5\n", 1.0f, false},
                        {"sfx_volume=loud\n", 0.8f, false},
                        {" sfx_volume=0.2\n", 0.8f, false},
                        {"sfx_muted=  true \r\n", 0.8f, true},
                        {"sfx_muted=yes\nsfx_volume=0.1\nsfx_volume=0.3\n", 0.3f, false}};
  for (const Case& c : cases) {
    AudioSettings r;
    apply_audio_text(r, c.text);
    EXPECT_FLOAT_EQ(r.sfx_volume, c.volume) << c.text;
    EXPECT_EQ(r.sfx_muted, c.muted) << c.text;
  }
  // The parent is removed, so the folder named after the process goes too.
  std::filesystem::remove_all(dir.parent_path());
}

TEST(Music, FollowsThePhaseAndStaysSilentAtVolumeZero) {
  struct MusicApp {
    engine::App app;
    explicit MusicApp(float volume) {
      app.add_plugins(engine::AudioPlugin{"assets", true});
      app.insert_resource(make_game_state({}, {}, {}));
      MusicPlayer m;
      // Set before the app starts, because load_music reads it in the startup phase.
      m.volume = volume;
      app.insert_resource(std::move(m));
      app.add_systems(engine::Startup, engine::sys<load_music>);
      app.add_systems(engine::Update, engine::sys<play_music>);
    }
    std::size_t tracks() {
      auto* s = app.world().storage<MusicTrack>();
      return s ? s->size() : 0;
    }
    const MusicPlayer& player() { return *app.world().get_resource<MusicPlayer>(); }
  };
  MusicApp on(0.35f);
  on.app.update();
  EXPECT_EQ(on.player().tracks.size(), 2u);
  // Track 0 belongs to the phases before the world, track 1 to the world itself.
  EXPECT_EQ(on.player().current, 0);
  const engine::Entity menu = on.player().entity;
  EXPECT_EQ(on.tracks(), 1u);
  EXPECT_FLOAT_EQ(on.app.world().get<engine::AudioPlayer>(menu)->settings.volume, 0.35f);
  EXPECT_EQ(on.app.world().get<engine::AudioPlayer>(menu)->settings.mode, engine::PlaybackMode::Loop);
  EXPECT_EQ(engine::fade_milliseconds(on.app.world().get<engine::AudioPlayer>(menu)->settings), 0)
      << "no fade: the old track stops and the new one starts from its beginning";
  on.app.world().get_resource_unmarked<GameState>()->phase = GamePhase::Characters;
  on.app.update();
  EXPECT_EQ(on.player().entity, menu) << "no restart from Login to Characters";
  // Entering the world switches tracks: the old entity is despawned in the same frame, so two
  // tracks never sound together.
  on.app.world().get_resource_unmarked<GameState>()->phase = GamePhase::World;
  on.app.update();
  EXPECT_EQ(on.player().current, 1);
  EXPECT_FALSE(on.app.world().is_alive(menu));
  EXPECT_EQ(on.tracks(), 1u);

  // At volume zero the tracks aren't even loaded, and the second frame shows that play_music copes
  // with an empty list.
  MusicApp off(0.0f);
  off.app.update();
  off.app.update();
  EXPECT_TRUE(off.player().tracks.empty());
  EXPECT_EQ(off.tracks(), 0u);
}

}  // namespace
}  // namespace tw::client
