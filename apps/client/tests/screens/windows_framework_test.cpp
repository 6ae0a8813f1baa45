// The window framework in a headless application with the interface layer:
// it rebuilds only when what it shows changed, once a second while a screen
// must refresh, places the root per screen, resets the tab and scroll memory
// when the screen changes, and closes with its fade. And what the login and
// hero screens put into the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../ui/kit_fixture.hpp"
#include "tw/client/screens/dispatch.hpp"
#include "tw/client/screens/window_contents.hpp"
#include "tw/client/screens/windows_system.hpp"
#include "tw/client/ui/skin/widget.hpp"
#include "tw/client/ui/windows/hero_rules.hpp"
#include "tw/client/ui/windows/window_frame.hpp"

namespace tw::client::ui {
namespace {

namespace eui = engine::ui;
namespace ow = open_window;
using engine::Entity;

// Steps windows_system and the fade frame by frame in a world without a display, and reads the
// outcome from the entities under the root. The framework tests change GameState or LoginForm, set
// dirty by hand, step frames and look for a new header entity. A change without that flag is
// expected to show only where a timer or a snapshot notices it. The later tests leave the
// framework out: one calls root_geometry on plain state, and the others use build(), which fills a
// separate world and a WindowSpec whose texts, components and fields are then compared.
class Framework : public ::testing::Test, public test::KitWorld {
 protected:
  void SetUp() override {
    world().insert_resource(LoginForm{});
    world().insert_resource(ShopPlan{});
    world().insert_resource(test::full_registry());
    world().insert_resource(SkinTextures{});
    // The root and the scrim are spawned through a queue, so it has to be applied here, before the
    // first frame looks for them.
    engine::CommandQueue queue;
    engine::Commands commands(&world(), &queue);
    root = spawn_window_root(commands, ImageRef{});
    scrim = spawn_scrim(commands, UiImages{});
    queue.apply(world());
    // The chain fixes the order within a frame: the fade step runs after windows_system and so
    // works on what that has just decided.
    app.add_systems(engine::Update, engine::chain(engine::sys<windows_system>, engine::sys<animate_window_fade>));
  }
  LoginForm& form() { return *world().get_resource_unmarked<LoginForm>(); }
  // The header of the window now built: a new entity at every rebuild.
  std::optional<Entity> header() {
    const auto* children = world().get<engine::Children>(root);
    // A root without a Children component counts as having no window, the same answer as children
    // without a header.
    if (children == nullptr) return std::nullopt;
    for (Entity e : children->entities) {
      if (world().has<WindowHeader>(e)) return e;
    }
    return std::nullopt;
  }
  // Frames of `dt` seconds; how many of them rebuilt the window.
  int rebuilds(int frames, float dt = 0.1f) {
    // A rebuild is recognised by the header entity changing between two frames. A frame that
    // merely removes the header is not counted, while one that builds the first header is. Several
    // rebuilds within one frame would count as one.
    int count = 0;
    for (int i = 0; i < frames; ++i) {
      const std::optional<Entity> before = header();
      frame(std::nullopt, false, 0.0f, {}, dt);
      if (header() != before && header().has_value()) ++count;
    }
    return count;
  }
  Visibility visibility(Entity e) { return *world().get<Visibility>(e); }

