// What stands in the palette file's place and is no file to read (a folder,
// a named pipe, a device, a file far too large) is refused before it is read,
// with the one line of any unused palette.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "../core/test_support.hpp"
#include "tw/client/palette/palette_load.hpp"

namespace tw::client {
namespace {

using test::TempDir;
using test::write_all;

TEST(LoadPalette, RefusesWhatIsNoPaletteFileBeforeReadingIt) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    std::string problem;
  };
  const Case cases[] = {
      {"folder", [](const auto& p) { std::filesystem::create_directories(p); }, "is a folder, not an asset file"},
      // A pipe with no writer: opening it must not wait for one.
      {"pipe", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is a pipe, not an asset file"},
      {"device", [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); }, "is a device, not an asset file"},
      {"sparse 2 MiB",
       [](const auto& p) {
         write_all(p, "");
         std::filesystem::resize_file(p, 2u << 20);
       },
       "the file is too large (2097152 bytes, at most 1048576 for this kind of asset)"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::filesystem::path file = dir / "look/palette.ron";
    std::filesystem::create_directories(file.parent_path());
    c.make(file);
    ::testing::internal::CaptureStderr();
    Palette got = load_palette(dir.path());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(got, default_palette()) << c.what;
    EXPECT_EQ(err, "palette: " + file.string() + " not used (" + c.problem + "); the built-in colours apply\n");
  }
}

}  // namespace
}  // namespace tw::client
