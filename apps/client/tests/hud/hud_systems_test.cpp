// The HUD's systems in a headless application with the whole tree: what
// shows in and out of the world, the chat rows' window, the hotbar slots,
// the gauges, and whether the pointer is over the interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hud_fixture.hpp"
#include "tw/client/control/hotbar_activation.hpp"
#include "tw/client/hud/hotbar_slots.hpp"
#include "tw/client/hud/hud_gauges.hpp"
#include "tw/client/hud/hud_texts.hpp"
#include "tw/client/hud/hud_update.hpp"
#include "tw/client/hud/unit_frames.hpp"
#include "tw/client/ui/windows/window_records.hpp"

namespace tw::client::hud {
namespace {

namespace eui = engine::ui;
namespace ek = protocol::entity_kind;
using engine::Entity;
using engine::sys;
constexpr EntityId OWN{1};
constexpr EntityId FOE{2};

class HudSystems : public ::testing::Test, public test::HudWorld {
 protected:
  // The tree has to exist before the first frame. The chain fixes the order of the systems, so
  // each frame updates the HUD first and the slots, gauges and target frame after it, the same way
  // in every run.
  void SetUp() override {
    spawn_whole_hud();
    app.add_systems(engine::Update,
                    engine::chain(sys<update_hud>, sys<update_hotbar_slots>, sys<update_stamina_bar>,
                                  sys<update_sit_chip>, sys<update_swing_bar>, sys<update_target_frame>));
  }
  // Needs both the id and the matching entity entry, as the hero's name and flags are read from
  // the entry. Stamina is set to full because anything less would show the stamina box and disturb
  // the tests that expect it hidden.
  void enter_world() {
    gs().phase = GamePhase::World;
    gs().own_id = OWN;
    gs().entities[OWN] = new_entity_entry(EntityInfo{OWN, ek::Player{}, "Alda", 10});
    gs().own_stats.level = 10;
    gs().own_stats.stamina = 100.0f;
  }
  // Storage order need not be the order on screen, so the rows are sorted by their row number.
  // Rows that are not displayed are skipped, so the result is what a player would read from top to
  // bottom.
  std::vector<std::string> chat_rows() {
    std::vector<std::pair<std::size_t, Entity>> rows;
    for (Entity e : all<ChatLine>()) rows.emplace_back(world().get<ChatLine>(e)->row, e);
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> out;
    for (auto [row, e] : rows) {
      if (display(e) == eui::Display::Flex) out.push_back(text_of(e));
    }
    return out;
  }
};

// Checks the bare tree before any frame has run. The keys are collected in storage order without
// sorting, so their comparison also fixes the order in which the slots are spawned.
TEST_F(HudSystems, TreeHasItsSlotsRowsAndKeys) {
  EXPECT_EQ(all<ChatLine>().size(), CHAT_ROWS);
  EXPECT_EQ(all<SlotIcon>().size(), HOTBAR_SLOTS);
  EXPECT_EQ(all<SwingSweep>().size(), 1u);
  EXPECT_EQ(all<EngagedSlot>().size(), 1u);
  EXPECT_EQ(all<Hud>().size(), 17u);
  std::vector<std::string> keys;
  for (Entity cap : all<Keycap>()) {
    for (Entity child : world().children_of(cap)) {
      if (world().has<eui::Text>(child)) keys.push_back(text_of(child));
    }
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "="}));
  // The sit icon: white at 35 % on its pattern.
  const engine::Image icon = sit_icon_image();
  // The index is (row * 16 + column) * 4 + 3, the alpha byte of a pixel in a 16-wide RGBA image.
  // Row 1, column 4 lies on the pattern: 0.35 * 255 = 89.25, stored as 89. The corner pixel lies
  // off it and is fully transparent.
  EXPECT_EQ(icon.data[(1 * 16 + 4) * 4 + 3], 89);
  EXPECT_EQ(icon.data[(0 * 16 + 0) * 4 + 3], 0);
}

