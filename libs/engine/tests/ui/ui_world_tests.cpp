// The UI in an app: layout write-back (sizes, scale factor, transforms,
// scroll, clips, stacking), picking with synthetic pointer and button
// input, and missing fonts.

#include <gtest/gtest.h>

#include <cmath>

#include "tw/engine/app/app.hpp"
#include "tw/engine/assets/assets.hpp"
#include "tw/engine/image/image.hpp"
#include "tw/engine/ui/image_node.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/input/button_input.hpp"
#include "tw/engine/input/input_events.hpp"
#include "tw/engine/log/log.hpp"
#include "tw/engine/render/visibility.hpp"
#include "tw/engine/ui/computed.hpp"
#include "tw/engine/ui/draw_list.hpp"
#include "tw/engine/testing/test_fonts.hpp"
#include "tw/engine/ui/interaction.hpp"
#include "tw/engine/ui/look.hpp"
#include "tw/engine/ui/node.hpp"
#include "tw/engine/ui/text.hpp"
#include "tw/engine/ui/text_pipeline.hpp"
#include "tw/engine/ui/font_set.hpp"
#include "tw/engine/ui/ui_plugin.hpp"
#include "tw/engine/window/window.hpp"

namespace tw::engine::ui {
namespace {

Node sized(float x, float y, float w, float h) {
  Node n;
  n.position_type = PositionType::Absolute;
  n.left = px(x);
  n.top = px(y);
  n.width = px(w);
  n.height = px(h);
  return n;
}

class UiWorld : public ::testing::Test {
 protected:
  explicit UiWorld(float scale = 1.0f, bool fonts = true) {
    app.add_plugins(UiPlugin{});
    if (fonts) testing::register_test_fonts(*world().get_resource_unmarked<FontSet>());
    app.init_resource<ButtonInput<MouseButton>>();
    Window w;
    w.physical_width = 320;
    w.physical_height = 180;
    w.scale_factor_override = scale;
    window = world().spawn(std::move(w), PrimaryWindow{});
  }
  World& world() { return app.world(); }
  Entity node(Node n, std::optional<Entity> parent = std::nullopt) {
    Entity e = world().spawn(std::move(n));
    if (parent) world().set_parent(e, *parent);
    return e;
  }
  // One frame with the pointer at a logical position and the left button state.
  void frame(std::optional<Vec2> cursor = std::nullopt, bool down = false) {
    world().get_mut<Window>(window).value().write().set_cursor_position(cursor);
    auto buttons = world().resource_mut<ButtonInput<MouseButton>>();
    buttons.write().clear();
    if (down) {
      buttons.write().press(MouseButton::left());
    } else {
      buttons.write().release(MouseButton::left());
    }
    app.update();
  }
  Interaction state(Entity e) { return *world().get<Interaction>(e); }
  Vec2 centre(Entity e) { return world().get<UiGlobalTransform>(e)->translation(); }

