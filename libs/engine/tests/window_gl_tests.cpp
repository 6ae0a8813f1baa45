// The real window on SDL's offscreen driver with an OpenGL context.

#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tw/engine/color/color.hpp"
#include "tw/engine/default_plugins.hpp"
#include "tw/engine/window/window_events.hpp"

// The GL driver keeps a few allocations until the process ends. The test
// registration asks for the same through ASAN_OPTIONS, but only the first
// variable of a list reaches CTest today, so the program says it itself.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace tw::engine {
namespace {

// Gains one pixel each time read_centre_pixel finds the window, so the length of the list also
// tells how many frames were drawn.
struct Readback {
  std::vector<std::array<std::uint8_t, 4>> pixels;
  int gl_major = 0;
  int gl_minor = 0;
};

// Runs between the clear and the presentation of the frame.
void read_centre_pixel(Query<const Window, With<PrimaryWindow>> windows, ResMut<Readback> out) {
  auto w = windows.single();
  if (!w) return;
  std::array<std::uint8_t, 4> px{};
  // Alignment 1 means no row padding, so the read fills exactly the four bytes of px.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The framebuffer is measured in physical pixels, hence the physical size. The read has to come
  // before the buffers are swapped, since the back buffer's content is undefined afterwards.
  glReadPixels(static_cast<GLint>(w->get().physical_width / 2), static_cast<GLint>(w->get().physical_height / 2), 1, 1,
               GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  out.write().pixels.push_back(px);
  glGetIntegerv(GL_MAJOR_VERSION, &out.write().gl_major);
  glGetIntegerv(GL_MINOR_VERSION, &out.write().gl_minor);
}

struct Frames {
  int n = 0;
  int close_requests = 0;
};

// The window's close button is pressed (a synthetic platform event) during
// the second frame; the backend reports it in the third.
void press_close(ResMut<Frames> f) {
  // The counter rises on every update, but only the step to 2 pushes the event, so a run produces
  // a single request.
  if (++f.write().n == 2) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = SDL_WINDOWEVENT_CLOSE;
    // SDL events name their window by ID. The ID is taken from the window whose GL context is
    // current, so the context must be current on the calling thread.
    ev.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    SDL_PushEvent(&ev);
  }
}

// The program decides: the first close request ends the run with success.
void end_on_close(EventReader<WindowCloseRequested> requests, ResMut<Frames> f, EventWriter<AppExit> exit) {
  for (const auto& r : requests.read()) {
    (void)r;
    ++f.write().close_requests;
    exit.send(AppExit::success());
  }
}

// Shared by all the tests here. Vsync is not asked for, so frames need not wait for a display
// refresh, and the title and width are checked again after start-up.
DefaultPlugins window_plugins() {
  DefaultPlugins p;
  p.window.title = "engine test";
  p.window.width = 320;
  p.window.height = 240;
  p.window.present_mode = PresentMode::AutoNoVsync;
  return p;
}

TEST(WindowGl, ClearsToTheClearColourAndEndsOnACloseRequest) {
  App app;
  app.add_plugins(window_plugins());
  app.insert_resource(ClearColor{Color::srgb(0.25f, 0.5f, 0.75f)});
  app.insert_resource(Readback{});
  app.insert_resource(Frames{});
  app.add_systems(Render, sys<read_centre_pixel>.in_set(sets::Draw));
  // The chain runs press_close first, but the event it pushes in frame 2 is only reported to
  // end_on_close in frame 3.
  app.add_systems(Update, chain(sys<press_close>, sys<end_on_close>));

  // Built by hand, outside any system. It shows that the window entity exists as soon as the
  // plugins are added, and it is used again after the run.
  auto windows = Query<const Window, With<PrimaryWindow>>(app.world(), 0, app.world().change_tick());
  ASSERT_TRUE(windows.single().has_value());
  EXPECT_EQ(windows.single()->get().title, "engine test");
  EXPECT_EQ(windows.single()->get().physical_width, 320u);

  AppExit result = app.run();
  EXPECT_EQ(result, AppExit::success());
  EXPECT_EQ(result.code, 0);
  const auto& f = app.world().resource<Frames>();
  // Frame 1 only counts, frame 2 pushes the close event, and frame 3 reads the request and sends
  // the exit.
  EXPECT_EQ(f.n, 3);
  EXPECT_EQ(f.close_requests, 1);
  const auto& rb = app.world().resource<Readback>();
  // Three pixels for three frames: the frame that asks for the exit is still drawn to its end.
  ASSERT_EQ(rb.pixels.size(), 3u);
  // The sRGB components arrive unchanged as bytes: 0.25 * 255 = 63.75 gives 64, 0.5 * 255 = 127.5
  // gives 128, and 0.75 * 255 = 191.25 gives 191.
  EXPECT_EQ(rb.pixels[0], (std::array<std::uint8_t, 4>{64, 128, 191, 255}));
  // Major and minor become one number, so 3.3 gives 33 and 4.1 gives 41.
  EXPECT_GE(rb.gl_major * 10 + rb.gl_minor, 33);
  // The window is still there: a close request never closes it by itself.
  EXPECT_TRUE(windows.single().has_value());
}

// Reads the requests but sends no AppExit, so nothing in the program answers them.
void count_close_requests(EventReader<WindowCloseRequested> requests, ResMut<Frames> f) {
  f.write().close_requests += static_cast<int>(requests.read().size());
  ++f.write().n;
}

TEST(WindowGl, ACloseRequestNobodyAnswersEndsNothing) {
  App app;
  app.add_plugins(window_plugins());
  app.insert_resource(Frames{});
  app.add_systems(Update, sys<count_close_requests>);
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  ASSERT_NE(window, nullptr);
  SDL_Event ev{};
  ev.type = SDL_WINDOWEVENT;
  ev.window.event = SDL_WINDOWEVENT_CLOSE;
  ev.window.windowID = SDL_GetWindowID(window);
  // Queued before the first update, so three updates leave enough frames for it to be reported,
  // and reported only once.
  SDL_PushEvent(&ev);
  // An empty result means that no exit was requested in that frame.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(app.update().has_value());
  EXPECT_EQ(app.world().resource<Frames>().close_requests, 1);
  EXPECT_EQ(app.world().resource<Frames>().n, 3);
  // The ID still leads to the same window, so it was not destroyed; the next check shows that it
  // was not hidden either.
  EXPECT_EQ(SDL_GetWindowFromID(ev.window.windowID), window);
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN, 0u);
}