TEST_F(HudSystems, HiddenOutsideTheWorldWithoutTouchingATextAndFilledInIt) {
  // The line is in the ring before the hero enters, so an empty row below means the HUD did not
  // run its fill, not that there was nothing to show.
  gs().chat.push_back(ChatEntry{ChatChannel::Say, "Bo", "hello"});
  frame();
  EXPECT_EQ(visibility(only<HudRoot>()), ui::Visibility::Hidden);
  EXPECT_TRUE(chat_rows().empty());  // not filled before the world
  EXPECT_EQ(text_of(hud_text(HudKind::OwnHp)), "");

  enter_world();
  gs().own_stats.hp = 5;
  gs().own_stats.max_hp = 20;
  frame();
  EXPECT_EQ(visibility(only<HudRoot>()), ui::Visibility::Inherited);
  EXPECT_EQ(text_of(hud_text(HudKind::OwnHp)), "5 / 20");
  EXPECT_EQ(chat_rows(), std::vector<std::string>{"Bo: hello"});
  EXPECT_EQ(display(only<TargetFrame>()), eui::Display::None);
  EXPECT_EQ(visibility(only<PartyBox>()), ui::Visibility::Hidden);
  EXPECT_EQ(visibility(only<CastBox>()), ui::Visibility::Hidden);
  // Only the health bar is checked: 5 of 20 is 25 %.
  for (Entity e : all<Bar>()) {
    if (world().get<Bar>(e)->kind == BarKind::OwnHp) {
      EXPECT_EQ(world().get<eui::Node>(e)->width, eui::percent(25.0f));
    }
  }

  gs().target = FOE;
  // Level 16 against the hero's 10 is a difference of 6, the first that gets the MUCH_STRONGER
  // colour expected below.
  gs().entities[FOE] = new_entity_entry(EntityInfo{FOE, ek::Monster{}, "Wolf", 16});
  gs().own_stats.party = {protocol::PartyMember{OWN, "Alda", 10, 5, 20, true}};
  // The tuple holds the skill, the seconds elapsed and the full length of the cast.
  gs().own_stats.casting = std::tuple{std::string("heal"), 0.2f, 1.0f};
  frame();
  EXPECT_EQ(display(only<TargetFrame>()), eui::Display::Flex);
  EXPECT_EQ(visibility(only<PartyBox>()), ui::Visibility::Inherited);
  EXPECT_EQ(visibility(only<CastBox>()), ui::Visibility::Inherited);
  EXPECT_EQ(world().get<eui::Text>(hud_text(HudKind::TargetName))->spans[0].color,
            ui::fix_text_contrast(MUCH_STRONGER));

  // Back to the hero list: the HUD hides and its texts stay as they were.
  gs().phase = GamePhase::Characters;
  // The value changes while the HUD is hidden, so a text still reading "5 / 20" shows that it was
  // left alone and not rewritten with the same words.
  gs().own_stats.hp = 19;
  frame();
  EXPECT_EQ(visibility(only<HudRoot>()), ui::Visibility::Hidden);
  EXPECT_EQ(text_of(hud_text(HudKind::OwnHp)), "5 / 20");
}

