/*
 * Checks input state at two levels: ButtonInput, the key names and Window directly, and
 * InputPlugin through a running App. In the App test, drive sends scripted events and observe
 * records the resulting resources as one text line per frame. Because observe runs before drive in
 * the chain, events sent in one frame show up in the next frame's line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tw/engine/app/app.hpp"
#include "tw/engine/input/input_plugin.hpp"
#include "tw/engine/window/window.hpp"
#include "tw/engine/window/window_events.hpp"

namespace tw::engine {
namespace {

// Held state and the two "just" flags are kept apart: the release ends the hold but leaves
// just_pressed set, so a tap shorter than a frame is not lost.
TEST(ButtonInput, ATapWithinOneFrameStillCountsAsJustPressed) {
  ButtonInput<KeyCode> keys;
  keys.press(KeyCode::KeyW);
  keys.release(KeyCode::KeyW);
  EXPECT_FALSE(keys.pressed(KeyCode::KeyW));
  EXPECT_TRUE(keys.just_pressed(KeyCode::KeyW));
  EXPECT_TRUE(keys.just_released(KeyCode::KeyW));
  keys.clear();
  EXPECT_FALSE(keys.just_pressed(KeyCode::KeyW));
  // A held key pressed again (a repeat) is not newly pressed.
  keys.press(KeyCode::KeyA);
  // Clearing drops only the "just" flags. KeyA stays held, which is why the second press is not a
  // new one.
  keys.clear();
  keys.press(KeyCode::KeyA);
  EXPECT_TRUE(keys.pressed(KeyCode::KeyA));
  EXPECT_FALSE(keys.just_pressed(KeyCode::KeyA));
}

// Checks the names in both directions, so each listed key must survive the round trip. A name
// without a side, "Shift", matches no key and gives an empty result.
TEST(KeyCode, NamesFollowTheUsLayoutCodes) {
  struct Case {
    KeyCode key;
    const char* name;
  };
  for (const Case& c :
       {Case{KeyCode::KeyW, "KeyW"}, Case{KeyCode::Digit0, "Digit0"}, Case{KeyCode::Minus, "Minus"},
        Case{KeyCode::Equal, "Equal"}, Case{KeyCode::F12, "F12"}, Case{KeyCode::NumpadEnter, "NumpadEnter"},
        Case{KeyCode::ShiftLeft, "ShiftLeft"}, Case{KeyCode::ArrowUp, "ArrowUp"}}) {
    EXPECT_EQ(key_code_name(c.key), c.name);
    EXPECT_EQ(key_code_from_name(c.name), c.key);
  }
  EXPECT_FALSE(key_code_from_name("Shift").has_value());
  EXPECT_EQ(mouse_button_name(MouseButton::other_button(9)), "Other(9)");
  EXPECT_EQ(mouse_button_name(MouseButton::forward()), "Forward");
}

// A scripted driver writes input events the way the window backend does.
struct Script {
  // Raised before it is read, so the first update is frame 1.
  int frame = 0;
};
struct Observed {
  std::vector<std::string> lines;
};

// The logical key is just the code's name as text, "KeyQ" for KeyQ. The recorded lines depend on
// key_code alone.
KeyboardInput key(KeyCode k, ButtonState s, bool repeat = false) {
  KeyboardInput e;
  e.key_code = k;
  e.logical_key = LogicalKey::character(std::string(key_code_name(k)));
  e.state = s;
  e.repeat = repeat;
  return e;
}

// ShiftLeft and the right button are pressed in frame 1 and never released here, so any later
// release must come from the plugin. Nothing is sent after frame 3.
void drive(ResMut<Script> script, EventWriter<KeyboardInput> keys, EventWriter<MouseButtonInput> buttons,
           EventWriter<MouseWheel> wheel, EventWriter<MouseMotion> motion, EventWriter<KeyboardFocusLost> focus) {
  int f = ++script.write().frame;
  if (f == 1) {
    keys.send(key(KeyCode::KeyQ, ButtonState::Pressed));
    keys.send(key(KeyCode::KeyQ, ButtonState::Released));
    keys.send(key(KeyCode::ShiftLeft, ButtonState::Pressed));
    buttons.send(MouseButtonInput{MouseButton::right(), ButtonState::Pressed, {}});
    // Two events of each kind in one frame show that they are summed: the wheel gives 1 + 2 = 3,
    // the motion (3 + 2, -1 + 4) = (5, 3).
    wheel.send(MouseWheel{MouseScrollUnit::Line, 0.0f, 1.0f, {}});
    wheel.send(MouseWheel{MouseScrollUnit::Line, 0.0f, 2.0f, {}});
    motion.send(MouseMotion{{3.0f, -1.0f}});
    motion.send(MouseMotion{{2.0f, 4.0f}});
  } else if (f == 2) {
    keys.send(key(KeyCode::ShiftLeft, ButtonState::Pressed, true));
  } else if (f == 3) {
    focus.send(KeyboardFocusLost{});
  }
}

// Each key gets three columns, P held, J just pressed and R just released, with '-' for no: "-JR"
// is a tap that is already over. Wheel and motion are cut to whole numbers, which loses nothing
// with the scripted values.
void observe(Res<ButtonInput<KeyCode>> keys, Res<ButtonInput<MouseButton>> buttons, Res<AccumulatedMouseScroll> wheel,
             Res<AccumulatedMouseMotion> motion, ResMut<Observed> out) {
  std::string line;
  for (KeyCode k : {KeyCode::KeyQ, KeyCode::ShiftLeft}) {
    line += std::string(key_code_name(k)) + ":" + (keys->pressed(k) ? "P" : "-") + (keys->just_pressed(k) ? "J" : "-") +
            (keys->just_released(k) ? "R" : "-") + " ";
  }
  line += std::string("right:") + (buttons->pressed(MouseButton::right()) ? "P" : "-");
  line += " wheel:" + std::to_string(static_cast<int>(wheel->delta.y));
  line += " motion:" + std::to_string(static_cast<int>(motion->delta.x)) + "," +
          std::to_string(static_cast<int>(motion->delta.y));
  out.write().lines.push_back(line);
}

TEST(InputPlugin, InjectedEventsDriveTheInputStateOnTheNextFrame) {
  App app;
  app.add_plugins(InputPlugin{});
  app.insert_resource(Script{});
  app.insert_resource(Observed{});
  app.add_systems(Update, chain(sys<observe>, sys<drive>));
  // The fifth update shows that the release caused by the lost focus is flagged for one frame
  // only. The right button stays held throughout, since the event concerns the keyboard.
  for (int i = 0; i < 5; ++i) app.update();
  EXPECT_EQ(app.world().resource<Observed>().lines,
            (std::vector<std::string>{
                "KeyQ:--- ShiftLeft:--- right:- wheel:0 motion:0,0",
                // Frame 2 sees frame 1's events: the tap of Q is just pressed though released.
                "KeyQ:-JR ShiftLeft:PJ- right:P wheel:3 motion:5,3",
                // A repeat of a held key is not a new press.
                "KeyQ:--- ShiftLeft:P-- right:P wheel:0 motion:0,0",
                // Losing the focus releases held keys.
                "KeyQ:--- ShiftLeft:--R right:P wheel:0 motion:0,0",
                "KeyQ:--- ShiftLeft:--- right:P wheel:0 motion:0,0",
            }));
}

// Logical values are physical ones divided by the scale factor: 1920 / 1.2 = 1600 and 960 / 1.2 =
// 800. Setting the cursor goes the other way, 100 * 1.2 = 120.
TEST(Window, LogicalSizesAndCursorFollowTheScaleFactor) {
  Window w;
  w.physical_width = 1920;
  w.physical_height = 1080;
  EXPECT_FLOAT_EQ(w.width(), 1920.0f);
  w.physical_cursor_position = Vec2{960.0f, 540.0f};
  w.scale_factor_override = 1.2f;
  EXPECT_FLOAT_EQ(w.width(), 1600.0f);
  EXPECT_FLOAT_EQ(w.height(), 900.0f);
  EXPECT_FLOAT_EQ(w.cursor_position()->x, 800.0f);
  w.set_cursor_position(Vec2{100.0f, 50.0f});
  EXPECT_FLOAT_EQ(w.physical_cursor_position->x, 120.0f);
  // An empty position clears the stored cursor instead of moving it to the origin.
  w.set_cursor_position(std::nullopt);
  EXPECT_FALSE(w.cursor_position().has_value());
}

}  // namespace
}  // namespace tw::engine
