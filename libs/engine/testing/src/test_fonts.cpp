/*
 * Fills a font set with the four test faces, reading each file below TW_TEST_FONT_DIR unless its
 * id is already held. A face that cannot be read or added is passed over, and the others are still
 * tried.
 */
#include "tw/engine/testing/test_fonts.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "tw/testing/temp_dir.hpp"

namespace tw::engine::testing {

std::size_t register_test_fonts(ui::FontSet& fonts) {
  struct Face {
    ui::FontId id;
    const char* file;  // below the font folder
  };
  static constexpr Face FACES[] = {
      {faces::SANS_REGULAR, "noto-sans/400Regular/NotoSans_400Regular.ttf"},
      {faces::SANS_SEMIBOLD, "noto-sans/600SemiBold/NotoSans_600SemiBold.ttf"},
      {faces::MONO_REGULAR, "noto-sans-mono/400Regular/NotoSansMono_400Regular.ttf"},
      {faces::DISPLAY_REGULAR, "cinzel/400Regular/Cinzel_400Regular.ttf"},
  };
  std::size_t held = 0;
  for (const Face& face : FACES) {
    // A face held from an earlier call counts too, so repeated calls return the same total without
    // reading its file again.
    if (fonts.index_of(face.id)) {
      ++held;
      continue;
    }
    const std::string path = std::string(TW_TEST_FONT_DIR) + "/" + face.file;
    const std::string text = tw::testing::read_all(path);
    if (text.empty()) continue;
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    // The face is named by its bare file name, such as "NotoSans_400Regular.ttf".
    const std::string name = path.substr(path.find_last_of('/') + 1);
    if (fonts.add(face.id, std::move(bytes), name)) ++held;
  }
  return held;
}

}  // namespace tw::engine::testing
