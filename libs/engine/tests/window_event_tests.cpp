// The window backend's translation of single platform events, checked
// without a display (no SDL call is made).

#include <gtest/gtest.h>

#include "../src/window/sdl_event_translate.hpp"

namespace tw::engine {
namespace {

// Feeds hand-built SDL_Event values to sdl::translate_event and checks which alternative comes
// back and what it carries. Every case uses this same context: window entity {7, 1}, a drawable
// ratio of 2 and a scale factor of 1.5. No window exists here, so the entity in a result can only
// have come from the context. An event that is not of interest yields an empty optional.
sdl::EventContext context() { return sdl::EventContext{Entity{7, 1}, 2.0f, 1.5f}; }

TEST(WindowEventTranslation, WindowEventsBecomeEngineEvents) {
  SDL_Event ev{};
  ev.type = SDL_WINDOWEVENT;
  ev.window.event = SDL_WINDOWEVENT_CLOSE;
  auto out = sdl::translate_event(ev, context());
  ASSERT_TRUE(out && std::holds_alternative<WindowCloseRequested>(*out));
  EXPECT_EQ(std::get<WindowCloseRequested>(*out).window, (Entity{7, 1}));
  ev.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  out = sdl::translate_event(ev, context());
  ASSERT_TRUE(out && std::holds_alternative<WindowFocused>(*out));
  EXPECT_FALSE(std::get<WindowFocused>(*out).focused);
  ev.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  EXPECT_TRUE(std::holds_alternative<sdl::SizeChanged>(*sdl::translate_event(ev, context())));
  ev.window.event = SDL_WINDOWEVENT_MOVED;  // not of interest
  EXPECT_FALSE(sdl::translate_event(ev, context()).has_value());
  // SDL_QUIT names no window, yet it comes out as the same request as the close button.
  ev.type = SDL_QUIT;
  EXPECT_TRUE(std::holds_alternative<WindowCloseRequested>(*sdl::translate_event(ev, context())));
}

TEST(WindowEventTranslation, PointerPositionsScaleToPhysicalAndLogicalPixels) {
  SDL_Event ev{};
  ev.type = SDL_MOUSEMOTION;
  ev.motion.x = 30;
  ev.motion.y = 15;
  ev.motion.xrel = -2;
  ev.motion.yrel = 3;
  auto out = sdl::translate_event(ev, context());
  ASSERT_TRUE(out && std::holds_alternative<sdl::PointerMoved>(*out));
  const auto& m = std::get<sdl::PointerMoved>(*out);
  EXPECT_EQ(m.physical, (Vec2{60, 30}));  // drawable ratio 2
  // Logical is the physical position divided by the scale factor: 60 / 1.5 = 40 and 30 / 1.5 = 20.
  EXPECT_EQ(m.logical, (Vec2{40, 20}));   // scale factor 1.5
  // The delta keeps SDL's raw values; neither ratio is applied to it.
  EXPECT_EQ(m.delta, (Vec2{-2, 3}));
  // SDL_Event is a union, so it is cleared before the wheel fields are set over the old motion
  // data.
  ev = SDL_Event{};
  ev.type = SDL_MOUSEWHEEL;
  ev.wheel.preciseY = 1.5f;
  // A flipped wheel has its sign turned back, 1.5 to -1.5. The integer y stays 0, so the result
  // must come from preciseY.
  ev.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  out = sdl::translate_event(ev, context());
  ASSERT_TRUE(out && std::holds_alternative<MouseWheel>(*out));
  EXPECT_EQ(std::get<MouseWheel>(*out).y, -1.5f);
}

TEST(WindowEventTranslation, OnlyCharacterKeyPressesTakeTheFollowingText) {
  struct Case {
    Uint32 type;
    SDL_Scancode scancode;
    SDL_Keycode sym;
    bool may_type;
  };
  // A release never takes text, and neither does Return. Keypad 7 does, although its keycode is
  // not a character value as that of A is.
  for (Case c : {Case{SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, true}, Case{SDL_KEYUP, SDL_SCANCODE_A, SDLK_a, false},
                 Case{SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, false},
                 Case{SDL_KEYDOWN, SDL_SCANCODE_KP_7, SDLK_KP_7, true}}) {
    SDL_Event ev{};
    ev.type = c.type;
    ev.key.keysym.scancode = c.scancode;
    ev.key.keysym.sym = c.sym;
    auto out = sdl::translate_event(ev, context());
    ASSERT_TRUE(out && std::holds_alternative<sdl::KeyEvent>(*out));
    EXPECT_EQ(std::get<sdl::KeyEvent>(*out).may_type, c.may_type) << c.sym;
  }
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // Two UTF-8 bytes forming one character, which must arrive whole.
  SDL_strlcpy(text.text.text, "\xc3\xa9", sizeof text.text.text);
  auto out = sdl::translate_event(text, context());
  ASSERT_TRUE(out && std::holds_alternative<sdl::TextTyped>(*out));
  EXPECT_EQ(std::get<sdl::TextTyped>(*out).text, "\xc3\xa9");
}

}  // namespace
}  // namespace tw::engine
