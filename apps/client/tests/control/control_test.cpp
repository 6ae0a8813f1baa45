// Player control through a headless client application: synthetic key,
// mouse and wheel events go through the engine's input layer, and the
// messages are read back from the channel the writer thread would send.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "../app/app_test_support.hpp"
#include "tw/client/control/control_resources.hpp"
#include "tw/client/control/hotbar_activation.hpp"
#include "tw/client/control/input_probe.hpp"
#include "tw/client/control/keyboard_shortcuts.hpp"
#include "tw/client/control/move_and_camera.hpp"
#include "tw/client/control/targeting.hpp"
#include "tw/client/control/trace_frame.hpp"
#include "tw/client/scenario/scenario_state.hpp"
#include "tw/catalog/skill.hpp"
#include "tw/protocol/text_form.hpp"
#include "tw/world/queries.hpp"

namespace tw::client {
namespace {

using namespace apptest;
using engine::KeyCode;
namespace c2s = protocol::c2s;
namespace ek = protocol::entity_kind;

// The hero's id wherever a test has a hero. The id is also the key of GameState::entities, so the
// other entities take different numbers.
constexpr EntityId OWN{1};

// The position goes in twice, as the state and as a single sample at time 0, so code that reads
// either finds the entity standing still at pos. The name is made from the id: entity 7 is called
// "E7".
EntityEntry entity(EntityId id, protocol::EntityKind kind, P2 pos, float size = 0.5f) {
  EntityInfo info;
  info.id = id;
  info.kind = std::move(kind);
  info.name = "E" + std::to_string(id.get());
  info.size = size;
  EntityEntry e = new_entity_entry(info);
  e.state.id = id;
  e.state.pos = pos;
  e.samples.push_back(SnapshotSample{0.0, pos, 0.0f});
  return e;
}

// A hero in the world of a headless client, with its connection held by the test.
class Control : public ::testing::Test {
 protected:
  // The order matters: the connection resource exists once the app is assembled, so the link goes
  // in after that, and the start-up frame runs before the state is written by hand. The 50 ms
  // given to assemble_headless is the length of one frame, and the tests count on it when they
  // turn frames into seconds.
  void SetUp() override {
    world_ = load_tiny_world(dir_ / "world");
    ASSERT_NE(world_, nullptr);
    assemble_headless(app_, test_values(world_), test_resources(), 50ms);
    link_ = install_fake_link(*app_.world().get_resource_unmarked<ServerConnection>());
    app_.update();  // start-up: camera and scenery
    GameState& gs = state();
    gs.phase = GamePhase::World;
    gs.own_id = OWN;
    gs.own_pos = START;
    // On blocked ground the walking tests would fail for a reason that has nothing to do with the
    // keys.
    ASSERT_TRUE(tw::world::is_walkable(*world_, START.x, START.z));
    // With a capacity of 100 a load reads directly as a percentage, which the jump test uses.
    gs.own_stats.capacity = 100;
    gs.own_stats.level = 1;
    gs.entities[OWN] = entity(OWN, ek::Player{catalog::Race::Human, catalog::Class::Knight}, START);
    gs.entities[OWN].info.name = "Alda";
    // Throws away whatever the start-up frame sent, so that a test sees the messages it caused
    // itself.
    drain();
  }

  GameState& state() { return *app_.world().get_resource_unmarked<GameState>(); }
  template <class R>
  R& res() {
    return *app_.world().get_resource_unmarked<R>();
  }
  // This queues the event and no more; the app takes it up in the next frame(), so a key needs a
  // frame after it before its effect can be checked.
  void key(KeyCode k, bool down) {
    engine::KeyboardInput e;
    e.key_code = k;
    e.state = down ? engine::ButtonState::Pressed : engine::ButtonState::Released;
    app_.world().send_event(std::move(e));
  }
  // Takes one frame, 50 ms. The release is queued after that frame and is handled in the next one,
  // so in two taps of the same key the release and the second press arrive together, in that
  // order.
  void tap(KeyCode k) {
    key(k, true);
    frame();
    key(k, false);
  }
  void frame() { app_.update(); }
  // Empties the channel, so a message is handed out once. What one call returns, a later call of
  // drain(), actions() or moves() no longer finds.
  std::vector<C2S> drain() {
    std::vector<C2S> out;
    std::optional<C2S> m;
    while (link_.from_game.try_receive(m) == TryReceive::Value) out.push_back(*m);
    return out;
  }
  // The sent messages other than the position reports and the keep-alive.
  std::vector<C2S> actions() {
    std::vector<C2S> out;
    // The position reports skipped here are gone as well: a moves() right after this call finds
    // none of them.
    for (auto& m : drain()) {
      if (!std::holds_alternative<c2s::Move>(m) && !std::holds_alternative<c2s::Ping>(m)) out.push_back(std::move(m));
    }
    return out;
  }
  std::vector<c2s::Move> moves() {
    std::vector<c2s::Move> out;
    for (auto& m : drain()) {
      if (auto* mv = std::get_if<c2s::Move>(&m)) out.push_back(*mv);
    }
    return out;
  }

