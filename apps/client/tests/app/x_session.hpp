#pragma once
// What the end-to-end tests share beside app_test_support.hpp: the test
// server program and the assets folder, waiting for a file or a condition,
// an X server of their own (Xvfb), xdotool against it, and the project's
// test server on a free port, and captures of the X screen (xwd) as PNG.
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app_test_support.hpp"
#include "tw/engine/image/png_write.hpp"

namespace tw::client::apptest {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

#ifdef TW_GENERATED_ASSETS_DIR
inline constexpr const char* ASSETS = TW_GENERATED_ASSETS_DIR;
#else
inline constexpr const char* ASSETS = "assets";
#endif
#ifdef TW_TEST_SERVER_EXE
inline constexpr const char* SERVER_EXE = TW_TEST_SERVER_EXE;
#else
inline constexpr const char* SERVER_EXE = nullptr;
#endif

inline bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(25ms);
  }
  return done();
}

inline bool file_has(const fs::path& file, std::string_view text) {
  return test::read_all(file).find(text) != std::string::npos;
}

inline std::string program_on_path(std::string_view name) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    const fs::path p = fs::path(dir) / name;
    if (fs::exists(p)) return p.string();
  }
  return {};
}

// Every file under the folder whose bytes hold the text.
inline std::vector<fs::path> files_holding(const fs::path& folder, std::string_view text) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file() && file_has(it->path(), text)) out.push_back(it->path());
  }
  return out;
}

// An X server of its own on a free display.
struct XServer {
  std::unique_ptr<ChildProcess> process;
  std::string display;
};

inline std::optional<XServer> start_x_server(const fs::path& dir) {
  const std::string xvfb = program_on_path("Xvfb");
  if (xvfb.empty()) return std::nullopt;
  // Xvfb takes a free display itself and names it: tests side by side that
  // picked a number each could land on one display and type into each
  // other's windows. Key repeat is far off: on a loaded machine xdotool's
  // key-up can come late, and a repeat would type a letter twice.
  const fs::path cwd = dir / "x";
  fs::create_directories(cwd);
  XServer x{std::make_unique<ChildProcess>(
                xvfb,
                std::vector<std::string>{"-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                                         "-ardelay", "60000", "-arinterval", "60000"},
                std::map<std::string, std::string>{}, cwd),
            ""};
  if (!wait_until(
          [&] {
            const std::string out = x.process->out();
            if (out.find('\n') == std::string::npos) return x.process->wait_for(0ms).has_value();
            x.display = ":" + out.substr(0, out.find('\n'));
            return true;
          },
          10s) ||
      x.display.empty()) {
    return std::nullopt;
  }
  return x;
}

// The test server on a free port, with the account's starting heroes.
struct Server {
  std::unique_ptr<ChildProcess> process;
  std::string address;
};

inline Server start_server(const fs::path& dir, const fs::path& world, const std::vector<std::string>& heroes,
                    const std::vector<std::string>& extra = {}) {
  // A folder of its own for each server, so no run reads another's output.
  static int count = 0;
  const fs::path cwd = dir / ("server" + std::to_string(++count));
  fs::create_directories(cwd);
  std::vector<std::string> args{"--world", world.string(), "--max-seconds", "240"};
  for (const auto& h : heroes) {
    args.push_back("--hero");
    args.push_back(h);
  }
  args.insert(args.end(), extra.begin(), extra.end());
  Server s{std::make_unique<ChildProcess>(SERVER_EXE, args, std::map<std::string, std::string>{}, cwd), {}};
  wait_until([&] { return s.process->out().find('\n') != std::string::npos; }, 20s);
  const std::string out = s.process->out();
  const auto at = out.find("listening on ");
  if (at != std::string::npos) s.address = out.substr(at + 13, out.find('\n', at) - at - 13);
  return s;
}

// xdotool against the display; true when it ended well.
inline bool xdo(const std::string& display, const fs::path& cwd, std::vector<std::string> args) {
  static const std::string program = program_on_path("xdotool");
  fs::create_directories(cwd);
  ChildProcess p(program, args, {{"DISPLAY", display}}, cwd);
  const auto status = p.wait_for(15s);
  return status && status->ended_with(0);
}

// A rectangle of pixels: left, top, width, height.
struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// An xwd dump (24 or 32 bits a pixel, either byte order) as a PNG: the part
// `part` of it, or all of it. False when the dump is not of that form or the
// part does not lie inside it.
inline bool xwd_to_png(const fs::path& xwd, const fs::path& png, std::optional<PixelRect> part = std::nullopt) {
  const std::string d = test::read_all(xwd);
  if (d.size() < 100) return false;
  auto be32 = [&d](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(d[at + i]);
    return v;
  };
  const std::uint32_t header = be32(0), width = be32(16), height = be32(20), byte_order = be32(28), bits = be32(44),
                      line = be32(48), colours = be32(76);
  const std::uint32_t bytes = bits / 8;
  const PixelRect r = part.value_or(PixelRect{0, 0, static_cast<int>(width), static_cast<int>(height)});
  if ((bytes != 3 && bytes != 4) || r.left < 0 || r.top < 0 || r.width <= 0 || r.height <= 0 ||
      static_cast<std::uint32_t>(r.left + r.width) > width || static_cast<std::uint32_t>(r.top + r.height) > height) {
    return false;
  }
  const std::size_t pixels = header + std::size_t{colours} * 12;
  if (d.size() < pixels + std::size_t{line} * height) return false;
  // Least significant byte first, a pixel reads B, G, R (pad); most
  // significant first, (pad,) R, G, B.
  const bool lsb = byte_order == 0;
  const std::size_t red = lsb ? 2 : bytes - 3, green = lsb ? 1 : bytes - 2, blue = lsb ? 0 : bytes - 1;
  std::vector<std::uint8_t> rgba;
  rgba.reserve(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height) * 4);
  for (int y = r.top; y < r.top + r.height; ++y) {
    for (int x = r.left; x < r.left + r.width; ++x) {
      const std::size_t at =
          pixels + std::size_t{line} * static_cast<std::size_t>(y) + std::size_t{bytes} * static_cast<std::size_t>(x);
      for (std::size_t channel : {red, green, blue}) rgba.push_back(static_cast<std::uint8_t>(d[at + channel]));
      rgba.push_back(255);
    }
  }
  const auto file =
      engine::encode_png_rgba8(static_cast<std::uint32_t>(r.width), static_cast<std::uint32_t>(r.height), rgba);
  if (!file) return false;
  std::ofstream out(png, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file->data()), static_cast<std::streamsize>(file->size()));
  return static_cast<bool>(out);
}

}  // namespace tw::client::apptest
