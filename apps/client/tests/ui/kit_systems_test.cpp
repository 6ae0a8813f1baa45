// The kit's systems over synthetic pointer, wheel and key events in a
// headless application: widget looks, the tooltip and cursor, row hover,
// window dragging, scrolling, the chat jump, motion, and the chrome's trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit_fixture.hpp"
#include "sample_window.hpp"
#include "tw/client/ui/motion/motion.hpp"
#include "tw/client/ui/scroll/scroll.hpp"
#include "tw/client/ui/skin/widget.hpp"
#include "tw/client/ui/windows/chrome.hpp"
#include "tw/client/ui/windows/row_builders.hpp"
#include "tw/client/ui/windows/window_places.hpp"
#include "tw/engine/ui/interaction.hpp"

namespace tw::client::ui {
namespace {

namespace eui = engine::ui;
using engine::Entity;
using engine::sys;

// Registers nine systems as one ordered chain in Update, so a single frame carries a widget's
// state through look, press, glow, cursor, tip, row hover, caret, dots and window fade in that
// order. Tests call it before their first frame; the ones that need a single system add just that
// system instead.
void add_widget_chain(engine::App& app) {
  app.add_systems(engine::Update,
                  engine::chain(sys<update_widget_variants>, sys<animate_widget_press>, sys<update_widget_glow>,
                                sys<update_cursor_icon>, sys<show_disabled_tips>, sys<update_row_hover>,
                                sys<blink_carets>, sys<animate_pending_dots>, sys<animate_window_fade>));
}

// Table test of widget_tint as a pure function: no world, no frames. Each case gives the resting
// widget and its pointer state, and expects colour, outline colour, outline width and downward
// shift.
TEST(WidgetLooks, TintsByToneFocusAndState) {
  const Color rest = Color::srgb(0.5f, 0.4f, 0.2f);
  const WidgetRest danger{rest, false, false, ButtonTone::Danger};
  const WidgetRest focus{rest, true, false, ButtonTone::Normal};
  const WidgetRest disabled{rest, true, true, ButtonTone::Danger};
  struct Case {
    WidgetRest rest;
    Interaction state;
    WidgetLook look;
  };
  // Hover multiplies the resting colour by 1.15, so (0.5, 0.4, 0.2) becomes (0.575, 0.46, 0.23); a
  // press multiplies it by 0.85 and shifts the widget down 1 px. Hover and press take the active
  // outline over the danger or focus one. Disabled wins over everything else: its rows also carry
  // focus and the danger tone, yet they keep the resting colour and a transparent outline in both
  // pointer states.
  const Case cases[] = {
      {danger, Interaction::None, {rest, DANGER_OUTLINE, 1.0f, 0.0f}},
      {danger, Interaction::Hovered, {scale_rgb(rest, 1.15f), ACTIVE_OUTLINE, 2.0f, 0.0f}},
      {danger, Interaction::Pressed, {scale_rgb(rest, 0.85f), ACTIVE_OUTLINE, 1.0f, 1.0f}},
      {focus, Interaction::None, {rest, FOCUS_OUTLINE, 2.0f, 0.0f}},
      {focus, Interaction::Hovered, {scale_rgb(rest, 1.15f), ACTIVE_OUTLINE, 2.0f, 0.0f}},
      {disabled, Interaction::Hovered, {rest, TRANSPARENT, 2.0f, 0.0f}},
      {disabled, Interaction::Pressed, {rest, TRANSPARENT, 2.0f, 0.0f}},
  };
  // The looks are compared for exact equality, which works because the expected colours go through
  // the same scale_rgb instead of being typed in as rounded decimals.
  for (const Case& c : cases) EXPECT_EQ(widget_tint(c.rest, c.state), c.look);
  // The hover colour is not clamped.
  EXPECT_FLOAT_EQ(scale_rgb(Color::srgb(0.9f, 0.9f, 0.9f), 1.15f).r, 1.035f);
}

// Fixture that joins a test with a headless KitWorld. GoogleTest builds a new fixture for each
// test, so entities, game state and resources left by one test do not reach the next.
class Kit : public ::testing::Test, public test::KitWorld {
 protected:
  // Spawns a parentless, absolutely placed node, so x and y are window positions and the centre is
  // easy to foresee: (100, 100, 300, 40) has its centre at (250, 120). Tests aim the pointer at
  // such centres.
  Entity spawn_at(float x, float y, float w, float h) {
    eui::Node n;
    n.position_type = eui::PositionType::Absolute;
    n.left = eui::px(x);
    n.top = eui::px(y);
    n.width = eui::px(w);
    n.height = eui::px(h);
    return world().spawn(n);
  }
  // Runs a spawner on a parent and applies it.
  template <class F>
  void under(Entity parent, F&& f) {
    // The queue is local, so whatever the spawner records has to be applied before this method
    // returns. Callers may read components of the entities they captured right after the call,
    // without running a frame first.
    engine::CommandQueue queue;
    engine::Commands commands(&world(), &queue);
    commands.entity(parent).with_children(std::forward<F>(f));
    queue.apply(world());
  }
  // Five different handles, so a test can tell by the handle alone which texture a builder chose;
  // the chrome test compares a selected tab's image with skin.slot this way.
  SkinTextures skin{ImageRef{1}, ImageRef{2}, ImageRef{3}, ImageRef{4}, ImageRef{5}};
  UiImages images = test::full_registry();
};

// Follows two buttons through rest, hover, press and release. One has a destructive action and the
// other the Enter focus, so the test also shows that pointer looks on one button leave the outline
// of the other alone.
TEST_F(Kit, ButtonsGlowPressAndFocusOverPointerEvents) {
  add_widget_chain(app);
  const Entity parent = spawn_at(100, 100, 300, 40);
  Entity danger{};
  Entity enter{};
  under(parent, [&](engine::ChildSpawner& s) {
    // The two buttons have no tone passed in: the danger look of the first comes from its Destroy
    // action. The second passes true where the first passes false, and ends up with KeyFocus.
    danger = spawn_button(s, skin, images, UiAction{action::Destroy{1, 2}}, "Destroy", std::nullopt, false, {});
    enter = spawn_button(s, skin, images, UiAction{action::Close{}}, "Stay (Enter)", std::nullopt, true, {});
  });
  frame();
  // Taken from WidgetRest and not from the drawn image, because the drawn colour changes with
  // hover and press while this one stays the base that both factors are applied to.
  const Color rest = get<WidgetRest>(danger).rest_colour;
  EXPECT_EQ(rest, Color::srgb(1.0f, 0.58f, 0.52f));
  EXPECT_EQ(get<eui::Outline>(danger).color, DANGER_OUTLINE);
  EXPECT_EQ(get<eui::Outline>(enter).color, FOCUS_OUTLINE);
  EXPECT_EQ(get<eui::Outline>(enter).width, 2.0f);
  EXPECT_TRUE(world().has<KeyFocus>(enter));
  EXPECT_FALSE(world().has<KeyFocus>(danger));

  const engine::Vec2 at = logical_centre(danger);
  frame(at);  // picking sees the pointer from the next frame on
  frame(at);
  EXPECT_EQ(get<Interaction>(danger), Interaction::Hovered);
  EXPECT_EQ(get<eui::Outline>(danger).color, ACTIVE_OUTLINE);
  EXPECT_EQ(get<eui::Outline>(danger).width, 2.0f);
  // The glow ramps over 0.08 s: part-way after one frame, full after enough.
  for (int i = 0; i < 6; ++i) frame(at);
  // Exact equality holds only once the ramp has ended. From the resting (1.0, 0.58, 0.52) the
  // target is (1.15, 0.667, 0.598), with red above 1.
  EXPECT_EQ(get<eui::ImageNode>(danger).color, scale_rgb(rest, 1.15f));
  auto cursor = world().get<engine::CursorIcon>(window);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(*cursor, engine::CursorIcon::Hand);

  // The first frame brings the button-down event and the second lets the state settle, as with the
  // pointer move above. The press look, unlike the hover glow, is expected in full after these two
  // frames: 0.85 times the rest colour, 1 px down, and the outline back from 2 px to 1 px.
  frame(at, true);
  frame(at, true);
  EXPECT_EQ(get<Interaction>(danger), Interaction::Pressed);
  EXPECT_EQ(get<eui::ImageNode>(danger).color, scale_rgb(rest, 0.85f));
  EXPECT_EQ(get<eui::UiTransform>(danger).translation.y, 1.0f);
  EXPECT_EQ(get<eui::Outline>(danger).width, 1.0f);

  // Leaves the button and releases in one step, since the held flag defaults to false. The shift
  // must go back to 0, the cursor back to the arrow, and the Enter button must still show its
  // focus outline.
  frame(engine::Vec2{5, 5});
  frame(engine::Vec2{5, 5});
  EXPECT_EQ(get<eui::UiTransform>(danger).translation.y, 0.0f);
  EXPECT_EQ(get<eui::Outline>(enter).color, FOCUS_OUTLINE);
  EXPECT_EQ(*world().get<engine::CursorIcon>(window), engine::CursorIcon::Arrow);
}

// Checks the wait, the text and the placement of the tip over two disabled buttons: one with room
// to the right and below, one in the bottom right corner where the tip has to flip.
TEST_F(Kit, DisabledTipWaitsThenFollowsThePointerAndFlipsAtTheEdges) {
  add_widget_chain(app);
  // One tip entity serves both buttons; its text and place are rewritten for whichever is hovered.
  // The queue is applied inside the lambda so that the root exists before the first frame.
  const Entity tip_root = [&] {
    engine::CommandQueue q;
    engine::Commands c(&world(), &q);
    Entity e = spawn_widget_tip(c, ImageRef{9});
    q.apply(world());
    return e;
  }();
  const Entity left_parent = spawn_at(100, 100, 200, 40);
  // Ends at x = 1600 and y = 900, in the corner of the window, so a tip placed right of and below
  // the pointer would not fit.
  const Entity right_parent = spawn_at(1500, 860, 100, 40);
  Entity a{};
  Entity b{};
  under(left_parent, [&](engine::ChildSpawner& s) {
    a = spawn_disabled_button(s, skin, images, ButtonTone::Normal, "Equip", "Too heavy.", {});
  });
  under(right_parent, [&](engine::ChildSpawner& s) {
    b = spawn_disabled_button(s, skin, images, ButtonTone::Primary, "Buy", "Not enough crowns.", {});
  });
  frame();
  const Color rest_a = get<eui::ImageNode>(a).color;
  const engine::Vec2 pa = logical_centre(a);
  // The arguments are pointer, button held, wheel, keys and the frame's length in seconds. Two
  // frames of 0.05 s give 0.10 s at most, short of the 0.15 s wait, so the button is hovered and
  // the cursor changed while the tip is still hidden.
  frame(pa, false, 0.0f, {}, 0.05f);
  frame(pa, false, 0.0f, {}, 0.05f);
  EXPECT_EQ(get<Interaction>(a), Interaction::Hovered);
  EXPECT_EQ(get<eui::Node>(tip_root).display, eui::Display::None);
  EXPECT_EQ(*world().get<engine::CursorIcon>(window), engine::CursorIcon::NotAllowed);
  // Four more frames add 0.20 s, which alone is longer than the wait, so the result does not
  // depend on which of the first frames started the clock.
  for (int i = 0; i < 4; ++i) frame(pa, false, 0.0f, {}, 0.05f);
  const eui::Node& shown = get<eui::Node>(tip_root);
  EXPECT_EQ(shown.display, eui::Display::Flex);
  // With room on both sides the tip's top left corner stands 14 px right of the pointer and 18 px
  // below it.
  EXPECT_EQ(get<eui::UiTransform>(tip_root).translation, (engine::Vec2{pa.x + 14.0f, pa.y + 18.0f}));
  const Entity label = world().children_of(tip_root)[0];
  EXPECT_EQ(get<eui::Text>(label).joined(), "Too heavy.");
  // A disabled button never changes its look.
  EXPECT_EQ(get<eui::ImageNode>(a).color, rest_a);

  // Straight to the other disabled button: hidden again for 0.15 s, then
  // shown left of and above the pointer, near the window's corner.
  const engine::Vec2 pb = logical_centre(b);
  // The wait must start again for a new button although the tip was already showing. If the clock
  // ran on, the tip would still be visible after these two frames.
  frame(pb, false, 0.0f, {}, 0.05f);
  frame(pb, false, 0.0f, {}, 0.05f);
  EXPECT_EQ(get<eui::Node>(tip_root).display, eui::Display::None);
  for (int i = 0; i < 5; ++i) frame(pb, false, 0.0f, {}, 0.05f);
  EXPECT_EQ(get<eui::Text>(label).joined(), "Not enough crowns.");
  // Read from the layout because the tip's size depends on its text. When flipped, the whole size
  // and the same 14 and 18 px gaps are subtracted, which puts the tip's bottom right corner up and
  // left of the pointer.
  const engine::Vec2 size = world().get<eui::ComputedNode>(tip_root)->logical_size();
  EXPECT_EQ(get<eui::UiTransform>(tip_root).translation, (engine::Vec2{pb.x - 14.0f - size.x, pb.y - 18.0f - size.y}));
  // Laid out at the corner, the tip keeps its own width wherever it stands.
  EXPECT_NEAR(logical_centre(tip_root).x, pb.x - 14.0f - size.x / 2.0f, 0.01f);
  // The centre is the translation plus half the size. A tip squeezed by the window's edge during
  // layout would miss this value even with the right translation.
  EXPECT_NEAR(logical_centre(tip_root).y, pb.y - 18.0f - size.y / 2.0f, 0.01f);
}

// Two rows share a list, and a press must move the gold bar from one to the other. The test
// changes no game state between press and check, so the bar can only have been switched by the
// systems themselves.
TEST_F(Kit, PressingARowShowsOnlyItsBarInTheSameFrame) {
  add_widget_chain(app);
  const Entity list = spawn_at(100, 100, 400, 200);
  // The rows have to stack, so that each has its own centre to point at.
  world().get_mut<eui::Node>(list)->write().flex_direction = eui::FlexDirection::Column;
  WindowSpec spec;
  std::vector<Entity> rows;
  under(list, [&](engine::ChildSpawner& s) {
    WindowBuilder b{s, skin, images, spec};
    rows.push_back(select_row(b, "coal", "Coal", TEXT_BODY, SelectExtras{std::nullopt, "a", false}, {}));
    rows.push_back(select_row(b, "thread", "Thread", TEXT_BODY, SelectExtras{std::nullopt, "b", false}, {}));
  });
  // select_row counts itself in the spec it builds into; the footer note takes its number from
  // that field.
  EXPECT_EQ(spec.rows, 2u);
  // The bar is the first child of a selectable row, and the order of the children is what this
  // lookup relies on.
  auto bar_of = [&](Entity row) { return world().children_of(row)[0]; };
  frame();
  EXPECT_EQ(get<Visibility>(bar_of(rows[0])), Visibility::Hidden);
  const engine::Vec2 second = logical_centre(rows[1]);
  frame(second);
  frame(second);
  // Hover alone gives a border and a gold background at 3 % alpha. The bar stays reserved for the
  // pressed row.
  EXPECT_EQ(get<eui::BorderColor>(rows[1]).top, ROW_BORDER);
  EXPECT_EQ(get<eui::BackgroundColor>(rows[1]).color, ACCENT_GOLD.with_alpha(0.03f));
  frame(second, true);
  frame(second, true);
  EXPECT_EQ(get<Visibility>(bar_of(rows[1])), Visibility::Inherited);
  EXPECT_EQ(get<Visibility>(bar_of(rows[0])), Visibility::Hidden);
  // One frame with the button up moves the pointer to the first row and ends the earlier press.
  // Without it the button would stay down from one row to the other, and no new press would start
  // on the first row.
  frame(logical_centre(rows[0]), false);
  frame(logical_centre(rows[0]), true);
  frame(logical_centre(rows[0]), true);
  EXPECT_EQ(get<Visibility>(bar_of(rows[0])), Visibility::Inherited);
  EXPECT_EQ(get<Visibility>(bar_of(rows[1])), Visibility::Hidden);
}

// Adds a complete sample window to the Kit fixture. Tests add their systems, call open once, and
// then work on root, spec and the entities that only finds by marker.
class KitWindow : public Kit {
 protected:
  // The window tree is built from the game state, so phase, open window and crowns are set before
  // build_sample runs. The remembered places and scroll offsets are read from the WindowPlaces
  // resource at the same moment; a test that wants a remembered offset must write it before
  // calling open.
  void open(OpenWindow w, std::size_t rows = 40) {
    gs().phase = GamePhase::World;
    gs().open_window = std::move(w);
    gs().own_stats.crowns = 12345;
    root = test::spawn_sample_root(world());
    spec = test::build_sample(world(), root, gs(), skin, images, *world().get_resource<WindowPlaces>(), rows);
  }
  template <class Marker>
  Entity only() {
    // Reads the marker's component store directly and returns its single entity. Call it after
    // open, when exactly one such entity exists; the as_const picks the read-only access.
    const auto* store = std::as_const(world()).storage<Marker>();
    EXPECT_TRUE(store && store->size() == 1);
    return store->entities()[0];
  }
  Entity root{};
  WindowSpec spec;
};

// Drags a window, pushes it against the right edge, and then tries two presses that must not start
// a drag. The result is read both from the remembered place and from the root node, which have to
// agree.
TEST_F(KitWindow, DraggedByTheTitleBarNotByItsCloseButtonAndKeptInside) {
  app.add_systems(engine::Update, sys<drag_windows>);
  open(open_window::Inventory{});
  frame();
  const Entity bar = only<TitleBar>();
  // A point 100 px left of the bar's centre, well away from the close button at its right end.
  const engine::Vec2 grab = logical_centre(bar) + engine::Vec2{-100.0f, 0.0f};
  frame(grab);
  frame(grab, true);
  frame(grab + engine::Vec2{-300.0f, 50.0f}, true);
  const auto& places = world().resource<WindowPlaces>();
  ASSERT_TRUE(places.places.count("inventory"));
  const auto [x, y] = places.places.at("inventory");
  // The window is 520 px wide and starts 10 px from the right edge of a 1600 px window, so its
  // left edge is at 1070; a drag of -300 gives 770. Vertically 70 + 50 gives 120.
  EXPECT_FLOAT_EQ(x, 1600.0f - 10.0f - 520.0f - 300.0f);
  EXPECT_FLOAT_EQ(y, 70.0f + 50.0f);
  EXPECT_EQ(get<eui::Node>(root).left, eui::px(x));
  // The window was placed from the right until now. Once left holds the dragged place, right has
  // to be auto, so that left alone decides where the window stands.
  EXPECT_TRUE(get<eui::Node>(root).right.is_auto());
  // Past the right edge it stops with its right edge on the window's.
  frame(grab + engine::Vec2{350.0f, 50.0f}, true);
  // Movement counts from the grab point, not from the last frame: 1070 + 350 would be 1420, and
  // the limit is 1600 - 520 = 1080, where the whole window is still visible.
  EXPECT_FLOAT_EQ(world().resource<WindowPlaces>().places.at("inventory").first, 1600.0f - 520.0f);
  frame(grab, false);

  // A press on the close button inside the title bar starts no drag.
  Entity close{};
  // The close button is the one child of the title bar with an action. If none were found, close
  // would stay an empty entity and the assertion below would end the test before it aims at
  // nothing.
  for (Entity child : world().children_of(bar)) {
    if (world().has<UiAction>(child)) close = child;
  }
  ASSERT_TRUE(world().is_alive(close));
  frame(logical_centre(close));
  frame(logical_centre(close), true);
  EXPECT_FALSE(world().resource<WindowPlaces>().dragging);
  // A press that starts outside the title bar and slides over it does not drag.
  frame(engine::Vec2{5, 5}, false);
  // The button goes down at (5, 5) and stays down while the pointer moves onto the bar. Only where
  // the press began counts.
  frame(engine::Vec2{5, 5}, true);
  frame(logical_centre(bar), true);
  EXPECT_FALSE(world().resource<WindowPlaces>().dragging);
}

// Compares two keys of the same game state: the place key, under which a window's position is
// remembered, and the screen key, which tells one screen from another.
TEST(WindowPlaceKeys, KindsShareOrLackPlaces) {
  GameState gs;
  gs.phase = GamePhase::World;
  auto key = [&](OpenWindow w) {
    gs.open_window = std::move(w);
    return window_place_key(gs);
  };
  // The place key holds the role and not the id: grocers 1 and 2 open at the same spot, while a
  // gatekeeper has a spot of its own. Windows without a key, such as the map and the menu, have no
  // remembered place.
  EXPECT_EQ(key(open_window::Npc{EntityId{1}, protocol::NpcRole::Grocer, {}}), "npc Grocer");
  EXPECT_EQ(key(open_window::Npc{EntityId{2}, protocol::NpcRole::Grocer, {}}), "npc Grocer");
  EXPECT_EQ(key(open_window::Npc{EntityId{3}, protocol::NpcRole::Gatekeeper, {}}), "npc Gatekeeper");
  EXPECT_EQ(key(open_window::BuyShop{}), "buy shop");
  EXPECT_FALSE(key(open_window::Map{}).has_value());
  EXPECT_FALSE(key(open_window::Menu{}).has_value());
  EXPECT_FALSE(key(open_window::Leave{LeaveKind::Quit}).has_value());
  gs.phase = GamePhase::Characters;
  EXPECT_FALSE(window_place_key(gs).has_value());
  // Screen keys hold the ids, so two shops are two screens.
  gs.phase = GamePhase::World;
  gs.open_window = open_window::Npc{EntityId{42}, protocol::NpcRole::Grocer, {}};
  EXPECT_EQ(screen_key(gs), "npc EntityId(42) Grocer");
  gs.open_window = open_window::Destroy{77, 1};
  EXPECT_EQ(screen_key(gs), "destroy 77");
  gs.open_window.reset();
  EXPECT_FALSE(screen_key(gs).has_value());
  // Being dead gives a screen key of its own even with no window open; the same state without it
  // has none.
  gs.own_stats.dead = true;
  EXPECT_EQ(screen_key(gs), "dead");
}

TEST(Scrolling, ThumbAndChatRanges) {
  // The arguments are view, content, track and offset. The thumb takes the share of the content in
  // view: 100 of 200 on a 200 px track is 100 px. For 100 of 10000 the share would be 2 px, so the
  // 20 px minimum applies, and on a 12 px track the thumb is cut to the track's length. At offset
  // 100, the end of the scroll range, the thumb's top sits at 200 - 100 = 100.
  EXPECT_FLOAT_EQ(thumb_place(100, 200, 200, 0).length, 100.0f);
  EXPECT_FLOAT_EQ(thumb_place(100, 10000, 200, 0).length, 20.0f);
  EXPECT_FLOAT_EQ(thumb_place(100, 200, 12, 0).length, 12.0f);
  EXPECT_FLOAT_EQ(thumb_place(100, 200, 200, 100).top, 100.0f);
  EXPECT_EQ(visible_chat_range(30, 10), (std::pair<std::uint64_t, std::uint64_t>{8, 20}));
  EXPECT_EQ(visible_chat_range(5, 3), (std::pair<std::uint64_t, std::uint64_t>{0, 5}));
  EXPECT_EQ(visible_chat_range(30, 100), (std::pair<std::uint64_t, std::uint64_t>{0, 12}));
  // A page is the view less 26 px, so that a strip of the old page stays in sight: 300 gives 274.
  // It is at least 26 px, so a very low view still moves.
  EXPECT_FLOAT_EQ(page_step(10.0f), 26.0f);
  EXPECT_FLOAT_EQ(page_step(300.0f), 274.0f);
}

// Takes one body through each way of scrolling in turn. Every step starts from the offset the last
// one left, so the order of the blocks matters.
TEST_F(KitWindow, WheelPageKeysAndTrackScrollTheBodyOnlyOverTheWindow) {
  app.add_systems(engine::Update, sys<update_scrollbars>);
  // Sixty rows make the content much longer than the view, which gives wheel, page and thumb room
  // to move.
  open(open_window::Inventory{}, 60);
  const Entity body = only<ScrollBody>();
  const Entity track = only<ScrollTrack>();
  const Entity thumb = only<ScrollThumb>();
  frame();
  frame();
  frame();
  auto offset = [&] { return get<eui::ScrollPosition>(body).offset.y; };
  const engine::Vec2 inside = logical_centre(body);
  // One wheel notch down is 78 px, three times the 26 px that a page keeps in sight.
  frame(inside, false, -1.0f);
  EXPECT_FLOAT_EQ(offset(), 78.0f);
  frame(engine::Vec2{20, 20}, false, -1.0f);  // over the HUD, outside the window
  EXPECT_FLOAT_EQ(offset(), 78.0f);
  EXPECT_EQ(get<Visibility>(track), Visibility::Inherited);
  const float view = world().get<eui::ComputedNode>(body)->logical_size().y;
  frame(inside, false, 0.0f, {engine::KeyCode::PageDown});
  EXPECT_FLOAT_EQ(offset(), 78.0f + view - 26.0f);
  // While the chat has the focus, Home belongs to the text being typed, so the window must not
  // scroll.
  world().insert_resource(ChatFocus{true});
  frame(inside, false, 0.0f, {engine::KeyCode::Home});
  EXPECT_FLOAT_EQ(offset(), 78.0f + view - 26.0f);
  world().insert_resource(ChatFocus{false});
  // With Home and End in the same frame the body finishes at the end.
  frame(inside, false, 0.0f, {engine::KeyCode::Home, engine::KeyCode::End});
  const auto& computed = *world().get<eui::ComputedNode>(body);
  // The computed sizes are in physical pixels and the scroll offset is in logical ones, hence the
  // factor. This is the largest offset the body can have.
  const float max = (computed.content_size.y - computed.size.y) * computed.inverse_scale_factor;
  EXPECT_FLOAT_EQ(offset(), max);
  // The offset is also stored under the tab's number, here 0, so that a rebuilt window can start
  // where the old one was.
  EXPECT_FLOAT_EQ(world().resource<WindowPlaces>().tab_scroll.at(0), max);
  frame(inside, false, 1000.0f);  // far past the top: clamped
  EXPECT_FLOAT_EQ(offset(), 0.0f);
  EXPECT_EQ(get<eui::Node>(thumb).top, eui::px(0.0f));

  // Dragging the thumb by the free track length scrolls from top to bottom.
  frame(inside);
  // The thumb can travel only the track's length less its own. That distance must map to the whole
  // scroll range, which is why exactly this much pointer movement has to land on max.
  const float track_len = world().get<eui::ComputedNode>(track)->logical_size().y;
  const float thumb_len =
      thumb_place(view, computed.content_size.y * computed.inverse_scale_factor, track_len, 0).length;
  const engine::Vec2 on_thumb = logical_centre(thumb);
  frame(on_thumb);
  frame(on_thumb, true);
  frame(on_thumb + engine::Vec2{0.0f, track_len - thumb_len}, true);
  EXPECT_NEAR(offset(), max, 0.01f);
  frame(on_thumb, false);
  // Clicking the track above the thumb goes one page up.
  frame(inside, false, 0.0f, {engine::KeyCode::End});
  // Half the track up from its centre and 3 px back down: just inside the top end. After End the
  // thumb is at the bottom, so this point is above it and the press counts as a page up, not as a
  // grab.
  const engine::Vec2 track_top = logical_centre(track) - engine::Vec2{0.0f, track_len * 0.5f - 3.0f};
  frame(track_top);
  frame(track_top, true);
  EXPECT_NEAR(offset(), max - page_step(view), 0.01f);
}

TEST_F(KitWindow, ShortBodyHidesTheTrackAndARememberedOffsetSurvivesTheFirstFrames) {
  app.add_systems(engine::Update, sys<update_scrollbars>);
  // Written before open, since the builder copies the remembered offset into the new body.
  world().resource_mut<WindowPlaces>().write().tab_scroll[0] = 500.0f;
  open(open_window::Inventory{}, 2);
  const Entity body = only<ScrollBody>();
  EXPECT_EQ(get<eui::ScrollPosition>(body).offset.y, 500.0f);
  frame();
  // The offset has to outlive the first frame, before the layout sizes are there to limit it.
  // Clamping at once would lose the remembered place on each rebuild. Two rows fit the view, so
  // once the sizes are known the limit is 0 and the track is hidden.
  EXPECT_EQ(get<eui::ScrollPosition>(body).offset.y, 500.0f);
  frame();
  frame();
  EXPECT_EQ(get<eui::ScrollPosition>(body).offset.y, 0.0f);
  EXPECT_EQ(get<Visibility>(only<ScrollTrack>()), Visibility::Hidden);
}

// Uses bare nodes with the ChatPanel and ChatJump markers in place of the real chat, which is
// enough for update_chat_jump to find them. The label has to be a child of the jump button,
// because its text is rewritten there.
TEST_F(Kit, ChatWheelScrollsBackAndTheJumpButtonCountsAndClears) {
  app.add_systems(engine::Update, sys<update_chat_jump>);
  const Entity panel = spawn_at(10, 600, 400, 250);
  world().insert(panel, ChatPanel{});
  const Entity jump = spawn_at(10, 560, 200, 30);
  world().insert(jump, ChatJump{});
  const Entity label = world().spawn(eui::Node{}, eui::Text::plain("", 13.0f, TEXT_BODY));
  world().set_parent(label, jump);
  for (int i = 0; i < 5; ++i) push_chat_line(gs(), ChatChannel::Say, "a", "line");
  frame();
  const engine::Vec2 over = logical_centre(panel);
  frame(over, false, 1.0f);
  EXPECT_EQ(gs().chat_scroll, 0u);  // five lines: nothing to scroll back
  EXPECT_EQ(get<eui::Node>(jump).display, eui::Display::None);
  // Now there are 30 lines with 12 in view, so up to 18 can be scrolled back. One notch up moves 3
  // lines and brings up the jump button.
  for (int i = 0; i < 25; ++i) push_chat_line(gs(), ChatChannel::Say, "a", "line");
  frame(over, false, 1.0f);
  EXPECT_EQ(gs().chat_scroll, 3u);
  EXPECT_EQ(get<eui::Node>(jump).display, eui::Display::Flex);
  EXPECT_EQ(get<eui::Text>(label).joined(), "\u25BC back to the newest");
  // Set by hand to stand for lines that came in while scrolled back; the label then switches from
  // the plain text to the count.
  gs().chat_unseen = 2;
  frame(over);
  EXPECT_EQ(get<eui::Text>(label).joined(), "\u25BC new messages (2)");
  // Three lines down from 3 reaches the newest line. Arriving there clears the unseen count and
  // hides the button, without a click on it.
  frame(over, false, -1.0f);
  EXPECT_EQ(gs().chat_scroll, 0u);
  EXPECT_EQ(gs().chat_unseen, 0u);
  EXPECT_EQ(get<eui::Node>(jump).display, eui::Display::None);
}

TEST(Motion, EaseAndSlideIn) {
  // The curve is 1 - (1 - t)³ with t held between 0 and 1: at 0.5 that is 1 - 0.125 = 0.875.
  EXPECT_FLOAT_EQ(ease_out_cubic(-1.0f), 0.0f);
  EXPECT_FLOAT_EQ(ease_out_cubic(0.5f), 0.875f);
  EXPECT_FLOAT_EQ(ease_out_cubic(2.0f), 1.0f);
  test::KitWorld kit;
  kit.app.add_systems(engine::Update, sys<animate_slide_in>);
  const Entity e = kit.world().spawn(eui::Node{}, SlideIn{}, Visibility::Inherited, eui::UiTransform{},
                                     eui::Text::plain("hi", 11.0f, TEXT_BODY));
  // A quarter of the 0.14 s slide, so each frame moves the progress by 0.25 and the fifth sample
  // is at its end.
  const float dt = 0.035f;
  std::vector<float> offsets;
  for (int i = 0; i < 6; ++i) {
    kit.frame(std::nullopt, false, 0.0f, {}, dt);
    offsets.push_back(kit.get<eui::UiTransform>(e).translation.y);
  }
  // 6 px low at first, rising along the curve, in place after 0.14 s.
  EXPECT_FLOAT_EQ(offsets[0], 6.0f);
  // The first frame samples progress 0. The second is at 0.25, where the curve gives 0.578, so 6 ×
  // 0.422 leaves about 2.53 px to go.
  EXPECT_NEAR(offsets[1], 6.0f * (1.0f - ease_out_cubic(0.25f)), 1e-4f);
  EXPECT_FLOAT_EQ(offsets[4], 0.0f);
  // Emptied and refilled: it slides again.
  kit.world().get_mut<eui::Text>(e)->write().spans[0].text.clear();
  // A frame must run while the text is empty. Clearing and refilling within one frame would leave
  // the system nothing to notice, and the slide would not restart.
  kit.frame(std::nullopt, false, 0.0f, {}, dt);
  kit.world().get_mut<eui::Text>(e)->write().spans[0].text = "back";
  kit.frame(std::nullopt, false, 0.0f, {}, dt);
  EXPECT_FLOAT_EQ(kit.get<eui::UiTransform>(e).translation.y, 6.0f);
}

// Covers the three fades in order: the whole window on opening, the body alone on a tab change,
// and the whole window again on closing. Faded marks what is being faded, so an empty collection
// means that a fade is finished and cleaned up.
TEST_F(KitWindow, WindowFadesInOnOpenFadesItsBodyOnATabAndFadesOutOnClose) {
  add_widget_chain(app);
  open(open_window::Inventory{});
  // Looks for the first typed text inside the title bar. It lies outside the body, which makes it
  // the witness that a tab change leaves the chrome alone.
  const Entity title_text = [&] {
    std::vector<Entity> all = descendants(world(), only<TitleBar>());
    for (Entity e : all) {
      if (world().has<Typed>(e)) return e;
    }
    return Entity{};
  }();
  // The opening frame shows the start of the fade, whatever the frame's length: alpha 0 and scale
  // 0.97. The next four frames add 0.20 s and finish it.
  frame(std::nullopt, false, 0.0f, {}, 0.05f);
  EXPECT_EQ(get<eui::Text>(title_text).spans[0].color.a, 0.0f);
  EXPECT_FLOAT_EQ(get<eui::UiTransform>(root).scale.x, 0.97f);
  for (int i = 0; i < 4; ++i) frame(std::nullopt, false, 0.0f, {}, 0.05f);
  EXPECT_EQ(get<eui::Text>(title_text).spans[0].color, TEXT_GOLD);
  EXPECT_FLOAT_EQ(get<eui::UiTransform>(root).scale.x, 1.0f);
  EXPECT_TRUE(collect_faded_entities(world()).empty());

  // A tab change fades the body only.
  gs().dialog_tab = 1;
  frame(std::nullopt, false, 0.0f, {}, 0.02f);
  // Taken one short frame after the tab change, while the body is still fading; the title text
  // must not be among the marked entities.
  const std::vector<Entity> faded = collect_faded_entities(world());
  EXPECT_FALSE(faded.empty());
  EXPECT_FALSE(world().has<Faded>(title_text));
  for (int i = 0; i < 6; ++i) frame(std::nullopt, false, 0.0f, {}, 0.02f);
  EXPECT_TRUE(collect_faded_entities(world()).empty());

  // Closing: nothing reacts any more, hidden after 0.10 s, back at full colour and scale.
  world().insert(root, Closing{});
  frame(std::nullopt, false, 0.0f, {}, 0.04f);
  // Interaction is removed from each descendant on the first closing frame, so a window that is
  // still visible but fading can no longer be clicked.
  for (Entity e : descendants(world(), root)) EXPECT_FALSE(world().has<Interaction>(e));
  EXPECT_LT(get<eui::UiTransform>(root).scale.x, 1.0f);
  // Three frames of 0.04 s make 0.12 s, past the 0.10 s of the closing fade. The root is hidden
  // and not removed, so its scale and markers have to be put back as well.
  frame(std::nullopt, false, 0.0f, {}, 0.04f);
  frame(std::nullopt, false, 0.0f, {}, 0.04f);
  EXPECT_EQ(get<Visibility>(root), Visibility::Hidden);
  EXPECT_FALSE(world().has<Closing>(root));
  EXPECT_FLOAT_EQ(get<eui::UiTransform>(root).scale.x, 1.0f);
  EXPECT_FALSE(world().has<Faded>(root));
}

// The kind of a node for tree comparisons.
std::string kind_of(engine::World& w, Entity e) {
  // The first match wins, so the order matters: buttons and disabled buttons also carry an
  // ImageNode and would otherwise be reported as plain images. Text and bars come next, and the
  // bare frame and node are what is left.
  if (w.has<UiAction>(e)) return "button:" + action_text(*w.get<UiAction>(e));
  if (w.has<Disabled>(e)) return "disabled:" + w.get<Disabled>(e)->reason;
  if (w.has<eui::Text>(e)) return "text:" + w.get<eui::Text>(e)->joined();
  if (w.has<RowBar>(e)) return "bar:" + w.get<RowBar>(e)->key;
  if (w.has<eui::ImageNode>(e)) return "image";
  if (w.has<eui::BorderColor>(e)) return "frame";
  return "node";
}

// Walks the finished tree by child index, so it fixes the order of the parts as well as their
// look. No frame is run: the values checked are the ones the builders wrote, not results of
// layout.
TEST_F(KitWindow, ChromeTreesFollowTheSpec) {
  open(open_window::Npc{EntityId{5}, protocol::NpcRole::Grocer, {}}, 4);
  EXPECT_EQ(spec.rows, 4u);
  EXPECT_EQ(*spec.title, "Inventory");
  const std::span<const Entity> parts = world().children_of(root);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_TRUE(world().has<WindowHeader>(parts[0]));
  EXPECT_TRUE(world().has<WindowFooter>(parts[2]));

  // Title bar: spacer, title group (ornament, title, ornament), close button.
  const Entity bar = world().children_of(parts[0])[0];
  const std::span<const Entity> bar_children = world().children_of(bar);
  ASSERT_EQ(bar_children.size(), 3u);
  EXPECT_EQ(get<eui::Node>(bar_children[0]).width, eui::px(24.0f));
  const std::span<const Entity> group = world().children_of(bar_children[1]);
  ASSERT_EQ(group.size(), 3u);
  EXPECT_EQ(get<eui::Node>(group[0]).width, eui::px(72.0f));
  EXPECT_EQ(kind_of(world(), group[1]), "text:Inventory");
  EXPECT_EQ(get<Typed>(group[1]), WINDOW_TITLE_TYPE);
  EXPECT_EQ(kind_of(world(), bar_children[2]), "button:Close");

  // Tabs: two, the game state's tab 0 selected (gold label, slot texture).
  const std::span<const Entity> tabs = world().children_of(world().children_of(parts[0])[1]);
  ASSERT_EQ(tabs.size(), 2u);
  EXPECT_EQ(kind_of(world(), tabs[1]), "button:Tab(1)");
  // The selected tab is told apart by its texture handle, which is why the fixture's skin handles
  // all differ.
  EXPECT_EQ(get<eui::ImageNode>(tabs[0]).image, skin.slot);
  EXPECT_EQ(get<eui::Text>(world().children_of(tabs[0])[0]).spans[0].color, TEXT_GOLD);
  EXPECT_EQ(get<eui::Node>(tabs[0]).padding, eui::UiRect::px(14.0f, 14.0f, 3.0f, 3.0f));

  // The first body row: a selectable row with its bar, icon box, text, Sell button and greyed Equip.
  const Entity body = world().children_of(parts[1])[0];
  const std::span<const Entity> body_children = world().children_of(body);
  const Entity row = body_children[1];  // after the section heading
  std::vector<std::string> kinds;
  for (Entity e : world().children_of(row)) kinds.push_back(kind_of(world(), e));
  const std::string name = catalog::all_items()[0].name;
  // The item's name and id come from the catalogue, so a change there does not break this test.
  // The disabled entry shows its reason in place of an action.
  EXPECT_EQ(kinds, (std::vector<std::string>{"bar:" + catalog::all_items()[0].id, "image", "text:" + name + " 12c",
                                             "button:Sell(EntityId(7), 0, 1)",
                                             "disabled:Heroes of this class cannot wear it."}));
  const Entity icon_box = world().children_of(row)[1];
  EXPECT_EQ(get<eui::Node>(icon_box).width, eui::px(24.0f));
  EXPECT_EQ(get<eui::Node>(icon_box).padding, eui::UiRect::all(eui::px(2.0f)));
  EXPECT_EQ(get<eui::Node>(world().children_of(row)[2]).width, eui::px(202.0f));
  EXPECT_EQ(get<eui::Node>(world().children_of(row)[3]).padding, eui::UiRect::px(8.0f, 8.0f, 3.0f, 3.0f));

  // Footer row: crowns, the note ("4 items"), spacer, the two footer buttons, then Close.
  const Entity footer_row = world().children_of(parts[2])[1];
  kinds.clear();
  for (Entity e : world().children_of(footer_row)) kinds.push_back(kind_of(world(), e));
  EXPECT_EQ(kinds,
            (std::vector<std::string>{"node", "text:4 items", "node", "button:Help", "button:Close", "button:Close"}));
  const std::span<const Entity> footer_buttons = world().children_of(footer_row);
  // Both last buttons read Close. The body's own footer button holds the Enter focus and the one
  // added by the chrome does not, so Enter has one target.
  EXPECT_TRUE(world().has<KeyFocus>(footer_buttons[4]));
  EXPECT_FALSE(world().has<KeyFocus>(footer_buttons[5]));
  EXPECT_EQ(get<eui::Text>(world().children_of(world().children_of(footer_row)[0])[1]).joined(), "12,345");
}

TEST(ChromeRules, NotesCloseControlsAndEmptyHeaders) {
  GameState gs;
  gs.phase = GamePhase::World;
  WindowSpec spec;
  struct Case {
    OpenWindow window;
    std::size_t rows;
    std::optional<std::string> note;
  };
  // The noun follows the window, and for an npc its role. Only a count of 1 takes the singular, so
  // 0 reads "0 skills". Help has nothing to count and gives no note, whatever the row count.
  const Case cases[] = {
      {open_window::Skills{}, 1, "1 skill"},
      {open_window::Skills{}, 0, "0 skills"},
      {open_window::Craft{}, 3, "3 recipes"},
      {open_window::Npc{EntityId{1}, protocol::NpcRole::Gatekeeper, {}}, 2, "2 destinations"},
      {open_window::Npc{EntityId{1}, protocol::NpcRole::Crier, {}}, 1, "1 shop"},
      {open_window::Npc{EntityId{1}, protocol::NpcRole::Smith, {}}, 0, "0 items"},
      {open_window::Help{}, 5, std::nullopt},
  };
  for (const Case& c : cases) {
    gs.open_window = c.window;
    spec.rows = c.rows;
    EXPECT_EQ(footer_note(gs, spec), c.note);
  }
  gs.phase = GamePhase::Characters;
  // Outside the world the note is the spec's own count line, used word for word; the row count
  // left over from the table does not matter.
  spec.count_line = "2 of 7 heroes";
  EXPECT_EQ(footer_note(gs, spec), "2 of 7 heroes");

  // A body without a title: an empty header; a dialog: no extra Close in the footer.
  test::KitWorld kit;
  SkinTextures skin{};
  const UiImages images = test::full_registry(false);
  kit.gs().phase = GamePhase::World;
  kit.gs().open_window = open_window::Menu{};
  const Entity root = test::spawn_sample_root(kit.world());
  engine::CommandQueue queue;
  engine::Commands commands(&kit.world(), &queue);
  ChromeContext ctx{kit.gs(), skin, images, kit.world().resource<WindowPlaces>(), false, false, false, {}};
  // The chrome calls this body back with a builder and tells it whether the window is a dialog,
  // which it is for the menu. The body sets no heading, and that is what leaves the header empty
  // below.
  build_window_chrome(commands, root, ctx, [](WindowBuilder& b, bool dialog) {
    EXPECT_TRUE(dialog);
    paragraph(b, "Really?");
    footer_button(b, "Log in (Enter)", UiAction{action::Login{}});
  });
  queue.apply(kit.world());
  const std::span<const Entity> parts = kit.world().children_of(root);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_TRUE(kit.world().children_of(parts[0]).empty());
  // Without the divider image the footer divider is a plain line.
  const Entity divider = kit.world().children_of(parts[2])[0];
  EXPECT_EQ(kit.get<eui::Node>(divider).height, eui::px(1.0f));
  const std::span<const Entity> row = kit.world().children_of(kit.world().children_of(parts[2])[1]);
  ASSERT_EQ(row.size(), 2u);  // spacer, the one footer button
  // No focus was asked for in the call: the "(Enter)" at the end of the label is enough to give
  // the button KeyFocus.
  EXPECT_TRUE(kit.world().has<KeyFocus>(row[1]));
  EXPECT_EQ(kit.get<eui::Node>(row[1]).padding, eui::UiRect::px(12.0f, 12.0f, 5.0f, 5.0f));
}

}  // namespace
}  // namespace tw::client::ui