  static constexpr P2 START{300.0f, 300.0f};
  // Members are destroyed in reverse order, so the app goes before the world pointer and the
  // temporary folder the world was loaded from.
  test::TempDir dir_;
  std::shared_ptr<const tw::world::World> world_;
  engine::App app_;
  FakeLink link_;
};

// One row of the walking test: the keys held for one frame, the two flags written before it, and
// the direction expected. That direction has length one, or zero where the hero must stand still.
struct WalkCase {
  const char* name;
  std::vector<KeyCode> held;
  bool chat_focus;
  bool over_map;
  float expect_dx;  // per metre of a straight step
  float expect_dz;
};

TEST_F(Control, HeldKeysWalkRelativeToTheCamera) {
  // The root of one half is about 0.7071, and 0.7071² + 0.7071² = 1, so a diagonal step is as long
  // as a straight one. Plain sums of the two keys would give 1.41 times the speed.
  const float root_half = std::sqrt(0.5f);
  const std::vector<WalkCase> cases{
      {"W walks away from the camera (north)", {KeyCode::KeyW}, false, false, 0.0f, -1.0f},
      {"S walks towards it", {KeyCode::KeyS}, false, false, 0.0f, 1.0f},
      {"D walks to its right (east)", {KeyCode::KeyD}, false, false, 1.0f, 0.0f},
      {"W and S cancel", {KeyCode::KeyW, KeyCode::KeyS}, false, false, 0.0f, 0.0f},
      {"W and D diagonally at full speed", {KeyCode::KeyW, KeyCode::KeyD}, false, false, root_half, -root_half},
      {"arrows walk too", {KeyCode::ArrowUp}, false, false, 0.0f, -1.0f},
      {"arrows over the map do not", {KeyCode::ArrowUp}, false, true, 0.0f, 0.0f},
      {"W over the map still does", {KeyCode::KeyW}, false, true, 0.0f, -1.0f},
      {"typing in chat stops the keys", {KeyCode::KeyW}, true, false, 0.0f, 0.0f},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to the start for each row, because the expected offsets are measured from START and the
    // rows before have moved the hero.
    state().own_pos = START;
    res<ChatFocus>().value = c.chat_focus;
    res<OverMap>().value = c.over_map;
    for (KeyCode k : c.held) key(k, true);
    frame();
    // One frame lasts 0.05 s, so the step is the hero's speed times that.
    const float step = hero_speed(state(), false) * 0.05f;
    EXPECT_NEAR(state().own_pos.x - START.x, c.expect_dx * step, 1e-3f);
    EXPECT_NEAR(state().own_pos.z - START.z, c.expect_dz * step, 1e-3f);
    // Keys that cancel, or that are held back by chat or map, must also leave the moving flag off,
    // not just the position unchanged.
    EXPECT_EQ(state().moving, c.expect_dx != 0.0f || c.expect_dz != 0.0f);
    // The releases get a frame of their own, so that the next row starts with no key held from
    // this one.
    for (KeyCode k : c.held) key(k, false);
    frame();
  }
}

TEST_F(Control, PositionReportsGoOutTenTimesASecondWithTheComputedYaw) {
  key(KeyCode::KeyD, true);
  for (int i = 0; i < 20; ++i) frame();  // 1 s of game time
  const auto sent = moves();
  // At ten reports a second, 20 frames of 50 ms give about ten. One more or one fewer is accepted,
  // depending on where in the interval the first report falls.
  ASSERT_GE(sent.size(), 9u);
  ASSERT_LE(sent.size(), 11u);
  // Consecutive numbers show that no report was dropped or sent twice between the sender and the
  // channel.
  for (std::size_t i = 1; i < sent.size(); ++i) EXPECT_EQ(sent[i].seq, sent[i - 1].seq + 1);
  EXPECT_TRUE(sent.back().moving);
  EXPECT_NEAR(sent.back().yaw, -1.5707963f, 1e-4f);  // east
  // The last report was at most two frames ago.
  EXPECT_NEAR(sent.back().pos.x, state().own_pos.x, 2.0f * hero_speed(state(), false) * 0.05f + 1e-3f);

  // A dead hero stays put but still reports, not moving.
  key(KeyCode::KeyD, false);
  // No frame runs between releasing D, marking the hero dead and pressing W, so the very next
  // frame already has to refuse the step for the position to stay equal.
  state().own_stats.dead = true;
  key(KeyCode::KeyW, true);
  const P2 at = state().own_pos;
  // Four frames are 0.2 s, long enough for a report to fall due at ten a second.
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_EQ(state().own_pos, at);
  const auto still = moves();
  ASSERT_FALSE(still.empty());
  EXPECT_FALSE(still.back().moving);
}

TEST_F(Control, WheelZoomAndPitchStayInsideTheirLimits) {
  // Runs the frame as well, so the camera rig can be read straight after the call.
  auto wheel = [&](float y) {
    engine::MouseWheel e;
    e.y = y;
    app_.world().send_event(e);
    frame();
  };
  wheel(100.0f);
  // The limits are compared exactly because clamping yields the constant itself; the 33 below is a
  // computed distance and gets a float tolerance.
  EXPECT_EQ(res<CameraRig>().distance, CAMERA_DISTANCE_MIN);
  wheel(-100.0f);
  EXPECT_FLOAT_EQ(res<CameraRig>().distance, 33.0f);
  wheel(-100.0f);
  EXPECT_EQ(res<CameraRig>().distance, CAMERA_DISTANCE_MAX);
  res<OverUiOrChat>().value = true;
  wheel(1.0f);
  EXPECT_EQ(res<CameraRig>().distance, CAMERA_DISTANCE_MAX) << "no zoom over a window";

  // The press and the motion are queued for the same frame, so a drag must work from the frame in
  // which the button goes down.
  engine::MouseButtonInput press{engine::MouseButton::right(), engine::ButtonState::Pressed, {}};
  app_.world().send_event(press);
  app_.world().send_event(engine::MouseMotion{{100.0f, 1000.0f}});
  frame();
  // 1000 units downwards overshoot the pitch range and end exactly on its limit, while the 100
  // units sideways leave the yaw at a computed -0.6.
  EXPECT_EQ(res<CameraRig>().pitch, CAMERA_PITCH_MAX);
  EXPECT_NEAR(res<CameraRig>().yaw, -0.6f, 1e-5f);
  // No release was sent, so the right button still counts as held and this motion goes on dragging
  // the camera.
  app_.world().send_event(engine::MouseMotion{{0.0f, -5000.0f}});
  frame();
  EXPECT_EQ(res<CameraRig>().pitch, CAMERA_PITCH_MIN);

  // The camera stays above the ground under it, looking at the hero.
  const auto* cameras = app_.world().storage<engine::Camera3d>();
  ASSERT_NE(cameras, nullptr);
  const engine::Transform& t = *app_.world().get<engine::Transform>(cameras->entities()[0]);
  // Checked while the pitch is still at its minimum from the drag above. The camera must keep 0.6
  // above the terrain at its own x and z, not at the hero's; the 1e-3 allows for rounding.
  EXPECT_GE(t.translation.y, tw::world::height_at(*world_, t.translation.x, t.translation.z) + 0.6f - 1e-3f);
}

TEST_F(Control, KeyboardWalkingDropsTheQueuedActionAndWalkUpSendsItOnArrival) {
  GameState& gs = state();
  constexpr EntityId NPC{7};
  // Straight north of the start, 12 m away, so the walk runs along z alone and the distance can be
  // taken from z.
  gs.entities[NPC] = entity(NPC, ek::Npc{protocol::NpcRole::Grocer}, P2{START.x, START.z - 12.0f});
  click_target(gs, *app_.world().get_resource<ServerConnection>(), NPC, false);
  // A single click on an NPC both selects it and queues the talk. The selection is sent at once,
  // while the talk stays in pending because the hero is still too far away.
  EXPECT_EQ(actions(), (std::vector<C2S>{C2S{c2s::SetTarget{NPC}}}));
  ASSERT_TRUE(gs.pending.has_value());

  // Walking up: Talk leaves once the hero is within 5.3 m, and not before.
  std::optional<C2S> talk;
  // At most 80 frames, 4 s, so a hero who does not arrive fails the check below instead of looping
  // on.
  for (int i = 0; i < 80 && !talk; ++i) {
    frame();
    for (auto& m : actions()) {
      if (std::holds_alternative<c2s::Talk>(m)) {
        talk = m;
        // The upper bound is 0.3 above the 5.0 that pending_target gives for Talk. The lower bound
        // of 4.9 shows that the message left soon after the hero came into range, not after
        // walking right up to the NPC.
        const float d = std::abs(state().own_pos.z - (START.z - 12.0f));
        EXPECT_LE(d, 5.3f + 1e-3f);
        EXPECT_GT(d, 4.9f);
      }
    }
  }
  ASSERT_TRUE(talk.has_value());
  EXPECT_EQ(*talk, C2S{c2s::Talk{NPC}});
  EXPECT_FALSE(state().pending.has_value());
  EXPECT_EQ(state().target, NPC) << "the target stays";

  // A key press drops a queued attack; letting go does not resume it.
  start_attack(state(), false);
  key(KeyCode::KeyA, true);
  frame();
  // The release is followed by a frame of its own; an action that came back once the key was up
  // would show there.
  key(KeyCode::KeyA, false);
  frame();
  EXPECT_FALSE(state().pending.has_value());
}

TEST_F(Control, EscapeClosesThenClearsThenOpensTheMenu) {
  GameState& gs = state();
  constexpr EntityId MOB{9};
  gs.entities[MOB] = entity(MOB, ek::Monster{"wolf"}, P2{START.x + 3.0f, START.z});
  // Both a window and a target are set, so that the three presses can show their order: one layer
  // goes per press, and the menu opens when nothing is left to close or clear.
  gs.target = MOB;
  gs.open_window = OpenWindow{open_window::Inventory{}};
  tap(KeyCode::Escape);
  EXPECT_FALSE(gs.open_window.has_value());
  EXPECT_EQ(gs.target, MOB);
  EXPECT_TRUE(actions().empty());
  tap(KeyCode::Escape);
  EXPECT_FALSE(gs.target.has_value());
  // Clearing the target tells the server twice, first that there is no target and then to stop, in
  // this order.
  EXPECT_EQ(actions(), (std::vector<C2S>{C2S{c2s::SetTarget{std::nullopt}}, C2S{c2s::Stop{}}}));
  tap(KeyCode::Escape);
  ASSERT_TRUE(gs.open_window.has_value());
  EXPECT_TRUE(std::holds_alternative<open_window::Menu>(*gs.open_window));
}

TEST_F(Control, WindowKeysToggleAndChatFocusSilencesShortcuts) {
  GameState& gs = state();
  tap(KeyCode::KeyI);
  ASSERT_TRUE(gs.open_window && std::holds_alternative<open_window::Inventory>(*gs.open_window));
  // A different window key replaces the open window in one press; it does not merely close it.
  tap(KeyCode::KeyM);
  ASSERT_TRUE(gs.open_window && std::holds_alternative<open_window::Map>(*gs.open_window));
  // The first B replaces the map and the second closes what the first opened. The second press
  // arrives in the same frame as the first release and must still count as a new press.
  tap(KeyCode::KeyB);
  tap(KeyCode::KeyB);
  EXPECT_FALSE(gs.open_window.has_value());

  gs.open_window = OpenWindow{open_window::Npc{EntityId{5}, protocol::NpcRole::Grocer, {}}};
  gs.dirty = true;  // as the dialog's message does: the window is built before the key
  frame();
  // While an NPC dialog is open, Tab moves to its next tab and does not go looking for a target.
  tap(KeyCode::Tab);
  EXPECT_EQ(gs.dialog_tab, 1u);
  EXPECT_FALSE(gs.target.has_value());
  // Closed by hand, so that the checks for no window below can fail if a key opens one.
  gs.open_window.reset();

  res<ChatFocus>().value = true;
  tap(KeyCode::KeyI);
  tap(KeyCode::KeyX);
  EXPECT_FALSE(gs.open_window.has_value());
  EXPECT_TRUE(actions().empty());

  // Outside the world no key does anything (and no hero is chosen by itself).
  res<ChatFocus>().value = false;
  res<ScenarioState>().character.reset();
  gs.phase = GamePhase::Characters;
  tap(KeyCode::KeyX);
  tap(KeyCode::KeyI);
  EXPECT_FALSE(gs.open_window.has_value());
  EXPECT_TRUE(actions().empty());
}

TEST_F(Control, SprintIsEdgeTriggeredWithARetryEverySecond) {
  key(KeyCode::ShiftLeft, true);
  for (int i = 0; i < 50; ++i) frame();  // 2.5 s; the server never confirms
  std::vector<C2S> sprints;
  // Picks out the sprint requests, since other actions may have been sent in the same time.
  for (auto& m : actions()) {
    if (std::holds_alternative<c2s::Sprint>(m)) sprints.push_back(m);
  }
  // own_stats.sprinting stays false because no server answers, so the wish and the state keep
  // differing and the request is repeated once a second. In 2.5 s that makes three; a fourth would
  // be due at 3 s.
  ASSERT_EQ(sprints.size(), 3u);  // at 0, about 1 s and about 2 s
  for (auto& m : sprints) EXPECT_EQ(m, C2S{c2s::Sprint{true}});
  // Starting to type while Shift is held sends off once; leaving chat, on again.
  state().own_stats.sprinting = true;
  res<ChatFocus>().value = true;
  frame();
  // A second frame with the chat still focused: a request sent on each frame, and not on the
  // change, would give two messages here.
  frame();
  EXPECT_EQ(actions(), (std::vector<C2S>{C2S{c2s::Sprint{false}}}));
  res<ChatFocus>().value = false;
  // own_stats.sprinting has stayed true since it was set above, yet the request goes out again.
  // The change of the wish sends it, not a comparison with the stats alone.
  frame();
  EXPECT_EQ(actions(), (std::vector<C2S>{C2S{c2s::Sprint{true}}}));
}

TEST_F(Control, JumpNeedsTheIntervalAndALightLoad) {
  // Counting drains the channel, so each call covers the jumps since the one before.
  auto jumps = [&] {
    std::size_t n = 0;
    for (auto& m : actions()) n += std::holds_alternative<c2s::Jump>(m) ? 1u : 0u;
    return n;
  };
  tap(KeyCode::Space);
  for (int i = 0; i < 19; ++i) frame();  // about 1.0 s later
  tap(KeyCode::Space);
  // Two presses, 20 frames or 1.0 s apart, give one jump: the second falls inside the interval.
  EXPECT_EQ(jumps(), 1u);
  for (int i = 0; i < 10; ++i) frame();  // about 1.5 s after the first
  tap(KeyCode::Space);
  // This press comes 31 frames, 1.55 s, after the jump but just 11 frames after the refused press.
  // It works, so a refused press does not start the interval again.
  EXPECT_EQ(jumps(), 1u);
  // Another 1.5 s, so that the interval can no longer be what stops the next two presses.
  for (int i = 0; i < 30; ++i) frame();
  // 81 of a capacity of 100 is too heavy to jump.
  state().own_stats.load = 81;
  tap(KeyCode::Space);
  // The load goes back to zero so that sitting is the one reason left for refusing the second
  // press. The count below covers both presses.
  state().own_stats.load = 0;
  state().entities[OWN].state.flags = ENTITY_SEATED;
  tap(KeyCode::Space);
  EXPECT_EQ(jumps(), 0u);
}

TEST_F(Control, HotbarKeysUseTheirSlots) {
  GameState& gs = state();
  // A level-1 knight's bar starts with its first class skill on key 2.
  const HotbarSlots bar = current_hotbar(gs);
  // The bar leaves out key 1, the fixed attack, so index i belongs to key i + 2: bar[0] is key 2,
  // and bar[10] is the twelfth key, Equal.
  ASSERT_TRUE(std::holds_alternative<HotbarSkill>(bar[0]));
  const std::string skill = std::get<HotbarSkill>(bar[0]).id;
  ASSERT_TRUE(std::holds_alternative<HotbarEmpty>(bar[10]));

  const std::size_t chat_before = gs.chat.size();
  tap(KeyCode::Equal);  // an empty slot: nothing at all
  EXPECT_EQ(gs.chat.size(), chat_before);
  EXPECT_TRUE(actions().empty());

  tap(KeyCode::Digit2);  // an enemy skill without a target
  ASSERT_EQ(gs.chat.size(), chat_before + 1);
  EXPECT_EQ(gs.chat.back().text, "Select a target first.");
  // Stamped with the clock the keys saw, before this frame's step advanced it.
  ASSERT_TRUE(gs.no_target_toast_at.has_value());
  EXPECT_NEAR(*gs.no_target_toast_at, gs.clock - 0.05, 1e-9);

  constexpr EntityId MOB{9};
  // 20 m away, so that the skill has to wait for a walk-up and can be seen in pending before it is
  // sent.
  gs.entities[MOB] = entity(MOB, ek::Monster{"wolf"}, P2{START.x, START.z - 20.0f}, 0.5f);
  gs.target = MOB;
  // Holding Control while the slot key goes down sets the last field of the action, the same one a
  // click with Control sets.
  key(KeyCode::ControlLeft, true);
  tap(KeyCode::Digit2);
  key(KeyCode::ControlLeft, false);
  ASSERT_TRUE(gs.pending.has_value());
  EXPECT_EQ(*gs.pending, (PendingAction{pending_action::UseSkill{skill, MOB, true}}));
  // The skill waits for the walk-up; a second press replaces it with the same action.
  EXPECT_TRUE(actions().empty());
  // Control is up during the walk, yet the message below still carries true: the flag is fixed
  // when the slot key is pressed, not when the skill is sent. The loop gives up after 80 frames, 4
  // s.
  for (int i = 0; i < 80 && gs.pending; ++i) frame();
  EXPECT_EQ(actions(), (std::vector<C2S>{C2S{c2s::UseSkill{skill, MOB, true}}}));

  // A potion slot without that potion.
  assign_hotbar_slot(gs, 3, HotbarItem{"healing_potion"});
  EXPECT_EQ(gs.chat.back().text, "Healing Potion is on key 4.");
  // assign_hotbar_slot counts the attack as slot 0, so slot 3 is key 4. An item can sit in a slot
  // without being in the bag; pressing it then gives a chat line and sends nothing.
  tap(KeyCode::Digit4);
  EXPECT_EQ(gs.chat.back().text, "You have no Healing Potion.");
  ItemView potion;
  // The slot names the kind of item, but the message must carry the id of the one in the bag, here
  // 44.
  potion.id = 44;
  potion.def = "healing_potion";
  gs.inventory_items.push_back(potion);
  tap(KeyCode::Digit4);
  EXPECT_EQ(actions(), (std::vector<C2S>{C2S{c2s::UseItem{44}}}));
  // Slot 0 belongs to the attack, so the assignment is refused with a message instead of replacing
  // it.
  assign_hotbar_slot(gs, 0, HotbarItem{"mana_potion"});
  EXPECT_EQ(gs.chat.back().text, "Slot 1 is always the attack.");
}

// Targeting rules over a bare game state.
struct Fixture {
  GameState gs;
  ServerConnection connection;
  // Declared after connection on purpose: members are initialised in the order of declaration, and
  // the link is installed into an existing connection.
  FakeLink link = install_fake_link(connection);
  std::vector<C2S> sent() {
    std::vector<C2S> out;
    std::optional<C2S> m;
    while (link.from_game.try_receive(m) == TryReceive::Value) out.push_back(*m);
    return out;
  }
};

TEST(Targeting, ClicksTargetThenQueue) {
  Fixture f;
  f.gs.own_id = OWN;
  f.gs.entities[OWN] = entity(OWN, ek::Player{}, P2{});
  const EntityId mob{2}, white{3}, shop{4}, dead{5};
  f.gs.entities[mob] = entity(mob, ek::Monster{"wolf"}, P2{5, 0});
  f.gs.entities[white] = entity(white, ek::Player{}, P2{6, 0});
  f.gs.entities[shop] = entity(shop, ek::Player{}, P2{7, 0});
  f.gs.entities[shop].state.flags = ENTITY_OWN_SHOP;
  f.gs.entities[dead] = entity(dead, ek::Monster{"wolf"}, P2{8, 0});
  f.gs.entities[dead].state.flags = ENTITY_DEAD;

  click_target(f.gs, f.connection, mob, false);
  EXPECT_FALSE(f.gs.pending.has_value());
  // A second click on a monster that is already the target queues the attack; the first one merely
  // selected it.
  click_target(f.gs, f.connection, mob, false);
  EXPECT_EQ(f.gs.pending, (PendingAction{pending_action::Attack{mob, false}}));
  click_target(f.gs, f.connection, mob, false);
  // Three clicks on the same monster send one SetTarget, since the target changed once. The queued
  // attack is not sent from here.
  EXPECT_EQ(f.sent(), (std::vector<C2S>{C2S{c2s::SetTarget{mob}}}));

  // Cleared by hand, because the checks below read pending and would otherwise see the attack on
  // the wolf.
  f.gs.pending.reset();
  click_target(f.gs, f.connection, white, false);
  click_target(f.gs, f.connection, white, false);
  EXPECT_FALSE(f.gs.pending.has_value()) << "a White player is attacked only with Control";
  click_target(f.gs, f.connection, white, true);
  EXPECT_EQ(f.gs.pending, (PendingAction{pending_action::Attack{white, true}}));
  // The flag from the click with Control travels through the queued action into the message for
  // the server.
  EXPECT_EQ(pending_action_message(*f.gs.pending), (C2S{c2s::Attack{white, true}}));

  // One click is enough for a player with an open shop, although it was not the target before.
  // Looking at a shop needs neither a second click nor Control.
  click_target(f.gs, f.connection, shop, false);
  EXPECT_EQ(f.gs.pending, (PendingAction{pending_action::ViewShop{shop}}));
  f.gs.pending.reset();
  click_target(f.gs, f.connection, dead, false);
  // Control does not help against a dead monster: nothing is queued, and no hint is shown for it
  // either.
  click_target(f.gs, f.connection, dead, true);
  EXPECT_FALSE(f.gs.pending.has_value());
  EXPECT_EQ(target_hint(f.gs), std::nullopt);
  click_target(f.gs, f.connection, OWN, false);
  click_target(f.gs, f.connection, OWN, true);
  EXPECT_FALSE(f.gs.pending.has_value()) << "the own hero is never attacked";
  // An id with no entity behind it is ignored, so the target stays the hero chosen just before.
  click_target(f.gs, f.connection, EntityId{99}, false);
  EXPECT_EQ(f.gs.target, OWN);
}

TEST(Targeting, TabCyclesNearestFirstInsideFortyMetres) {
  Fixture f;
  f.gs.own_id = OWN;
  for (auto [id, d] : {std::pair{2, 10.0f}, {3, 5.0f}, {4, 39.0f}, {5, 40.0f}}) {
    f.gs.entities[EntityId{static_cast<std::uint64_t>(id)}] =
        entity(EntityId{static_cast<std::uint64_t>(id)}, ek::Monster{"wolf"}, P2{d, 0});
  }
  std::vector<std::uint64_t> seen;
  for (int i = 0; i < 4; ++i) {
    tab_target(f.gs, f.connection);
    seen.push_back(f.gs.target->get());
  }
  // Sorted by distance the order is 5 m, 10 m and 39 m, after which it starts again at the
  // nearest. Entity 5 stands at exactly 40 m and does not appear: the limit itself is outside.
  EXPECT_EQ(seen, (std::vector<std::uint64_t>{3, 2, 4, 3}));
  EXPECT_EQ(f.sent().size(), 4u);
  EXPECT_FALSE(f.gs.pending.has_value());
}

TEST(Targeting, TabRangeUsesTheDistanceFormulaAsWritten) {
  // sqrt(dx·dx + dz·dz) with each step rounded, as the server measures, against a once-rounded hypot: these
  // two points straddle 40 m in opposite ways under the two.
  GameState gs;
  gs.own_id = OWN;
  gs.entities[EntityId{2}] = entity(EntityId{2}, ek::Monster{"wolf"}, P2{32.748958587646484f, 22.96748924255371f});
  gs.entities[EntityId{3}] = entity(EntityId{3}, ek::Monster{"wolf"}, P2{26.44975471496582f, 30.006837844848633f});
  const auto candidates = collect_tab_candidates(gs, P2{0.0f, 0.0f});
  // Entity 2 comes out just below 40 and stays; entity 3 reaches 40 and drops out. With hypot the
  // two would change places.
  ASSERT_EQ(candidates.size(), 1u);
  EXPECT_EQ(candidates[0].second, EntityId{2});
  // This is the float directly below 40, so the comparison is exact: an error in the last bit
  // would move the entity over the limit.
  EXPECT_EQ(candidates[0].first, 39.999996185302734f);
}

TEST(Targeting, ArrivalRanges) {
  GameState gs;
  const EntityId mob{2};
  gs.entities[mob] = entity(mob, ek::Monster{"wolf"}, P2{}, 0.75f);
  struct Case {
    PendingAction action;
    float range;
  };
  const catalog::SkillDef* firebolt = catalog::skill_def("firebolt");
  ASSERT_NE(firebolt, nullptr);
  // Attacks and skills add the target's size: 2.3 + 0.75 = 3.05 for the wolf. A skill stops 0.5
  // inside its own range, which counts as at least 2.3, and an unknown skill gets 2.0. Entity 77
  // does not exist, so 0.5 stands in for its size. Talk, bag and shop have fixed ranges without
  // the size.
  const std::vector<Case> cases{
      {pending_action::Attack{mob, false}, 2.3f + 0.75f},
      {pending_action::UseSkill{"firebolt", mob, false}, std::max(firebolt->range, 2.3f) - 0.5f + 0.75f},
      {pending_action::UseSkill{"no_such_skill", mob, false}, 2.0f + 0.75f},
      {pending_action::UseSkill{"firebolt", EntityId{77}, false}, std::max(firebolt->range, 2.3f) - 0.5f + 0.5f},
      {pending_action::Talk{mob}, 5.0f},
      {pending_action::TakeFromBag{mob}, 2.5f},
      {pending_action::ViewShop{mob}, 5.0f},
  };
  for (const Case& c : cases) {
    gs.pending = c.action;
    auto aim = pending_target(gs);
    // A target that is gone still yields an aim, as the row with entity 77 shows; pending_target
    // does not turn empty for it.
    ASSERT_TRUE(aim.has_value());
    EXPECT_FLOAT_EQ(aim->second, c.range) << pending_action_text(c.action);
  }
}

TEST(Targeting, PickingTakesTheNearerHitAlongTheRay) {
  test::TempDir dir;
  auto world = load_tiny_world(dir / "world");
  ASSERT_NE(world, nullptr);
  GameState gs;
  const EntityId near_one{2}, far_one{3}, off{4};
  gs.entities[far_one] = entity(far_one, ek::Monster{"wolf"}, P2{300, 280});
  gs.entities[near_one] = entity(near_one, ek::Monster{"wolf"}, P2{300, 290});
  gs.entities[off] = entity(off, ek::Monster{"wolf"}, P2{310, 290});
  const float ground = tw::world::height_at(*world, 300, 300);
  // The ray starts 0.9 above the ground and runs level to the north. It meets the wolves at 10 m
  // and 20 m in a line, and passes the third, which stands 10 m to the side.
  PickRay ray{300, ground + 0.9f, 300, 0, 0, -1};
  EXPECT_EQ(pick_entity_under_cursor(gs, *world, ray), near_one);
  ray.dz = 1;  // looking away: everything is behind
  EXPECT_EQ(pick_entity_under_cursor(gs, *world, ray), std::nullopt);
}

TEST(Trace, LinesOfAFrame) {
  GameState gs;
  TraceMemory memory;
  auto first = trace_frame_lines(gs, memory);
  // The first call reports the window and the position even though nothing has happened yet. The
  // empty draft and the empty chat give no line.
  EXPECT_EQ(first, (std::vector<std::string>{"window None", "pos 0.0,0.0 hp 0 mp 0 weight 0 window_phase Login"}));
  // The memory keeps what was last reported, so an unchanged state gives no lines at all.
  EXPECT_TRUE(trace_frame_lines(gs, memory).empty());

  gs.open_window = OpenWindow{open_window::Inventory{}};
  gs.chat_input = "hi \"there\"";
  push_system_line(gs, "Welcome.");
  gs.own_pos = P2{1.25f, -3.0f};
  gs.phase = GamePhase::World;
  auto lines = trace_frame_lines(gs, memory);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "window Some(\"Inventory\")");
  EXPECT_EQ(lines[1], "draft Some(\"hi \\\"there\\\"\")");
  EXPECT_EQ(lines[2], "chat System \"\": Welcome.");
  // Positions are written with one decimal. 1.25 is exact in binary, and a tie goes to the even
  // digit, hence 1.2 and not 1.3.
  EXPECT_EQ(lines[3], "pos 1.2,-3.0 hp 0 mp 0 weight 0 window_phase World");