// Scroll counts lines back from the newest. It is limited to the number of lines that do not fit,
// so the window never runs past the oldest line.
TEST_F(HudSystems, ChatRowsShowTheScrolledWindowOfTheRing) {
  enter_world();
  auto fill = [&](int n) {
    gs().chat.clear();
    for (int i = 0; i < n; ++i) gs().chat.push_back(ChatEntry{ChatChannel::System, "", std::to_string(i)});
  };
  // Five lines fit into the twelve rows, so there is nothing to scroll and the offset of 3 has no
  // effect.
  fill(5);
  gs().chat_scroll = 3;
  frame();
  EXPECT_EQ(chat_rows(), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
  fill(30);
  gs().chat_scroll = 100;
  frame();
  EXPECT_EQ(chat_rows(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
  gs().chat_scroll = 0;
  frame();
  EXPECT_EQ(chat_rows().front(), "18");
  EXPECT_EQ(chat_rows().back(), "29");
  // A system line draws its box; the ring keeps at most 200 lines.
  const Entity row = all<ChatLine>().front();
  EXPECT_EQ(world().get<eui::BackgroundColor>(row)->color, SYSTEM_BOX_FILL);
  // 30 lines are in the ring already, so 250 more go well past the limit and force old ones out.
  for (int i = 0; i < 250; ++i) push_system_line(gs(), "line");
  EXPECT_EQ(gs().chat.size(), CHAT_RING_LIMIT);
}

TEST_F(HudSystems, SlotsShowIconsOrFittedNamesAndTheAttackAlways) {
  enter_world();
  // Being engaged needs only this id; the foe is not in the entity table here.
  gs().own_stats.attacking = FOE;
  frame();
  frame();
  for (Entity e : all<SlotIcon>()) {
    const std::size_t slot = world().get<SlotIcon>(e)->slot;
    if (slot == 0) {
      EXPECT_EQ(display(e), eui::Display::Flex);
      EXPECT_EQ(world().get<eui::ImageNode>(e)->image, *ui::ui_image(world().resource<ui::UiImages>(), "attack"));
    }
  }
  // Slot components count from 0, where 0 is the attack, while the hotbar array holds only the
  // slots after it. Slot n therefore reads element n - 1, and slot 0 must be tested first or the
  // index would wrap.
  const HotbarSlots filled = current_hotbar(gs());
  for (Entity e : all<EmptySlot>()) {
    const std::size_t slot = world().get<EmptySlot>(e)->slot;
    const bool empty = slot > 0 && std::holds_alternative<HotbarEmpty>(filled[slot - 1]);
    EXPECT_EQ(display(e) == eui::Display::Flex, empty) << slot;
  }
  EXPECT_EQ(display(only<EngagedSlot>()), eui::Display::Flex);
  // Without the image registry, names show instead, fitted after one measuring
  // frame; slot 0 never shows one.
  world().remove_resource<ui::UiImages>();
  // Read again after the registry is gone, as the expectation for the names. Several frames follow
  // because a name is first measured and then fitted.
  const HotbarSlots bar = current_hotbar(gs());
  for (int i = 0; i < 4; ++i) frame();
  for (Entity e : all<SlotName>()) {
    const SlotName& name = *world().get<SlotName>(e);
    // The test for slot 1 or higher comes first for the same reason as above: slot 0 has no
    // element in the array.
    const bool has_entry = name.slot >= 1 && !std::holds_alternative<HotbarEmpty>(bar[name.slot - 1]);
    EXPECT_EQ(display(e) == eui::Display::Flex, has_entry) << name.slot;
    if (!has_entry) continue;
    EXPECT_EQ(name.state, FitState::Done);
    EXPECT_FALSE(text_of(e).empty());
    const std::string fitted = text_of(e);
    // At most one line break, so a fitted name never takes more than two lines.
    EXPECT_LE(std::count(fitted.begin(), fitted.end(), '\n'), 1);
  }
  // Without the registry even the attack icon is hidden, as there is no image to draw.
  for (Entity e : all<SlotIcon>()) EXPECT_EQ(display(e), eui::Display::None);
}

// One state is changed step by step, so each gauge is seen both shown and hidden.
TEST_F(HudSystems, GaugesStaminaSitAndSwing) {
  enter_world();
  frame();
  EXPECT_EQ(display(only<StaminaBox>()), eui::Display::None);
  // Half a point below full is enough to show the box, and the fill keeps the fraction.
  gs().own_stats.stamina = 99.5f;
  frame();
  EXPECT_EQ(display(only<StaminaBox>()), eui::Display::Flex);
  EXPECT_EQ(world().get<eui::Node>(only<StaminaFill>())->width, eui::percent(99.5f));
  // Bit 0x20 is sitting. Below, 0x22 adds 0x02, dead, and death wins although the sitting bit is
  // still set.
  gs().entities[OWN].state.flags = 0x20;
  frame();
  EXPECT_EQ(display(only<SitChip>()), eui::Display::Flex);
  gs().entities[OWN].state.flags = 0x22;  // dead, not sitting
  frame();
  EXPECT_EQ(display(only<SitChip>()), eui::Display::None);

  // A swing shows on the ring without a target; the bar needs one.
  gs().swing = SwingBarState{SwingState::Swinging, gs().clock, 2.0f, gs().clock, true, 2.0f, 2.0f};
  // Half a second into a swing of two seconds: 0.5 / 2.0 = 0.25. The fraction is worked out from
  // the clock, so moving the clock is enough to advance the swing.
  gs().clock += 0.5;
  EXPECT_FLOAT_EQ(*swing_fraction(gs()), 0.25f);
  frame();
  EXPECT_EQ(display(only<SwingSweep>()), eui::Display::Flex);
  EXPECT_EQ(display(only<SwingTrack>()), eui::Display::None);
  gs().target = FOE;
  gs().entities[FOE] = new_entity_entry(EntityInfo{FOE, ek::Monster{}, "Wolf", 3});
  frame();
  EXPECT_EQ(display(only<SwingTrack>()), eui::Display::Flex);
  // The period is the divisor of the fraction, so 0 has to be caught before dividing. Both the
  // ring and the bar disappear, even with the target still set.
  gs().swing.last_second = 0.0f;  // a period of 0 shows nothing
  frame();
  EXPECT_EQ(display(only<SwingSweep>()), eui::Display::None);
  EXPECT_EQ(display(only<SwingTrack>()), eui::Display::None);

  // The ring's gradient: all empty at 0, all filled at 1.
  const auto empty = swing_sweep_gradient(0.0f).gradients[0].stops;
  EXPECT_EQ(empty[1].position, 0.0f);
  // Values above 1 are clamped: 7 puts the stop at 1, the same as a finished swing.
  EXPECT_EQ(swing_sweep_gradient(7.0f).gradients[0].stops[2].position, 1.0f);
}

TEST_F(HudSystems, StatusChipAndNoTargetToast) {
  enter_world();
  frame();
  EXPECT_EQ(display(only<StateChip>()), eui::Display::None);
  // Stamina of 40 gives the status line something to say, and the chip shows only when that line
  // has text.
  gs().own_stats.stamina = 40.0f;
  // The toast is driven by a time stamp: setting it to the current clock starts it.
  gs().no_target_toast_at = gs().clock;
  frame();
  EXPECT_EQ(display(only<StateChip>()), eui::Display::Flex);
  EXPECT_EQ(display(only<NoTargetToast>()), eui::Display::Flex);
  // The last argument lets 1.6 seconds pass, enough for the toast to run out.
  frame(std::nullopt, false, 0.0f, {}, 1.6f);
  EXPECT_EQ(display(only<NoTargetToast>()), eui::Display::None);
  // A new stamp would show the toast again, but the hero now has a target, and that suppresses it
  // however recent the stamp is.
  gs().no_target_toast_at = gs().clock;
  gs().target = FOE;
  gs().entities[FOE] = new_entity_entry(EntityInfo{FOE, ek::Monster{}, "Wolf", 3});
  frame();
  EXPECT_EQ(display(only<NoTargetToast>()), eui::Display::None);
}

// Two answers are kept apart: whether the pointer is over the interface, and whether it is over
// the interface or the chat. Only the chat panel gives different values, so code that handles
// clicks and code that handles the wheel can treat it differently.
TEST_F(HudSystems, PointerOverTheInterfaceOrTheWorld) {
  app.add_systems(engine::Update, sys<track_pointer_over_ui>);
  enter_world();
  frame();
  // Reads both resources at the time of the call, so it must be called after the frames that
  // update them.
  auto over = [&] { return std::pair{world().resource<OverUi>().value, world().resource<OverUiOrChat>().value}; };
  struct Case {
    std::optional<engine::Vec2> at;
    bool ui;
    bool ui_or_chat;
  };
  const Case cases[] = {
      {engine::Vec2{800, 300}, false, false},   // the world
      {engine::Vec2{1590, 880}, true, true},    // a hotbar slot
      {engine::Vec2{1000, 890}, true, true},    // the hotbar strip between slots: still the interface
      {engine::Vec2{790, 890}, false, false},   // left of the strip
      {engine::Vec2{100, 880}, false, true},    // the chat panel: the wheel scrolls chat
      {std::nullopt, false, false},             // out of the window
  };
  for (const Case& c : cases) {
    frame(c.at);
    frame(c.at);
    // The pointer's x labels a failing case; -1 stands for the case outside the window.
    EXPECT_EQ(over(), (std::pair{c.ui, c.ui_or_chat})) << (c.at ? c.at->x : -1.0f);
  }
  // The two points differ by one pixel in x and give different answers, which pins the left edge
  // of the strip for a window of 1600 by 900.
  EXPECT_TRUE(over_hotbar_strip(engine::Vec2{801, 827}, 1600, 900));
  EXPECT_FALSE(over_hotbar_strip(engine::Vec2{800, 827}, 1600, 900));
}

}  // namespace
}  // namespace tw::client::hud