namespace tw::client::ui {
namespace {

// Runs the row builders twice over one spec, first with the full images and then with an empty
// registry, to show both the normal look and what is drawn when an image is missing.
TEST_F(Kit, BuildersHeadingsDimRowsAndStandInsWithoutImages) {
  const Entity column = spawn_at(0, 0, 600, 400);
  WindowSpec spec;
  const UiImages none;
  std::vector<Entity> made;
  under(column, [&](engine::ChildSpawner& s) {
    WindowBuilder b{s, skin, images, spec};
    // The first heading becomes the window's title and subject in the spec and adds no node to the
    // body. The later headings find the title taken and become sections, which is why five calls
    // leave four children.
    heading_with_name(b, "Shop: ", "Fair prices");
    heading(b, "Wares");
    made.push_back(select_row(b, "iron_sword", "Iron Sword", TEXT_BODY, SelectExtras{" 900c", "k", true}, {}));
    // A second builder on the same spec and the same parent, differing only in its images. The
    // title set through the first builder therefore counts for this one too.
    WindowBuilder bare{s, skin, none, spec};
    crowns_line(bare, "12 crowns");
    heading_with_name(bare, "Trade with ", "Bo");
  });
  EXPECT_EQ(spec.title, "Shop: Fair prices");
  EXPECT_EQ(spec.subject, "Fair prices");  // a later heading_with_name leaves the subject
  EXPECT_EQ(spec.rows, 1u);
  const std::span<const Entity> children = world().children_of(column);
  ASSERT_EQ(children.size(), 4u);  // "Wares" section, the row, the crowns text, the second section
  // A section heading: 14 px gold text over a 1 px divider line.
  const std::span<const Entity> section = world().children_of(children[0]);
  EXPECT_EQ(get<eui::Text>(section[0]).spans[0].font_size, 14.0f);
  EXPECT_EQ(get<eui::Text>(section[0]).spans[0].color, TEXT_GOLD);
  EXPECT_EQ(get<eui::Node>(section[1]).height, eui::px(1.0f));
  // The dimmed row: dim main text, red secondary text, icon at 45 %, iron frame.
  const std::span<const Entity> row = world().children_of(made[0]);
  // The children are the bar, the icon box and the text. The row was asked for in TEXT_BODY, but
  // the true in its extras dims it, and that takes over the main colour.
  const eui::Text& text = get<eui::Text>(row[2]);
  EXPECT_EQ(text.spans[0].color, TEXT_DIM);
  EXPECT_EQ(text.spans[1].color, TEXT_RED);
  const std::span<const Entity> box = world().children_of(row[1]);
  ASSERT_EQ(box.size(), 2u);
  EXPECT_EQ(get<eui::BorderColor>(box[0]).top, Color::srgb_u8(143, 160, 180));
  EXPECT_EQ(get<eui::ImageNode>(box[1]).color.a, 0.45f);
  // Without the coin image the crowns line is a plain text.
  EXPECT_EQ(get<eui::Text>(children[2]).joined(), "12 crowns");

  // The focus frame falls back to an outline drawn inside the edge.
  under(column, [&](engine::ChildSpawner& s) { card_focus_frame(s, none, 8.0f); });
  // The newest child of the column. Its z index of -1 puts it behind its siblings, so the frame
  // does not cover the card's contents.
  const Entity frame_node = world().children_of(column).back();
  EXPECT_EQ(get<eui::Outline>(frame_node).offset, -4.0f);
  EXPECT_EQ(get<eui::ZIndex>(frame_node).value, -1);
}

}  // namespace
}  // namespace tw::client::ui