  Entity root;
  Entity scrim;
};

TEST_F(Framework, RebuildsOnlyWhenTheStateSaysSo) {
  gs().dirty = true;  // the watcher's first signature difference
  EXPECT_EQ(rebuilds(1), 1);
  EXPECT_EQ(visibility(root), Visibility::Inherited);
  EXPECT_EQ(visibility(scrim), Visibility::Inherited);
  // The signature is recorded by the system itself. No phase was set in this test, so it names the
  // login phase a fresh GameState starts in.
  EXPECT_EQ(gs().char_list_signature, std::optional<std::string>("|Login|"));
  // Thirty frames of 0.1 s cover three seconds, so a refresh running once a second would be caught
  // here.
  EXPECT_EQ(rebuilds(30), 0) << "nothing changed";
  gs().dirty = true;
  // One rebuild in five frames shows that the first one uses up the flag; if it stayed set, every
  // frame would build the window again.
  EXPECT_EQ(rebuilds(5), 1);
  EXPECT_FALSE(gs().dirty);
}

TEST_F(Framework, ConnectingRefreshesOnceASecondUntilElevenAndAHalfSeconds) {
  gs().dirty = true;
  rebuilds(1);
  gs().notice = std::string(CONNECTING_NOTICE);
  // The age of the attempt is measured from here, so the 11.5 seconds start with the next frame.
  form().attempt = gs().clock;
  // 11.5 s at 0.1 s a frame: a rebuild a little more than every second.
  const int during = rebuilds(115);
  // A rebuild every 10 frames would give 11 in 115 frames and one every 11 frames gives 10. The
  // bounds leave room for rounding in the summed frame times.
  EXPECT_GE(during, 9);
  EXPECT_LE(during, 11);
  EXPECT_EQ(rebuilds(50), 0) << "the refresh ends even though the notice stays";
}

TEST_F(Framework, RefreshingScreensAndTheInventorySnapshot) {
  gs().phase = GamePhase::World;
  gs().open_window = ow::Character{};
  gs().dirty = true;
  EXPECT_EQ(rebuilds(1), 1);
  // Three refreshes would fit into 3.1 s; asking for two allows for the interval being overshot by
  // a frame each time.
  EXPECT_GE(rebuilds(31), 2);  // 3.1 s of the character window
  gs().open_window = ow::Inventory{};
  gs().dirty = true;
  rebuilds(1);
  // Two seconds without a rebuild: unlike the character window, the inventory is not refreshed by
  // time.
  EXPECT_EQ(rebuilds(20), 0);
  gs().own_stats.crowns += 5;  // no message flagged it: the snapshot does
  EXPECT_EQ(rebuilds(1), 1);
  // The rebuild also has to renew the snapshot. Compared with the old one, the five extra crowns
  // would force a rebuild in every later frame.
  EXPECT_EQ(rebuilds(5), 0);
}

TEST_F(Framework, AnotherScreenResetsTheTabAndScrollMemory) {
  gs().phase = GamePhase::World;
  gs().open_window = ow::Bag{EntityId{5}, {}};
  gs().dirty = true;
  rebuilds(1);
  // The reference is kept across the rebuilds below, which relies on the system changing this
  // resource in place.
  auto& places = *world().get_resource_unmarked<WindowPlaces>();
  places.tab_scroll[0] = 120.0f;
  gs().dialog_tab = 1;
  gs().dirty = true;  // the same pack again: the reader keeps the place
  rebuilds(1);
  EXPECT_EQ(gs().dialog_tab, 1u);
  EXPECT_EQ(places.tab_scroll.count(0), 1u);
  // The same kind of window for another entity. The memory is keyed by a text that contains the
  // id, so going from 5 to 6 is another screen although both are bags.
  gs().open_window = ow::Bag{EntityId{6}, {}};
  gs().dirty = true;
  rebuilds(1);
  EXPECT_EQ(gs().dialog_tab, 0u);
  EXPECT_TRUE(places.tab_scroll.empty());
  EXPECT_EQ(places.screen, std::optional<std::string>("bag EntityId(6)"));
}

TEST_F(Framework, ClosesWithItsFadeAndOpensAgainAtOnce) {
  gs().phase = GamePhase::World;
  gs().open_window = ow::Help{};
  gs().dirty = true;
  rebuilds(1);
  // An open window in the world leaves the scrim hidden, whereas the login screen in the first
  // test shows it.
  EXPECT_EQ(visibility(scrim), Visibility::Hidden);
  gs().open_window.reset();
  gs().dirty = true;
  frame();
  // Closing marks the root and leaves it visible, since the fade needs something to draw. The root
  // is hidden after the fade has run out.
  EXPECT_TRUE(world().has<Closing>(root));
  EXPECT_EQ(visibility(root), Visibility::Inherited);
  // Twenty frames of the fixture's default length must be enough for the whole fade; a longer fade
  // needs more frames here.
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_FALSE(world().has<Closing>(root));
  EXPECT_EQ(visibility(root), Visibility::Hidden);
  // Opened again: shown at once.
  gs().open_window = ow::Help{};
  gs().dirty = true;
  frame();
  EXPECT_EQ(visibility(root), Visibility::Inherited);
  EXPECT_TRUE(header().has_value());
}

// Each case starts from fresh default state and changes just what its name says. Centred windows
// combine left 50% with a negative margin of half their width, for example 440 px and -220 px.
// Windows docked at the right use right 10 px and top 70 px with no margin.
TEST(RootGeometry, PlacesTheRootByScreen) {
  struct Case {
    const char* name;
    std::function<void(GameState&, LoginForm&, WindowPlaces&)> set;
    eui::Val width, left, right, top;
    float margin_left;
  };
  using eui::percent;
  using eui::px;
  // The horizontal side that does not place the window must be auto; two fixed sides together with
  // a width would contradict each other.
  const eui::Val autov = eui::Val::auto_();
  const Case cases[] = {
      {"login", [](auto&, auto&, auto&) {}, px(440), percent(50), autov, percent(16), -220.0f},
      {"hero list", [](auto& gs, auto&, auto&) { gs.phase = GamePhase::Characters; }, px(560), percent(50), autov,
       percent(8), -280.0f},
      {"creation",
       [](auto& gs, auto& f, auto&) {
         gs.phase = GamePhase::Characters;
         f.creating = true;
       },
       px(1160), percent(50), autov, percent(3), -580.0f},
      {"entering",
       [](auto& gs, auto& f, auto&) {
         gs.phase = GamePhase::Characters;
         // The entering card takes precedence over the hero list, although the phase is the same:
         // 360 px wide instead of 560.
         f.entering = "Alda";
       },
       px(360), percent(50), autov, percent(38), -180.0f},
      {"dead, no window",
       [](auto& gs, auto&, auto&) {
         gs.phase = GamePhase::World;
         gs.own_stats.dead = true;
       },
       px(360), px(16), autov, percent(24), 0.0f},
      {"help, never moved",
       [](auto& gs, auto&, auto&) {
         gs.phase = GamePhase::World;
         gs.open_window = ow::Help{};
       },
       px(660), autov, px(10), px(70), 0.0f},
      {"help, moved",
       [](auto& gs, auto&, auto& p) {
         gs.phase = GamePhase::World;
         gs.open_window = ow::Help{};
         // A stored place is looked up by the screen's name and gives left and top. The right side
         // then has to go back to auto, or the old docking would remain.
         p.places["help"] = {40.0f, 50.0f};
       },
       px(660), px(40), autov, px(50), 0.0f},
      {"menu",
       [](auto& gs, auto&, auto&) {
         gs.phase = GamePhase::World;
         gs.open_window = ow::Menu{};
       },
       px(300), percent(50), autov, percent(28), -150.0f},
      {"map while dead",
       [](auto& gs, auto&, auto&) {
         gs.phase = GamePhase::World;
         // An open window wins over the death notice: the map keeps its own width and docking even
         // though the hero is dead.
         gs.own_stats.dead = true;
         gs.open_window = ow::Map{};
       },
       px(420), autov, px(10), px(70), 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameState gs;
    LoginForm form;
    WindowPlaces places;
    c.set(gs, form, places);
    const eui::Node n = root_geometry(eui::Node{}, gs, form, places);
    EXPECT_EQ(n.width, c.width);
    EXPECT_EQ(n.left, c.left);
    EXPECT_EQ(n.right, c.right);
    EXPECT_EQ(n.top, c.top);
    EXPECT_EQ(n.margin.left, eui::px(c.margin_left));
  }
}

// A window body built in a world of its own: its texts and the window record.
struct Built {
  // The queue, the commands and the spawner in build() hold the address of this world, so a Built
  // is kept on the heap and handed over by pointer.
  engine::World world;
  WindowSpec spec;
  std::vector<std::string> texts;
  bool has(std::string_view t) const { return std::find(texts.begin(), texts.end(), t) != texts.end(); }
  template <class C>
  std::size_t count() {
    const auto* s = world.storage<C>();
    // There is no storage for a component type that this world has not held, which counts as zero.
    return s == nullptr ? 0 : s->size();
  }
  std::vector<UiAction> actions() {
    std::vector<UiAction> out;
    for (const UiAction& a : engine::Query<const UiAction>(world, 0, 1)) out.push_back(a);
    return out;
  }
};

std::unique_ptr<Built> build(const GameState& gs, const LoginForm& form) {
  auto b = std::make_unique<Built>();
  const Entity body = b->world.spawn();
  engine::CommandQueue queue;
  engine::Commands commands(&b->world, &queue);
  engine::ChildSpawner spawner(&b->world, &queue, body);
  const UiImages images = test::full_registry();
  const SkinTextures skin;
  const ShopPlan plan;
  // The builder writes the title, buttons and hints into b->spec, while the body's entities go
  // through the spawner into the queue.
  WindowBuilder wb{spawner, skin, images, b->spec};
  build_window_contents(wb, ContentsContext{gs, form, plan, false});
  // The texts can be collected only after the queue is applied; before that the body has no
  // children to query.
  queue.apply(b->world);
  for (const eui::Text& t : engine::Query<const eui::Text>(b->world, 0, 1)) b->texts.push_back(t.joined());
  return b;
}

TEST(LoginWindow, WaitsTenSecondsThenOffersTheLoginAgain) {
  GameState gs;
  LoginForm form;
  gs.notice = std::string(CONNECTING_NOTICE);
  form.attempt = 0.0;
  // The limit is exclusive: at 9.9 s the attempt still counts as waiting, at exactly 10.0 s it
  // does not.
  gs.clock = 9.9;
  auto waiting = build(gs, form);
  EXPECT_TRUE(waiting->has("Connecting"));
  EXPECT_EQ(waiting->count<PendingDots>(), 1u);
  EXPECT_EQ(waiting->count<Disabled>(), 1u);
  gs.clock = 10.0;
  auto again = build(gs, form);
  EXPECT_TRUE(again->has("No answer from the server yet. Log in tries again."));
  EXPECT_EQ(again->count<PendingDots>(), 0u);
  EXPECT_EQ(again->count<Disabled>(), 0u);
  form.attempt.reset();  // no attempt recorded: the same line
  EXPECT_TRUE(build(gs, form)->has("No answer from the server yet. Log in tries again."));
  gs.notice.clear();  // no notice: no status line
  auto plain = build(gs, form);
  // One text less than before shows that the status line alone disappears and leaves no empty text
  // behind.
  EXPECT_EQ(plain->texts.size(), again->texts.size() - 1);
  EXPECT_FALSE(plain->spec.title.has_value()) << "the login window has no title";
}

TEST(LoginWindow, MasksThePasswordAndShowsTheCaretOnlyInTheFocusedField) {
  GameState gs;
  LoginForm form;
  // The password has five characters but six bytes in UTF-8, since the a with two dots takes two.
  // Five stars therefore prove that the mask counts characters, not bytes.
  form.texts = {"127.0.0.1:4000", "ann", "p\u00e4ss!", ""};
  auto built = build(gs, form);
  EXPECT_TRUE(built->has("*****"));
  EXPECT_FALSE(built->has("p\u00e4ss!"));
  EXPECT_EQ(built->count<Caret>(), 1u);
  EXPECT_EQ(built->count<KeyFocus>(), 2u);  // the account plate and the login button
  form.focused_field = 3;                   // the hero name: no login field has the focus
  auto hero = build(gs, form);
  EXPECT_EQ(hero->count<Caret>(), 0u);
  EXPECT_EQ(hero->count<KeyFocus>(), 1u);
}

TEST(HeroScreens, TheListTheCreateRowAndTheSelection) {
  GameState gs;
  gs.phase = GamePhase::Characters;
  LoginForm form;
  auto empty = build(gs, form);
  EXPECT_TRUE(empty->has("No heroes yet. Create your first one."));
  EXPECT_EQ(empty->spec.count_line, std::optional<std::string>("0 of 7 heroes"));
  for (int i = 0; i < 6; ++i) {
    gs.characters.push_back(
        protocol::CharSummary{"Hero" + std::to_string(i), catalog::Race::Orc, catalog::Class::Cleric, 3, "Hearthwick"});
  }
  // With six heroes the rows 0 to 5 are heroes and 6 is the row after them. selected_hero_row
  // brings it back to 5, the last hero.
  form.selected_hero = 6;  // the create row: the last hero is drawn selected
  auto six = build(gs, form);
  EXPECT_EQ(six->spec.title, std::optional<std::string>("Your heroes"));
  EXPECT_EQ(six->spec.primary_label, std::optional<std::string>("Create a hero"));
  EXPECT_EQ(six->spec.primary_action, std::optional<UiAction>(action::OpenCreate{}));
  EXPECT_EQ(six->spec.count_line, std::optional<std::string>("6 of 7 heroes"));
  EXPECT_TRUE(six->has("Lv 3  Orc Cleric  \u00b7  Hearthwick"));
  EXPECT_EQ(selected_hero_row(gs, form), std::optional<std::size_t>(5));
  // Both optionals are empty here. The separators stay, which gives five spaces after the level:
  // two before the origin, one between origin and class, two before the dot.
  gs.characters.push_back(protocol::CharSummary{"Last", std::nullopt, std::nullopt, 1, ""});
  auto seven = build(gs, form);
  EXPECT_EQ(seven->spec.primary_label, std::optional<std::string>("7 of 7 heroes \u2014 no free place"));
  // With the account full the button is still drawn but carries no action, so its label and the
  // hint have to give the reason.
  EXPECT_FALSE(seven->spec.primary_action.has_value());
  EXPECT_EQ(seven->spec.hint, std::optional<std::string>("An account holds seven heroes at most."));
  EXPECT_TRUE(seven->has("Lv 1     \u00b7  "));  // no origin, no class, no region
}

TEST(HeroScreens, CreationNameEntryAndThePendingState) {
  GameState gs;
  gs.phase = GamePhase::Characters;
  LoginForm form;
  form.creating = true;
  form.texts[FIELD_HERO_NAME] = "Abcdefghijklmnop";  // 16 characters
  auto full = build(gs, form);
  ASSERT_TRUE(full->spec.name_entry.has_value());
  // The trailing underscore is the caret. It is added for display and not counted: the value shown
  // has 17 characters while the hint says 16.
  EXPECT_EQ(full->spec.name_entry->value, "Abcdefghijklmnop_");
  EXPECT_EQ(full->spec.name_entry->first_hint, "16/16 max");
  EXPECT_EQ(full->spec.name_entry->first_tone, 2);
  EXPECT_EQ(full->spec.primary_action, std::optional<UiAction>(action::Create{}));
  EXPECT_EQ(full->count<UiAction>(), 6u);  // two origin cards, four class cards
  form.texts[FIELD_HERO_NAME] = "Abcdefghijklmno";
  EXPECT_EQ(build(gs, form)->spec.name_entry->first_hint, "15/16");

  form.pending_creation = "Abcdefghijklmno";
  form.creation_sent_at = 10.0;
  // The dots follow the whole seconds since sending, modulo three, plus one: 0.5 s gives one, 1.2
  // s two, 2.9 s three, and 3.0 s starts again with one.
  for (const auto& [now, label] : {std::pair{10.5, "Creating."}, std::pair{11.2, "Creating.."},
                                   std::pair{12.9, "Creating..."}, std::pair{13.0, "Creating."}}) {
    gs.clock = now;
    auto pending = build(gs, form);
    EXPECT_EQ(pending->spec.primary_label, std::optional<std::string>(label));
    EXPECT_FALSE(pending->spec.primary_action.has_value());
    // While the answer is pending there is no way back either, so the screen offers neither a
    // second creation nor a retreat.
    EXPECT_FALSE(pending->spec.back.has_value());
    EXPECT_EQ(pending->count<UiAction>(), 0u) << "the cards take no clicks";
  }
}

TEST(HeroScreens, TheEnteringCardFindsTheHeroWhateverItsCapitals) {
  GameState gs;
  gs.phase = GamePhase::Characters;
  gs.characters = {protocol::CharSummary{"Alda", catalog::Race::Human, catalog::Class::Knight, 1, "Fernhold"}};
  LoginForm form;
  // The region in the text comes from the hero found by name, so a comparison that minds capitals
  // would fall through to the general line tested next.
  form.entering = "ALDA";
  EXPECT_TRUE(build(gs, form)->has("Entering Fernhold\u2026"));
  form.entering = "Bram";
  EXPECT_TRUE(build(gs, form)->has("Entering the world\u2026"));
}

TEST(WorldWindows, DeathNoticeAndThePlayerShop) {
  GameState gs;
  gs.phase = GamePhase::World;
  gs.own_stats.dead = true;
  LoginForm form;
  auto dead = build(gs, form);
  EXPECT_EQ(dead->spec.title, std::optional<std::string>("You have fallen"));
  ASSERT_EQ(dead->spec.footer.size(), 1u);
  EXPECT_EQ(dead->spec.footer[0].action, UiAction{action::Respawn{}});

  gs.own_stats.dead = false;
  const EntityId seller{4};
  // Three pieces at 10 crowns each, so one costs 10 and the whole stack 30.
  protocol::ShopLine line{ItemView{12, "iron_ore", 3, {}, 0, 1000}, 10};
  gs.open_window = ow::Shop{seller, "Ore", {line}};
  struct Case {
    std::uint64_t crowns;
    std::size_t enabled;
    std::size_t disabled;
  };
  // 30 crowns pay for one piece or for all, 29 for a single piece only, and 9 for nothing. In the
  // last case one disabled control remains, not two.
  for (const Case& c : {Case{30, 2, 0}, Case{29, 1, 1}, Case{9, 0, 1}}) {
    gs.own_stats.crowns = c.crowns;
    auto shop = build(gs, form);
    std::size_t buys = 0;
    // The shop's other actions are left out of the count, so it does not depend on what else the
    // window offers.
    for (const UiAction& a : shop->actions()) buys += std::holds_alternative<action::ShopBuy>(a) ? 1u : 0u;
    EXPECT_EQ(buys, c.enabled) << c.crowns;
    EXPECT_EQ(shop->count<Disabled>(), c.disabled) << c.crowns;
  }
}

}  // namespace
}  // namespace tw::client::ui
