// tw_asset_gen: writes the project's own models, textures, interface images,
// sound effects and music into an assets folder, deterministically from a seed.
//
//   tw_asset_gen --out <folder> [--seed <number>] [--font <file.ttf>]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "output.hpp"
#include "tw/common/work_pool.hpp"

namespace {

const char* const LICENSES =
    "# Tarnwick assets\n"
    "\n"
    "Every file in this folder is the Tarnwick project's own work: models, skeletons and\n"
    "animation clips, props, ground textures, interface images and icons, sound effects and\n"
    "music are generated from code by `tools/asset_gen` (seed %llu). Nothing here is taken\n"
    "from another game or downloaded. They are covered by the project's own licence.\n"
    "\n"
    "Letters on interface icons are drawn with Noto Sans (SIL Open Font License 1.1), when the\n"
    "font is present at generation time.\n"
    "\n"
    "The client finds this folder by this file, `LICENSES.md`.\n";

int usage() {
  std::fprintf(stderr, "usage: tw_asset_gen --out <folder> [--seed <number>] [--font <file.ttf>]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tw::asset_gen;
  Output out;
  out.seed = 0x7A3Bu;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return usage();
    if (a == "--out") {
      out.root = argv[++i];
    } else if (a == "--seed") {
      char* end = nullptr;
      out.seed = std::strtoull(argv[++i], &end, 0);
      if (end == nullptr || *end != '\0') {
        std::fprintf(stderr, "tw_asset_gen: --seed %s: not a number\n", argv[i]);
        return 2;
      }
    } else if (a == "--font") {
      out.font = argv[++i];
    } else {
      return usage();
    }
  }
  if (out.root.empty()) return usage();

  auto start = std::chrono::steady_clock::now();
  // Three independent strands: pictures, then the two slowest encodings. Each
  // writes its own files, so running them side by side changes no byte.
  using Family = void (*)(Output&);
  const std::vector<std::vector<Family>> strands = {
      {generate_humanoids, generate_creatures, generate_hero_weapons, generate_props, generate_ground_textures,
       generate_ui_images},
      {generate_sound_effects, generate_menu_music},
      {generate_town_music},
  };
  std::vector<Output> parts(strands.size(), out);
  std::vector<std::exception_ptr> errors(strands.size());
  // Every strand runs to its end (a failure is kept, not stopping the
  // others) and the first failure in strand order is reported.
  tw::WorkPool pool(static_cast<unsigned>(strands.size() - 1));
  pool.parallel_for(strands.size(), [&](std::size_t i) {
    try {
      for (Family f : strands[i]) f(parts[i]);
    } catch (...) {
      errors[i] = std::current_exception();
    }
  });
  try {
    for (const std::exception_ptr& e : errors)
      if (e) std::rethrow_exception(e);
    for (const Output& p : parts) {
      out.written.insert(out.written.end(), p.written.begin(), p.written.end());
      out.bytes += p.bytes;
    }
    // The marker goes last: a folder that holds it is complete.
    char text[1024];
    int n = std::snprintf(text, sizeof text, LICENSES, static_cast<unsigned long long>(out.seed));
    out.write("LICENSES.md", std::vector<std::uint8_t>(text, text + n));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tw_asset_gen: %s\n", e.what());
    return 1;
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("tw_asset_gen: %zu files, %.1f MB in %s, %.2f s\n", out.written.size(),
              static_cast<double>(out.bytes) / 1e6, out.root.string().c_str(), secs);
  return 0;
}
