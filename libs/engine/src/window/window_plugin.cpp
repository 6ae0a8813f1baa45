/*
 * Opens the platform window with its OpenGL context and ties it to the world. WindowPlugin::build
 * opens it once, spawns the matching Window entity and stores the SdlWindow in a resource that the
 * frame systems look up, doing nothing when it is absent. pump_window_events carries platform
 * events into Window fields and world events; apply_window_changes carries title, present mode and
 * cursor the other way, comparing them with the values SdlWindow remembers. begin_frame clears the
 * drawable and present_frame swaps it to the screen.
 */
#include "tw/engine/window/window_plugin.hpp"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "tw/common/result.hpp"
#include "tw/engine/app/app.hpp"
#include "tw/engine/color/color.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/input/input_events.hpp"
#include "tw/engine/log/log.hpp"
#include "tw/engine/window/gl_context.hpp"
#include "tw/engine/window/window_events.hpp"
#include "sdl_event_translate.hpp"
#include "../sdl/sdl_functions.hpp"

namespace tw::engine {
namespace {

constexpr std::string_view LOG_TARGET = "tw::engine::window";

// Drivers that show a window on a screen. With a bad or empty DISPLAY, SDL
// falls back to a driver that draws nowhere, and the game would run unseen
// at full load; such a driver is taken only when asked for by name.
bool on_screen_driver(std::string_view driver) {
  for (std::string_view d : {"x11", "wayland", "windows", "cocoa", "kmsdrm", "RPI", "android", "uikit"}) {
    if (driver == d) return true;
  }
  return false;
}

// SDL_VIDEODRIVER may hold a list separated by commas, so each entry is compared whole:
// "x11,dummy" names both x11 and dummy, but not "x1".
bool driver_named_in_environment(std::string_view driver) {
  const char* named = std::getenv("SDL_VIDEODRIVER");
  if (named == nullptr) return false;
  std::string_view list(named);
  while (!list.empty()) {
    std::size_t comma = list.find(',');
    // With no comma left, find gives npos and substr takes the whole rest, so the last entry is
    // compared too.
    if (list.substr(0, comma) == driver) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

// The platform window, its GL context and the system cursors. Owned by the
// world as a resource, so the window lives exactly as long as the app.
class SdlWindow {
 public:
  // The window with its context, or why there is none (no display, no
  // window library, no OpenGL 3.3 core).
  static Result<std::unique_ptr<SdlWindow>, std::string> open(const WindowPlugin& cfg) {
    auto f = sdl::sdl_functions();
    if (!f) return unexpected(std::move(f).error());
    // The constructor is private and so out of reach of make_unique. The object is owned before
    // make runs, so a failure there still goes through the destructor.
    std::unique_ptr<SdlWindow> w(new SdlWindow(**f));
    if (auto made = w->make(cfg); !made) return unexpected(std::move(made).error());
    return w;
  }
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;
  // Releases in reverse order of creation: the context needs its window, and all of them need the
  // video system. Each check allows for a make that stopped halfway.
  ~SdlWindow() {
    for (SDL_Cursor* c : cursors_) {
      if (c) sdl_.SDL_FreeCursor(c);
    }
    if (context_) sdl_.SDL_GL_DeleteContext(context_);
    if (window_) sdl_.SDL_DestroyWindow(window_);
    if (video_) sdl_.SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

 private:
  explicit SdlWindow(const sdl::SdlFunctions& f) : sdl_(f) {}
  // Each step that fails leaves what it made for the destructor.
  Result<void, std::string> make(const WindowPlugin& cfg) {
    // Set before the video system starts, since SDL reads this when it initialises. It keeps SDL
    // from taking over SIGINT and SIGTERM and turning them into SDL_QUIT.
    sdl_.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Otherwise SDL follows the close of the last window with SDL_QUIT, and as translate_event
    // maps both to WindowCloseRequested, one click would send two requests.
    sdl_.SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Lets the click that brings the window into focus arrive as a button event too.
    sdl_.SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (sdl_.SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      return unexpected(std::string("cannot start the video system: ") + sdl_.SDL_GetError());
    }
    video_ = true;
    const char* driver = sdl_.SDL_GetCurrentVideoDriver();
    const std::string driver_name = driver ? driver : "";
    // Starting the video system can succeed with a driver that shows nothing, so success alone is
    // not enough. The "dummy" driver, for example, passes only with allow_offscreen or when
    // SDL_VIDEODRIVER lists it.
    if (!cfg.allow_offscreen && !on_screen_driver(driver_name) && !driver_named_in_environment(driver_name)) {
      const char* display = std::getenv("DISPLAY");
      return unexpected("no screen to show it on (the video driver \"" + driver_name +
                        "\" draws no visible window; DISPLAY is " +
                        (display ? "\"" + std::string(display) + "\"" : std::string("not set")) + ")");
    }
    // These attributes must be set before the window is created, because SDL chooses the window's
    // pixel format from them.
    sdl_.SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    sdl_.SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    sdl_.SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    sdl_.SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    sdl_.SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    sdl_.SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    sdl_.SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // The configured size is in window units. With high DPI allowed the drawable may have more
    // pixels than that, so sizes asks for both.
    window_ = sdl_.SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               static_cast<int>(cfg.width), static_cast<int>(cfg.height),
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // The caller says "cannot open the window"; the reason alone goes here.
    if (!window_) return unexpected(std::string(sdl_.SDL_GetError()));
    context_ = sdl_.SDL_GL_CreateContext(window_);
    if (!context_) {
      return unexpected(std::string("cannot create an OpenGL 3.3 core context: ") + sdl_.SDL_GetError());
    }
    // The swap interval belongs to the current context, so this must come before
    // apply_present_mode.
    sdl_.SDL_GL_MakeCurrent(window_, context_);
    apply_present_mode(cfg.present_mode);
    // SDL reports typed characters only while text input is on; pump_window_events needs them to
    // fill in the text of key presses.
    sdl_.SDL_StartTextInput();
    // The order must follow the values of CursorIcon, which apply_cursor uses as the index. A
    // cursor that cannot be made leaves a null slot and does not fail the opening.
    cursors_[0] = sdl_.SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    cursors_[1] = sdl_.SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    cursors_[2] = sdl_.SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_NO);
    // Recorded so that apply_window_changes sees no difference until the title really changes.
    title_ = cfg.title;
    return {};
  }

 public:

  void apply_present_mode(PresentMode mode) {
    // Remembers the mode asked for even if the driver refuses it, so apply_window_changes does not
    // retry every frame.
    present_mode_ = mode;
    if (mode == PresentMode::AutoVsync) {
      // -1 asks for adaptive sync, where a late frame is shown at once instead of waiting for the
      // next refresh. Drivers without it return an error, and plain sync with interval 1 is used.
      if (sdl_.SDL_GL_SetSwapInterval(-1) != 0) sdl_.SDL_GL_SetSwapInterval(1);
    } else {
      sdl_.SDL_GL_SetSwapInterval(0);
    }
  }
  void apply_cursor(CursorIcon icon) {
    auto i = static_cast<std::size_t>(icon);
    // An icon beyond the three slots, or one whose cursor is null, leaves the shown cursor alone.
    // It is still recorded, so it is not tried again each frame.
    if (i < 3 && cursors_[i]) sdl_.SDL_SetCursor(cursors_[i]);
    cursor_ = icon;
  }

  // Drawable (physical) size and the ratio of drawable to window units.
  void sizes(std::uint32_t& w, std::uint32_t& h, float& ratio) const {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    sdl_.SDL_GL_GetDrawableSize(window_, &dw, &dh);
    sdl_.SDL_GetWindowSize(window_, &ww, &wh);
    w = static_cast<std::uint32_t>(dw > 0 ? dw : 0);
    h = static_cast<std::uint32_t>(dh > 0 ? dh : 0);
    // A drawable 1600 wide over a window 800 wide gives 2. A zero width on either side gives 1,
    // which avoids a division by zero and a ratio of 0.
    ratio = (ww > 0 && dw > 0) ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
  }

  // Borrowed, not owned: the function table must outlive this object, whose destructor still calls
  // through it.
  const sdl::SdlFunctions& sdl_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  SDL_Cursor* cursors_[3] = {nullptr, nullptr, nullptr};
  bool video_ = false;
  std::string title_;
  PresentMode present_mode_ = PresentMode::AutoVsync;
  // Empty until the first apply_cursor, which tells apply_window_changes that the platform's own
  // cursor is still in place.
  std::optional<CursorIcon> cursor_;
  // The Window entity this platform window belongs to; build sets it after spawning.
  Entity entity;
};

struct SdlWindowResource {
  std::unique_ptr<SdlWindow> window;
};

// Joins several lambdas into one callable for std::visit. A lambda for an exact event type is
// preferred to the generic one, so the latter only gets events without a handler of their own.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The thin loop: polls the platform, translates each event and hands the
// results to the world. Typed text that the platform reports after its key
// is attached to that key press here, since it takes two platform events.
void pump_window_events(World& world) {
  auto* res = world.get_resource_unmarked<SdlWindowResource>();
  if (!res || !res->window) return;
  SdlWindow& sw = *res->window;
  Entity id = sw.entity;
  auto win = world.get_mut<Window>(id);
  // Key events are held back until the queue is drained, since the text of a press arrives in a
  // later platform event. They therefore reach the world after the other events of the same pump.
  std::vector<KeyboardInput> keys;
  // The key press still waiting for its text, or NO_TEXT_TARGET. An index
  // rather than an optional: GCC 12's release build reports the optional as
  // maybe uninitialised.
  constexpr std::size_t NO_TEXT_TARGET = static_cast<std::size_t>(-1);
  std::size_t text_target = NO_TEXT_TARGET;

  std::uint32_t w = 0, h = 0;
  float ratio = 1.0f;
  sw.sizes(w, h, ratio);
  sdl::EventContext ctx{id, ratio, win ? win->read().scale_factor() : 1.0f};

  SDL_Event ev;
  while (sw.sdl_.SDL_PollEvent(&ev)) {
    auto translated = sdl::translate_event(ev, ctx);
    if (!translated) continue;
    std::visit(Overloaded{
                   [&](const WindowFocused& e) {
                     // The Window component may be missing, so each handler checks it before
                     // writing.
                     if (win) win->write().focused = e.focused;
                     world.send_event(e);
                     if (!e.focused) world.send_event(KeyboardFocusLost{});
                   },
                   [&](const CursorLeft& e) {
                     if (win) win->write().physical_cursor_position.reset();
                     world.send_event(e);
                   },
                   [&](const sdl::SizeChanged&) {
                     // Refreshes the context at once, so pointer events later in the same batch
                     // are converted with the new ratio.
                     sw.sizes(w, h, ratio);
                     ctx.drawable_ratio = ratio;
                     if (win) {
                       win->write().physical_width = w;
                       win->write().physical_height = h;
                       win->write().base_scale_factor = ratio;
                       // Read only after base_scale_factor is written, so that the context gets
                       // the factor for the new size.
                       ctx.scale_factor = win->read().scale_factor();
                       world.send_event(WindowResized{id, win->read().width(), win->read().height()});
                     }
                   },
                   [&](const sdl::PointerMoved& e) {
                     if (win) {
                       win->write().physical_cursor_position = e.physical;
                       world.send_event(CursorMoved{id, e.logical});
                     }
                     world.send_event(MouseMotion{e.delta});
                   },
                   [&](const sdl::KeyEvent& e) {
                     keys.push_back(e.input);
                     // The newest key event decides: a release or a key that types nothing ends
                     // the wait, so later text is not attached to an older press.
                     if (e.may_type) {
                       text_target = keys.size() - 1;
                     } else {
                       text_target = NO_TEXT_TARGET;
                     }
                   },
                   [&](const sdl::TextTyped& e) {
                     if (text_target != NO_TEXT_TARGET && !keys[text_target].text) {
                       keys[text_target].text = e.text;
                       // One press takes one piece of text; a second piece goes to the branch
                       // below as a key of its own.
                       text_target = NO_TEXT_TARGET;
                     } else {
                       // Text with no key of its own (an input method): a press and a
                       // release of an unidentified key carrying the text.
                       KeyboardInput k;
                       k.logical_key = LogicalKey::character(e.text);
                       k.text = e.text;
                       k.window = id;
                       // Pushes a copy, so that k can be turned into the release. The release
                       // drops the text, which would otherwise be delivered twice.
                       keys.push_back(k);
                       k.state = ButtonState::Released;
                       k.text.reset();
                       keys.push_back(std::move(k));
                     }
                   },
                   [&](const auto& e) { world.send_event(e); },
               },
               *translated);
  }
  for (auto& k : keys) world.send_event(std::move(k));
}

void begin_frame(Option<Res<SdlWindowResource>> res, Res<ClearColor> clear, Option<ResMut<GlContext>> gl,
                 Query<const Window, With<PrimaryWindow>> windows) {
  if (!res || !res->window) return;
  SdlWindow& sw = *res->window;
  // The GL calls below act on whichever context is current, so this window's is selected first.
  sw.sdl_.SDL_GL_MakeCurrent(sw.window_, sw.context_);
  std::uint32_t w = 0, h = 0;
  float ratio = 1.0f;
  sw.sizes(w, h, ratio);
  if (gl) {
    // The sizes are rewritten every frame; bypassing change detection keeps that from marking the
    // resource as changed each time.
    GlContext& ctx = (*gl).bypass_change_detection();
    ctx.drawable_width = w;
    ctx.drawable_height = h;
    if (auto win = windows.get(sw.entity)) ctx.scale_factor = win->get().scale_factor();
    // Asks for the interval in force, which may differ from the one requested.
    ctx.swap_interval = sw.sdl_.SDL_GL_GetSwapInterval();
  }
  glViewport(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
  const Color& c = clear->color;
  glClearColor(c.r, c.g, c.b, c.a);
  glClearDepth(1.0);
  // glClear leaves the depth buffer alone while depth writes are off, so they are turned on in
  // case an earlier draw disabled them.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void end_run_without_window(EventWriter<AppExit> exit) { exit.send(AppExit::error(2)); }

void present_frame(Option<Res<SdlWindowResource>> res) {
  if (!res || !res->window) return;
  res->window->sdl_.SDL_GL_SwapWindow(res->window->window_);
}

void apply_window_changes(Option<ResMut<SdlWindowResource>> res,
                          Query<const Window, Option<const CursorIcon>, With<PrimaryWindow>> windows) {
  if (!res) return;
  // Gets the window without marking the resource as changed, since this runs every frame.
  SdlWindow* sw = (*res).bypass_change_detection().window.get();
  if (!sw) return;
  auto w = windows.get(sw->entity);
  if (!w) return;
  auto [window, icon] = *w;
  if (window.title != sw->title_) {
    sw->sdl_.SDL_SetWindowTitle(sw->window_, window.title.c_str());
    sw->title_ = window.title;
  }
  if (window.present_mode != sw->present_mode_) sw->apply_present_mode(window.present_mode);
  CursorIcon wanted = icon ? *icon : CursorIcon::Arrow;
  // Without a CursorIcon, the platform's cursor is left alone until one has been applied. If the
  // component is removed after showing another icon, wanted becomes Arrow and differs from
  // cursor_, so the arrow comes back.
  if (sw->cursor_ != wanted && (icon || sw->cursor_)) sw->apply_cursor(wanted);
}

}  // namespace

void WindowPlugin::build(App& app) const {
  // Events and ClearColor are registered before the headless check, so systems that use them also
  // work without a window.
  app.add_event<WindowCloseRequested>();
  app.add_event<CursorMoved>();
  app.add_event<CursorEntered>();
  app.add_event<CursorLeft>();
  app.add_event<WindowFocused>();
  app.add_event<WindowResized>();
  app.add_event<KeyboardInput>();
  app.add_event<KeyboardFocusLost>();
  app.add_event<MouseButtonInput>();
  app.add_event<MouseMotion>();
  app.add_event<MouseWheel>();
  app.init_resource<ClearColor>();
  if (headless) return;

  auto opened = SdlWindow::open(*this);
  if (!opened) {
    // No window: say why and end the run on its first frame with code 2.
    // Everything else stays as in a headless run, so nothing draws.
    std::string message = "cannot open the window: " + opened.error();
    tw::log::error(LOG_TARGET, message, {});
    app.insert_resource(WindowOpenFailed{std::move(message)});
    app.add_systems(First, sys<end_run_without_window>);
    return;
  }
  std::unique_ptr<SdlWindow> sw = std::move(opened).value();
  Window window;
  window.title = title;
  window.scale_factor_override = scale_factor_override;
  window.present_mode = present_mode;
  float ratio = 1.0f;
  // Takes the sizes the platform actually gave, which may differ from the configured ones.
  sw->sizes(window.physical_width, window.physical_height, ratio);
  window.base_scale_factor = ratio;
  window.focused = (sw->sdl_.SDL_GetWindowFlags(sw->window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
  sw->entity = app.world().spawn(std::move(window), PrimaryWindow{});
  // Needs the context that make left current. A null version string is logged as "unknown".
  const GLubyte* gl_version = glGetString(GL_VERSION);
  tw::log::info(LOG_TARGET, "window opened",
                {{"width", app.world().get<Window>(sw->entity)->physical_width},
                 {"height", app.world().get<Window>(sw->entity)->physical_height},
                 {"gl", gl_version ? reinterpret_cast<const char*>(gl_version) : "unknown"}});
  GlContext ctx;
  ctx.window = sw->entity;
  ctx.drawable_width = app.world().get<Window>(sw->entity)->physical_width;
  ctx.drawable_height = app.world().get<Window>(sw->entity)->physical_height;
  ctx.scale_factor = app.world().get<Window>(sw->entity)->scale_factor();
  ctx.swap_interval = sw->sdl_.SDL_GL_GetSwapInterval();
  glGetIntegerv(GL_MAJOR_VERSION, &ctx.gl_major);
  glGetIntegerv(GL_MINOR_VERSION, &ctx.gl_minor);
  // Captures the raw handles and the function table, not the unique_ptr, which is moved away on
  // the next line. The handles survive that move, but the callback must not be called once the
  // window resource is gone.
  ctx.make_current = [&f = sw->sdl_, w = sw->window_, c = sw->context_] { f.SDL_GL_MakeCurrent(w, c); };
  app.insert_resource(SdlWindowResource{std::move(sw)});
  app.insert_resource(std::move(ctx));

  // Added only once a window is open, so headless and failed runs never schedule these systems.
  app.add_systems(PreUpdate, sys<pump_window_events>.in_set(sets::WindowEvents));
  app.add_systems(Last, sys<apply_window_changes>);
  app.add_systems(Render, sys<begin_frame>.in_set(sets::FrameBegin));
  app.add_systems(Render, sys<present_frame>.in_set(sets::Present));
}

}  // namespace tw::engine