  // Long window texts are cut to 24 characters.
  gs.open_window = OpenWindow{open_window::FriendRemove{"someone-with-a-long-name"}};
  lines = trace_frame_lines(gs, memory);
  // The draft, the chat and the position are unchanged since the last call, so the window line
  // stands alone.
  ASSERT_EQ(lines.size(), 1u);
  const std::string cut = open_window_text(*gs.open_window).substr(0, 24);
  // Makes sure the text really was long enough to be cut; a shorter one would let the comparison
  // below pass without testing the cut.
  ASSERT_EQ(cut.size(), 24u);
  EXPECT_EQ(lines[0], "window " + protocol::text_form(std::optional<std::string>(cut)));

  // The cut counts characters, not bytes: a name of two-byte letters keeps 24 letters' worth of text.
  gs.open_window =
      OpenWindow{open_window::FriendRemove{"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"}};
  lines = trace_frame_lines(gs, memory);
  ASSERT_EQ(lines.size(), 1u);
  const std::string accented = open_window_text(*gs.open_window);
  std::size_t prefix = accented.find("\u00e9");
  ASSERT_NE(prefix, std::string::npos);
  // The text before the name has one byte per character and each accented letter has two. With a
  // prefix of 14, for example, 10 letters fit, and the cut falls after 14 + 10 * 2 = 34 bytes.
  const std::string want = accented.substr(0, prefix + (24 - prefix) * 2);
  EXPECT_EQ(lines[0], "window " + protocol::text_form(std::optional<std::string>(want)));