  App app;
  Entity window;
};

class UiWorldScaled : public UiWorld {
 protected:
  UiWorldScaled() : UiWorld(2.0f) {}
};

TEST_F(UiWorldScaled, ComputedSizesArePhysicalAndTransformsNest) {
  Entity root = node(sized(10, 20, 100, 50));
  world().insert(root, UiTransform{Vec2{5.0f, 0.0f}, Vec2{2.0f, 2.0f}, 0.0f});
  Node child;
  child.width = px(20);
  child.height = px(10);
  child.margin.left = px(10);
  Entity c = node(child, root);
  world().insert(c, UiTransform{Vec2{0.0f, 3.0f}, Vec2{1.0f, 1.0f}, 0.0f});
  frame();
  const ComputedNode* cn = world().get<ComputedNode>(root);
  ASSERT_NE(cn, nullptr);
  EXPECT_EQ(cn->size, (Vec2{200.0f, 100.0f}));
  EXPECT_EQ(cn->inverse_scale_factor, 0.5f);
  EXPECT_EQ(cn->logical_size(), (Vec2{100.0f, 50.0f}));
  // Root centre: (10 + 50 + 5, 20 + 25) logical, doubled.
  EXPECT_EQ(centre(root), (Vec2{130.0f, 90.0f}));
  // The child's centre sits (10 + 10 - 50, 5 - 25 + 3) logical from the
  // root's centre before the root's ×2 scale: (−30, −17) → ×2 ×2 physical.
  Vec2 cc = centre(c);
  EXPECT_NEAR(cc.x, 130.0f - 120.0f, 1e-3f);
  EXPECT_NEAR(cc.y, 90.0f - 68.0f, 1e-3f);
}

TEST_F(UiWorld, ScrollShiftsChildrenWithoutClampingAndClipsThem) {
  Node body = sized(0, 0, 100, 50);
  body.flex_direction = FlexDirection::Column;
  body.overflow = Overflow::scroll_y();
  Entity b = node(body);
  Node row;
  row.height = px(40);
  row.flex_shrink = 0.0f;
  Entity first = node(row, b);
  node(row, b);
  node(row, b);
  world().insert(b, ScrollPosition{Vec2{0.0f, 500.0f}});
  frame();
  EXPECT_EQ(world().get<ComputedNode>(b)->content_size, (Vec2{100.0f, 120.0f}));
  EXPECT_EQ(centre(first), (Vec2{50.0f, 20.0f - 500.0f}));
  const CalculatedClip* clip = world().get<CalculatedClip>(first);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->min, (Vec2{0.0f, 0.0f}));
  EXPECT_EQ(clip->max, (Vec2{100.0f, 50.0f}));
  EXPECT_EQ(world().get<CalculatedClip>(b), nullptr);
}

TEST_F(UiWorld, StackingFollowsGlobalThenLocalZ) {
  Entity hud = node(sized(0, 0, 100, 100));
  world().insert(hud, GlobalZIndex{1});
  Entity tip = node(sized(0, 0, 10, 10), hud);
  world().insert(tip, GlobalZIndex{10});
  Entity a = node(sized(0, 0, 10, 10), hud);
  world().insert(a, ZIndex{5});
  Entity b = node(sized(0, 0, 10, 10), hud);
  Entity plate = node(sized(0, 0, 10, 10));
  world().insert(plate, GlobalZIndex{-1});
  Entity scrim = node(sized(0, 0, 10, 10));
  frame();
  std::vector<Entity> order;
  for (const auto& e : world().resource<UiStack>().entries) order.push_back(e.entity);
  EXPECT_EQ(order, (std::vector<Entity>{plate, scrim, hud, b, a, tip}));
  EXPECT_LT(world().get<ComputedNode>(plate)->stack_index, world().get<ComputedNode>(tip)->stack_index);
}

TEST_F(UiWorld, TopmostInteractiveNodeWinsAndHiddenOrClippedPartsDoNotPick) {
  Entity panel = node(sized(0, 0, 200, 100));
  world().insert(panel, Interaction::None);
  Entity button = node(sized(10, 10, 50, 30), panel);
  world().insert(button, Interaction::None);
  Entity hidden = node(sized(10, 10, 50, 30), panel);
  world().insert(hidden, Interaction::None);
  world().insert(hidden, Visibility::Hidden);
  Node clipper = sized(100, 0, 50, 50);
  clipper.overflow = Overflow::clip();
  Entity clip = node(clipper, panel);
  Entity wide = node(sized(0, 0, 200, 20), clip);
  world().insert(wide, Interaction::None);
  frame();  // layout first: picking uses the last laid-out frame

  struct Case {
    Vec2 at;
    Entity hovered;
  };
  const Case cases[] = {
      {{20, 20}, button},  // the button lies above the panel; the hidden twin above it does not count
      {{5, 5}, panel},     // outside the button
      {{120, 10}, wide},   // inside the clip
      {{180, 10}, panel},  // the wide node's clipped-away part
  };
  for (const Case& c : cases) {
    frame(c.at);
    EXPECT_EQ(world().resource<UiPointer>().hovered, std::optional<Entity>(c.hovered)) << c.at.x << "," << c.at.y;
    EXPECT_EQ(state(c.hovered), Interaction::Hovered);
    EXPECT_EQ(state(hidden), Interaction::None);
  }
  frame(Vec2{300, 150});
  EXPECT_FALSE(world().resource<UiPointer>().over_ui());
  EXPECT_EQ(state(panel), Interaction::None);
  // Without its component a node stops picking.
  world().remove<Interaction>(button);
  frame(Vec2{20, 20});
  EXPECT_EQ(world().resource<UiPointer>().hovered, std::optional<Entity>(panel));
}

TEST_F(UiWorld, PickingFollowsARotatedNode) {
  // A 40 × 40 square turned by 45° about its centre (100, 60): a diamond.
  Entity diamond = node(sized(80, 40, 40, 40));
  world().insert(diamond, Interaction::None);
  world().insert(diamond, UiTransform{Vec2{}, Vec2{1.0f, 1.0f}, 0.785398163f});
  frame();
  frame(Vec2{100.0f, 60.0f - 27.0f});  // near the top vertex, outside the unturned square
  EXPECT_EQ(state(diamond), Interaction::Hovered);
  frame(Vec2{82.0f, 42.0f});  // the unturned square's corner, outside the diamond
  EXPECT_EQ(state(diamond), Interaction::None);
}

TEST_F(UiWorld, PressedStartsOnTheDownFrameAndLastsWhileHeld) {
  Entity a = node(sized(0, 0, 50, 50));
  world().insert(a, Interaction::None);
  Entity b = node(sized(100, 0, 50, 50));
  world().insert(b, Interaction::None);
  frame();
  // Button goes down outside any node, then moves over one: no press.
  frame(Vec2{200, 100}, true);
  frame(Vec2{10, 10}, true);
  EXPECT_EQ(state(a), Interaction::Hovered);
  frame(Vec2{10, 10}, false);
  frame(Vec2{10, 10}, true);
  EXPECT_EQ(state(a), Interaction::Pressed);
  frame(Vec2{120, 10}, true);  // dragged away while held: still pressed
  EXPECT_EQ(state(a), Interaction::Pressed);
  EXPECT_EQ(state(b), Interaction::Hovered);
  frame(Vec2{120, 10}, false);  // released outside: cleared
  EXPECT_EQ(state(a), Interaction::None);
  EXPECT_EQ(state(b), Interaction::Hovered);
}

TEST_F(UiWorld, TextNodesSizeToTheirTextAndWrapInTheirWidth) {
  Node label;
  label.position_type = PositionType::Absolute;
  Entity free = node(label);
  world().insert(free, Text::plain("Hello world", 16.0f, Color{}));
  label.width = px(50);
  Entity narrow = node(label);
  world().insert(narrow, Text::plain("Hello world", 16.0f, Color{}));
  frame();
  if (world().resource<FontSet>().empty()) GTEST_SKIP() << "this build has no embedded fonts";
  const TextLayoutInfo* one = world().get<TextLayoutInfo>(free);
  const TextLayoutInfo* two = world().get<TextLayoutInfo>(narrow);
  ASSERT_TRUE(one && two);
  EXPECT_EQ(one->line_widths.size(), 1u);
  EXPECT_EQ(two->line_widths.size(), 2u);
  EXPECT_NEAR(world().get<ComputedNode>(free)->size.x, one->size.x, 1e-3f);
  EXPECT_NEAR(world().get<ComputedNode>(narrow)->size.y, 2.0f * 16.0f * 1.2f, 1e-3f);
  // A colour change does not shape again; a text change does.
  auto& pipeline = *world().get_resource_unmarked<TextPipeline>();
  std::uint64_t shaped = pipeline.shaped_count;
  world().get_mut<Text>(free).value().write().spans[0].color = Color::srgb(1, 0, 0);
  frame();
  EXPECT_EQ(pipeline.shaped_count, shaped);
  world().get_mut<Text>(free).value().write().spans[0].text = "Hello";
  frame();
  EXPECT_EQ(pipeline.shaped_count, shaped + 1);
}

// Nodes showing the same text share one shaping, and so does a node built
// anew with a text shown before (a window body rebuilt on every change).
TEST_F(UiWorld, NodesWithTheSameTextShareOneShaping) {
  frame();
  if (world().resource<FontSet>().empty()) GTEST_SKIP() << "this build has no embedded fonts";
  auto& pipeline = *world().get_resource_unmarked<TextPipeline>();
  const std::uint64_t before = pipeline.shaped_count;
  Node label;
  label.position_type = PositionType::Absolute;
  auto labelled = [&](const char* text, float size, Color colour) {
    Entity e = node(label);
    world().insert(e, Text::plain(text, size, colour));
    return e;
  };
  std::vector<Entity> labels;
  for (const char* text : {"Sell", "Sell", "Destroy", "Sell"}) labels.push_back(labelled(text, 13.0f, Color{}));
  frame();
  EXPECT_EQ(pipeline.shaped_count, before + 2);
  const Vec2 sell = world().get<ComputedNode>(labels[0])->size;
  EXPECT_GT(sell.x, 0.0f);
  EXPECT_EQ(world().get<ComputedNode>(labels[3])->size, sell);
  EXPECT_GT(world().get<ComputedNode>(labels[2])->size.x, sell.x);

  for (Entity e : labels) world().despawn(e);
  frame();
  Entity again = labelled("Sell", 13.0f, Color::srgb(1, 0, 0));  // the colour plays no part in shaping
  frame();
  EXPECT_EQ(pipeline.shaped_count, before + 2);
  EXPECT_EQ(world().get<ComputedNode>(again)->size, sell);
  EXPECT_EQ(world().get<TextLayoutInfo>(again)->glyphs.size(), 4u);

  Entity larger = labelled("Sell", 20.0f, Color{});
  frame();
  EXPECT_EQ(pipeline.shaped_count, before + 3);
  EXPECT_GT(world().get<ComputedNode>(larger)->size.x, sell.x);

  // A text no node has shown for some seconds is forgotten: shaped again when it comes back.
  for (int i = 0; i < 400; ++i) frame();
  EXPECT_EQ(pipeline.shaped_count, before + 3);  // "Sell" at 13 and 20 px stayed on nodes
  labelled("Destroy", 13.0f, Color{});
  frame();
  EXPECT_EQ(pipeline.shaped_count, before + 4);
}

// Layout reuses what did not change between frames; every kind of change
// must still reach the rectangles.
TEST_F(UiWorld, LaterFramesFollowEveryKindOfChange) {
  Node column;
  column.flex_direction = FlexDirection::Column;
  Entity root = node(column);
  Node fixed;
  fixed.width = px(50);
  fixed.height = px(10);
  Entity a = node(fixed, root);
  Entity b = node(Node{}, root);
  Node other_root = column;
  other_root.position_type = PositionType::Absolute;
  other_root.left = px(200);
  Entity second = node(other_root);
  Entity c = node(fixed, second);
  auto size = [&](Entity e) { return world().get<ComputedNode>(e)->size; };
  frame();
  EXPECT_EQ(size(root), (Vec2{50, 10}));
  EXPECT_EQ(size(b), (Vec2{50, 0}));  // stretched across

  world().get_mut<Node>(a).value().write().width = px(80);  // a style change
  frame();
  EXPECT_EQ(size(root), (Vec2{80, 10}));
  EXPECT_EQ(size(b), (Vec2{80, 0}));
  EXPECT_EQ(size(second), (Vec2{50, 10}));  // the untouched tree keeps its boxes

  Node tall = fixed;
  tall.height = px(30);
  Entity added = node(tall, root);  // a new child
  frame();
  EXPECT_EQ(size(root), (Vec2{80, 40}));
  EXPECT_EQ(world().get<UiGlobalTransform>(added)->translation(), (Vec2{25, 25}));

  world().despawn_recursive(added);  // a child gone
  frame();
  EXPECT_EQ(size(root), (Vec2{80, 10}));

  world().set_parent(c, root);  // moved between trees
  frame();
  EXPECT_EQ(size(root), (Vec2{80, 20}));
  EXPECT_EQ(size(second), (Vec2{0, 0}));

  // An image node sized by its image follows the image when it changes.
  auto& images = world().resource_mut<Assets<Image>>().bypass_change_detection();
  Handle<Image> h = images.add(Image::new_fill(8, 4, ImageFormat::Rgba8UnormSrgb));
  Node picture;
  picture.position_type = PositionType::Absolute;
  Entity img = node(picture);
  ImageNode in;
  in.image = h;
  world().insert(img, in);
  frame();
  EXPECT_EQ(size(img), (Vec2{8, 4}));
  images.insert(h, Image::new_fill(16, 6, ImageFormat::Rgba8UnormSrgb));
  frame();
  EXPECT_EQ(size(img), (Vec2{16, 6}));

  // A text taken off a node leaves it sized by its (absent) children.
  Entity label = node(picture);
  world().insert(label, Text::plain("Some words", 16.0f, Color{}));
  frame();
  world().remove<Text>(label);
  frame();
  EXPECT_EQ(size(label), (Vec2{0, 0}));

  // A new scale factor changes every physical size.
  world().get_mut<Window>(window).value().write().scale_factor_override = 2.0f;
  frame();
  EXPECT_EQ(size(root), (Vec2{160, 40}));
  EXPECT_EQ(size(img), (Vec2{32, 12}));
}

TEST_F(UiWorld, SpansKeepTheirColoursInTheDrawList) {
  Node n;
  n.position_type = PositionType::Absolute;
  Entity e = node(n);
  Text t;
  t.spans.push_back(TextSpan{"ab", {}, 16.0f, Color::srgb(1, 0, 0)});
  t.spans.push_back(TextSpan{"cd", {}, 16.0f, Color::srgba(0, 0, 1, 0.5f)});
  world().insert(e, std::move(t));
  world().insert(e, TextShadow{Color::srgba(0, 0, 0, 0.8f), Vec2{1, 1}});
  frame();
  if (world().resource<FontSet>().empty()) GTEST_SKIP() << "this build has no embedded fonts";
  UiDrawList list;
  build_ui_draw_list(world(), list);
  std::vector<std::array<float, 4>> colours;
  for (const UiQuad& q : list.quads) {
    if (q.params[0] == static_cast<float>(QuadMode::Glyph))
      colours.push_back({q.color[0], q.color[1], q.color[2], q.color[3]});
  }
  // Shadows first (their alpha follows the span's), then the glyphs.
  ASSERT_EQ(colours.size(), 8u);
  EXPECT_EQ(colours[0], (std::array<float, 4>{0, 0, 0, 0.8f}));
  EXPECT_EQ(colours[3], (std::array<float, 4>{0, 0, 0, 0.4f}));
  EXPECT_EQ(colours[4], (std::array<float, 4>{1, 0, 0, 1}));
  EXPECT_EQ(colours[5], (std::array<float, 4>{1, 0, 0, 1}));
  EXPECT_EQ(colours[6], (std::array<float, 4>{0, 0, 1, 0.5f}));
  EXPECT_EQ(colours[7], (std::array<float, 4>{0, 0, 1, 0.5f}));
}

class UiWorldNoFonts : public UiWorld {
 protected:
  UiWorldNoFonts() : UiWorld(1.0f, false) {}
};

TEST_F(UiWorldNoFonts, TextMeasuresEmptyWithOneWarning) {
  int warnings = 0;
  auto layer = tw::log::add_layer([&](const tw::log::Event& e) {
    if (e.level == tw::log::Level::Warn && e.target == "tw::engine::ui") ++warnings;
  });
  Node n;
  n.position_type = PositionType::Absolute;
  Entity e = node(n);
  world().insert(e, Text::plain("nothing to see", 20.0f, Color{}));
  frame();
  frame();
  tw::log::remove_layer(layer);
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(world().get<ComputedNode>(e)->size, (Vec2{0.0f, 0.0f}));
  EXPECT_TRUE(world().get<TextLayoutInfo>(e)->glyphs.empty());

  // Faces loaded later reach the text already shown and a new node with the same text.
  if (testing::register_test_fonts(*world().get_resource_unmarked<FontSet>()) == 0) return;
  Entity twin = node(n);
  world().insert(twin, Text::plain("nothing to see", 20.0f, Color{}));
  frame();
  EXPECT_GT(world().get<ComputedNode>(e)->size.x, 0.0f);
  EXPECT_EQ(world().get<ComputedNode>(twin)->size, world().get<ComputedNode>(e)->size);
  EXPECT_EQ(world().get<TextLayoutInfo>(e)->glyphs.size(), 12u);
}

}  // namespace
}  // namespace tw::engine::ui
