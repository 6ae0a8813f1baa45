// The real client under a real X server (Xvfb), logged in to the test server
// by its automatic login: real X key events (xdotool) type a slash command
// and a plain chat line, M opens and closes the world map, Escape opens the
// menu, and the window manager's close message asks before quitting and then
// sends Logout. Captures of the window (xwd) are saved as pictures.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "../net/net_test_support.hpp"
#include "app_test_support.hpp"
#include "x_session.hpp"

namespace tw::client {
namespace {

using namespace apptest;

#ifdef TW_TEST_OUTPUT_DIR
// The test puts its pictures in a hud_e2e folder under this directory, not in its temporary one.
constexpr const char* OUTPUT_DIR = TW_TEST_OUTPUT_DIR;
#else
// A relative path, so it resolves against the working directory of the test program; the child
// programs get a different one.
constexpr const char* OUTPUT_DIR = "test-output";
#endif

// Runs a program on the display and gives its standard output (none when it failed).
std::optional<std::string> run_on(const std::string& program, const std::vector<std::string>& args,
                                  const std::string& display, const std::filesystem::path& cwd) {
  // DISPLAY is set for this child alone, so the test's own environment stays untouched.
  ChildProcess p(program, args, {{"DISPLAY", display}}, cwd);
  const auto status = p.wait_for(20s);
  // Both a run past 20 seconds and an exit code other than 0 give nullopt. A program that succeeds
  // without printing gives an empty string, which is why callers test has_value() and not the
  // text.
  if (!status || !status->ended_with(0)) return std::nullopt;
  return p.out();
}

// Asks the window to close the way a window manager's close button does:
// a WM_DELETE_WINDOW client message, sent through the X library the window
// library already brings along.
bool send_close_message(const std::string& display, unsigned long window) {
  // Loaded at run time, so the test needs neither the X headers nor a link against the library.
  // The pointer types below stand in for its prototypes, with Display* passed as void*.
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW);
  if (x11 == nullptr) return false;
  using OpenDisplay = void* (*)(const char*);
  using InternAtom = unsigned long (*)(void*, const char*, int);
  using SendEvent = int (*)(void*, unsigned long, int, long, void*);
  using Flush = int (*)(void*);
  using CloseDisplay = int (*)(void*);
  auto open_display = reinterpret_cast<OpenDisplay>(::dlsym(x11, "XOpenDisplay"));
  auto intern_atom = reinterpret_cast<InternAtom>(::dlsym(x11, "XInternAtom"));
  auto send_event = reinterpret_cast<SendEvent>(::dlsym(x11, "XSendEvent"));
  auto flush = reinterpret_cast<Flush>(::dlsym(x11, "XFlush"));
  auto close_display = reinterpret_cast<CloseDisplay>(::dlsym(x11, "XCloseDisplay"));
  if (!open_display || !intern_atom || !send_event || !flush || !close_display) return false;
  void* dpy = open_display(display.c_str());
  if (dpy == nullptr) return false;
  // The layout of XClientMessageEvent inside the 24-long XEvent union.
  struct ClientMessage {
    // Xlib reads this struct as raw memory: the order and types of the fields must stay as they
    // are, even for those that are never set here.
    int type;
    unsigned long serial;
    int send_event;
    void* display;
    unsigned long window;
    unsigned long message_type;
    int format;
    long data[5];
  };
  union Event {
    ClientMessage client;
    // Makes the union as large as a real XEvent, since Xlib may read the full size through the
    // pointer it gets.
    long pad[24];
  };
  Event e{};
  e.client.type = 33;  // ClientMessage
  e.client.display = dpy;
  e.client.window = window;
  // The final 0 is only_if_exists: an atom that does not exist yet is created rather than returned
  // as None.
  e.client.message_type = intern_atom(dpy, "WM_PROTOCOLS", 0);
  // Format 32 marks the data as five long values, which matches data[5].
  e.client.format = 32;
  e.client.data[0] = static_cast<long>(intern_atom(dpy, "WM_DELETE_WINDOW", 0));
  e.client.data[1] = 0;  // CurrentTime
  // With no propagation and an empty event mask, X delivers the event to the client that created
  // the window. A nonzero result does not show that the client acted on it, so the test looks for
  // the effect in the trace.
  const int sent = send_event(dpy, window, 0, 0, &e);
  // XSendEvent only queues the request in Xlib's buffer; this writes it to the server.
  flush(dpy);
  close_display(dpy);
  return sent != 0;
}

TEST(HudE2e, ChatMapMenuAndQuitUnderARealXServer) {
  if (CLIENT_EXE == nullptr || nettest::TEST_SERVER_EXE == nullptr) GTEST_SKIP() << "the programs are not named";
  const std::string xdotool = program_on_path("xdotool");
  const std::string xwd = program_on_path("xwd");
  if (xdotool.empty() || xwd.empty()) GTEST_SKIP() << "xdotool and xwd are needed (scripts/setup.sh installs them)";
  test::TempDir dir;
  load_tiny_world(dir / "world");
  const std::optional<XServer> x = start_x_server(dir.path());
  if (!x) GTEST_SKIP() << "no X server (Xvfb) could be started";
  const std::string& display = x->display;

  // Started before the client because its port goes into the client's --server argument. Both
  // programs load the same world folder.
  nettest::TestServerProcess server({"--world", (dir / "world").string(), "--hero", "Alda", "--max-seconds", "120"});
  ASSERT_NE(server.port(), 0);
  // TW_DATA_DIR decides where the log read below ends up. LIBGL_ALWAYS_SOFTWARE lets Mesa draw
  // without a graphics card. Leak detection is off because a leak report would change the exit
  // code, which must be 0 at the end.
  ChildProcess client(CLIENT_EXE,
                      {"--world", (dir / "world").string(), "--assets", ASSETS, "--size", "1280x720", "--server",
                       "127.0.0.1:" + std::to_string(server.port()), "--account", "ann", "--character", "Alda"},
                      {{"DISPLAY", display},
                       {"TW_PASSWORD", "secret"},
                       {"TW_INPUT_TRACE", "1"},
                       {"TW_DATA_DIR", (dir / "data").string()},
                       {"TW_CONFIG_DIR", (dir / "config").string()},
                       {"SDL_VIDEODRIVER", "x11"},
                       {"SDL_AUDIODRIVER", "dummy"},
                       {"LIBGL_ALWAYS_SOFTWARE", "1"},
                       {"ASAN_OPTIONS", "detect_leaks=0"}},
                      dir.path());
  const auto log_file = dir / "data" / "game.log";
  // Wait for the world stage before sending any key, or the input would arrive while the client is
  // still starting or logging in.
  ASSERT_TRUE(wait_until([&] { return test::read_all(log_file).find(" STAGE world") != std::string::npos; }, 120s))
      << test::read_all(log_file) << client.err();

  // With --sync the search blocks until a window matches; the 20 second limit in run_on bounds it.
  const std::optional<std::string> found =
      run_on(xdotool, {"search", "--sync", "--name", "Tarnwick"}, display, dir.path());
  ASSERT_TRUE(found && !found->empty());
  // xdotool prints one window id per line, and the first is taken: "4194311\n" gives "4194311".
  const std::string window = found->substr(0, found->find('\n'));
  // The key events sent below carry no window id, so they go to whichever window has the focus.
  run_on(xdotool, {"windowfocus", "--sync", window}, display, dir.path());
  auto keys = [&](std::vector<std::string> args) {
    // Three inserts build the command from the front: {"m"} becomes {"--delay", "m"}, then
    // {"--delay", "60", "m"}, then {"key", "--delay", "60", "m"}.
    args.insert(args.begin(), "--delay");
    args.insert(args.begin() + 1, "60");
    args.insert(args.begin(), "key");
    return run_on(xdotool, args, display, dir.path()).has_value();
  };
  auto type = [&](const std::string& text) {
    return run_on(xdotool, {"type", "--delay", "60", text}, display, dir.path()).has_value();
  };
  const std::filesystem::path shots = std::filesystem::path(OUTPUT_DIR) / "hud_e2e";
  std::filesystem::create_directories(shots);
  auto capture = [&](const std::string& name) {
    const auto raw = dir / (name + ".xwd");
    run_on(xwd, {"-silent", "-id", window, "-out", raw.string()}, display, dir.path());
    return xwd_to_png(raw, shots / (name + ".png"));
  };
  auto out_shows = [&](const std::string& text) {
    // Searches everything printed since the start, so it proves a step only when the text cannot
    // have appeared earlier.
    return wait_until([&] { return client.out().find(text) != std::string::npos; }, 20s);
  };
  // The open window as the trace last printed it.
  auto window_becomes = [&](const std::string& text) {
    return wait_until(
        [&] {
          const std::string out = client.out();
          // The last match counts, because older states such as None stay in the output. The
          // marker is 8 characters long, so at + 8 is where the state begins, and only its start
          // has to equal the text.
          const std::size_t at = out.rfind(" window ");
          return at != std::string::npos && out.compare(at + 8, text.size(), text) == 0;
        },
        20s);
  };

  ASSERT_TRUE(keys({"Return"}));
  ASSERT_TRUE(type("/w Probe hello"));
  ASSERT_TRUE(keys({"Return"}));
  EXPECT_TRUE(out_shows("send Dev")) << client.out();
  EXPECT_NE(client.out().find("w Probe hello"), std::string::npos) << client.out();
  ASSERT_TRUE(keys({"Return"}));
  ASSERT_TRUE(type("hello there"));
  // Waiting for the whole draft ensures that the capture shows the typed line before Return sends
  // it.
  ASSERT_TRUE(out_shows("draft Some(\"hello there\")")) << client.out();
  EXPECT_TRUE(capture("hud_world"));
  ASSERT_TRUE(keys({"Return"}));
  EXPECT_TRUE(out_shows("send Chat")) << client.out();
  EXPECT_NE(client.out().find("hello there"), std::string::npos);

  ASSERT_TRUE(keys({"m"}));
  EXPECT_TRUE(window_becomes("Some(\"Map\")")) << client.out();
  // The trace reports the open window, not a finished picture; the pause gives the client time to
  // draw it.
  std::this_thread::sleep_for(1500ms);
  EXPECT_TRUE(capture("world_map"));
  ASSERT_TRUE(keys({"m"}));
  EXPECT_TRUE(window_becomes("None")) << client.out();

  ASSERT_TRUE(keys({"Escape"}));
  EXPECT_TRUE(window_becomes("Some(\"Menu\")")) << client.out();
  std::this_thread::sleep_for(1000ms);
  EXPECT_TRUE(capture("menu"));
  ASSERT_TRUE(keys({"Escape"}));
  EXPECT_TRUE(window_becomes("None")) << client.out();

  // The window's close button asks first; asked again, it logs out and the program ends.
  ASSERT_TRUE(send_close_message(display, std::stoul(window)));
  EXPECT_TRUE(window_becomes("Some(\"Leave { kind: Quit }\")")) << client.out();
  std::this_thread::sleep_for(800ms);
  EXPECT_TRUE(capture("quit_confirmation"));
  // Checked after the pause, so a Logout sent straight after the first close message would already
  // be in the output.
  EXPECT_EQ(client.out().find("send Logout"), std::string::npos);
  ASSERT_TRUE(send_close_message(display, std::stoul(window)));
  EXPECT_TRUE(out_shows("send Logout")) << client.out();
  const auto status = client.wait_for(20s);
  ASSERT_TRUE(status.has_value()) << "the client kept running after the quit";
  EXPECT_TRUE(status->ended_with(0));
  // Read once the process has ended, when no more lines can be added.
  const std::string log = test::read_all(log_file);
  EXPECT_NE(log.find("quit: Logout sent"), std::string::npos) << log;
  EXPECT_NE(log.find("quit: ending (the server answered)"), std::string::npos) << log;
}

}  // namespace
}  // namespace tw::client