  // A full ring keeps its length: no chat line for the new entry.
  for (int i = 0; i < 250; ++i) push_system_line(gs, "x");
  (void)trace_frame_lines(gs, memory);
  push_system_line(gs, "one more");
  EXPECT_TRUE(trace_frame_lines(gs, memory).empty());
}

TEST(Probe, TextsOfTheWindowAndGameLines) {
  GameState gs;
  EXPECT_EQ(probe_game_text(gs, false), "pending None target None attacking None over_ui false");
  gs.target = EntityId{9};
  gs.pending = PendingAction{pending_action::Talk{EntityId{9}}};
  const std::string text = probe_game_text(gs, true);
  // rfind with position 0 can match at the very start only, so a result of 0 means that the text
  // begins with this prefix. How the target is written is left open.
  EXPECT_EQ(text.rfind("pending Some(" + pending_action_text(*gs.pending) + ") target Some(", 0), 0u) << text;
  EXPECT_TRUE(std::string_view(text).ends_with(") attacking None over_ui true")) << text;

  // Buttons are named by their action; the slot line shows what the press did.
  EXPECT_EQ(probe_action_label(nullptr), "no UiAction");
  const ui::UiAction slot = ui::action::Slot{3};
  EXPECT_EQ(probe_action_label(&slot), "Slot(3)");
  EXPECT_EQ(probe_slot_press_text(engine::Entity{5, 0}, 3, gs).rfind("slot press ", 0), 0u);
  // The state still holds the Talk queued above, which is why the line reports a pending action.
  EXPECT_NE(probe_slot_press_text(engine::Entity{5, 0}, 3, gs).find(" Slot(3) -> after ui_actions: pending Some("),
            std::string::npos);

  engine::ButtonInput<engine::MouseButton> buttons;
  EXPECT_EQ(held_buttons_text(buttons), "[]");
  buttons.press(engine::MouseButton::left());
  buttons.press(engine::MouseButton::right());
  EXPECT_EQ(held_buttons_text(buttons), "[Left, Right]");

  engine::Window window;
  window.physical_width = 1280;
  window.physical_height = 720;
  window.base_scale_factor = 2.0f;
  window.focused = true;
  window.physical_cursor_position = engine::Vec2{101.0f, 50.0f};
  // Physical pixels are divided by the scale factor of 2: 1280x720 becomes 640x360, and the cursor
  // at 101,50 becomes 50.5,25.0.
  EXPECT_EQ(probe_window_text(window, buttons),
            "cursor_position 50.5,25.0 size 640x360 focused=true buttons_held [Left, Right]");
  // The columns run from 0 to 1279, so a cursor at 1280 is just outside the window and is reported
  // as None.
  window.physical_cursor_position = engine::Vec2{1280.0f, 50.0f};
  EXPECT_EQ(probe_window_text(window, {}), "cursor_position None size 640x360 focused=true buttons_held []");
}

}  // namespace
}  // namespace tw::client