void change_window(Query<Window, With<PrimaryWindow>> windows, Local<int> frame) {
  auto w = windows.single();
  // The Local keeps its value between runs, so the change is made only in the first run that finds
  // the window.
  if (!w || ++*frame != 1) return;
  Mut<Window>& window = *w;
  window.write().title = "renamed";
  window.write().present_mode = PresentMode::AutoVsync;
}

TEST(WindowGl, WindowChangesAndCursorIconsAreApplied) {
  App app;
  app.add_plugins(window_plugins());
  app.add_systems(Update, sys<change_window>);
  Entity win = Query<Entity, With<PrimaryWindow>>(app.world(), 0, app.world().change_tick()).single().value();
  // Each icon replaces the previous one on the window entity and gets a frame of its own. The
  // rename happens during the first of them.
  for (CursorIcon icon : {CursorIcon::Hand, CursorIcon::NotAllowed, CursorIcon::Arrow}) {
    app.world().insert(win, icon);
    EXPECT_FALSE(app.update().has_value());
  }
  EXPECT_EQ(app.world().get<Window>(win)->title, "renamed");
  // The component alone would hold the new title even if nothing were applied; asking SDL shows
  // that it reached the platform window.
  EXPECT_STREQ(SDL_GetWindowTitle(SDL_GL_GetCurrentWindow()), "renamed");
}

struct Typed {
  std::vector<std::string> lines;
};

// Writes keys first, then the wheel, then the held state, and the expected list relies on that
// order. A key without text shows as "-".
void record_keys(EventReader<KeyboardInput> keys, EventReader<MouseWheel> wheel, Res<ButtonInput<KeyCode>> held,
                 ResMut<Typed> out) {
  for (const KeyboardInput& k : keys.read()) {
    out.write().lines.push_back(std::string(key_code_name(k.key_code)) + " " + std::string(button_state_name(k.state)) +
                                (k.repeat ? " repeat" : "") + " text=" + k.text.value_or("-") +
                                " logical=" + k.logical_key.value);
  }
  for (const MouseWheel& w : wheel.read()) {
    out.write().lines.push_back("wheel " + std::to_string(static_cast<int>(w.y)));
  }
  if (held->just_pressed(KeyCode::KeyA)) out.write().lines.push_back("KeyA just pressed");
}

void push_key(Uint32 type, SDL_Scancode sc, SDL_Keycode sym, bool repeat) {
  SDL_Event ev{};
  ev.type = type;
  // The state field has to agree with the event type, as it would in an event from SDL itself.
  ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  ev.key.repeat = repeat ? 1 : 0;
  ev.key.keysym.scancode = sc;
  ev.key.keysym.sym = sym;
  ev.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  SDL_PushEvent(&ev);
}

void push_text(const char* text) {
  SDL_Event ev{};
  ev.type = SDL_TEXTINPUT;
  SDL_strlcpy(ev.text.text, text, sizeof ev.text.text);
  ev.text.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  SDL_PushEvent(&ev);
}

TEST(WindowGl, PlatformKeysCarryTheirTextAndRepeatFlag) {
  App app;
  app.add_plugins(window_plugins());
  app.insert_resource(Typed{});
  app.add_systems(Update, sys<record_keys>);
  // One update runs before anything is queued, so all the input below is handled together in the
  // next one.
  app.update();
  push_key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, false);
  // Text follows its key press directly, because a press takes the text that comes after it.
  push_text("a");
  push_key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, true);
  push_text("a");
  push_key(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a, false);
  push_key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, false);
  // The press before it is Return, which takes no text, so this text gets a Pressed and Released
  // pair of its own as Unidentified.
  push_text("\xc3\xa9");  // text from an input method, with no key of its own
  push_key(SDL_KEYDOWN, SDL_SCANCODE_KP_7, SDLK_KP_7, false);
  push_text("7");  // a keypad digit types its text too
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -2;
  wheel.wheel.preciseY = -2.0f;
  wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&wheel);
  app.update();
  // KeyA counts as just pressed even though it was also released within the same update, and only
  // once despite the repeat. Numpad7 keeps the key's name as its logical value, while the typed
  // digit appears only as text.
  EXPECT_EQ(app.world().resource<Typed>().lines,
            (std::vector<std::string>{"KeyA Pressed text=a logical=a", "KeyA Pressed repeat text=a logical=a",
                                      "KeyA Released text=- logical=a", "Enter Pressed text=- logical=Enter",
                                      "Unidentified Pressed text=\xc3\xa9 logical=\xc3\xa9",
                                      "Unidentified Released text=- logical=\xc3\xa9",
                                      "Numpad7 Pressed text=7 logical=Keypad 7", "wheel -2", "KeyA just pressed"}));
}

}  // namespace
}  // namespace tw::engine
