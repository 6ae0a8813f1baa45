/*
 * Checks how palettes are read from text, loaded from a folder and turned into a sky colour. The
 * input texts are mostly generated: palette_text walks a Palette with fields(), writes each
 * section through section_fields and record, and lets an edit hook change the fields on the way. A
 * rejection test therefore starts from a complete, valid file and breaks it in one chosen place.
 * The loading tests write such texts to a temporary folder and compare both the palette and what
 * was printed to stderr.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "../core/test_support.hpp"
#include "tw/client/palette/palette_load.hpp"

namespace tw::client {
namespace {

using test::TempDir;
using test::write_all;

// How to write a palette in the notation for a test.
struct Style {
  bool names = true;      // record names before "("
  bool reversed = false;  // fields in reverse declaration order
};

// Gives name and ready-to-write value pairs in declaration order. The quotes are added here and
// nothing is escaped, so a colour text holding a quote or a backslash would not survive the trip.
// An edit that replaces a value must bring its own quotes.
template <class Record>
std::vector<std::pair<std::string, std::string>> section_fields(Record r) {
  std::vector<std::pair<std::string, std::string>> out;
  fields(r, [&](std::string_view n, std::string& v) { out.emplace_back(std::string(n), "\"" + v + "\""); });
  return out;
}

// Takes the fields by value, as reversing works on its own copy. With one field flame of "#1" and
// the default style, the name Fire gives Fire( then flame: "#1", then ) on lines of their own. The
// last field has a comma as well, so the reader must accept a trailing one.
std::string record(std::string_view name, std::vector<std::pair<std::string, std::string>> f, const Style& s) {
  if (s.reversed) std::reverse(f.begin(), f.end());
  std::string out = s.names ? std::string(name) : std::string();
  out += "(\n";
  for (const auto& [k, v] : f) out += "  " + k + ": " + v + ",\n";
  return out + ")";
}

// The palette `p` as a file, with `edit` applied to the section fields first.
std::string palette_text(
    Palette p, const Style& s = {},
    const std::function<void(std::string_view, std::vector<std::pair<std::string, std::string>>&)>& edit = nullptr) {
  std::vector<std::pair<std::string, std::string>> top;
  fields(p, [&](std::string_view n, auto& v) {
    using T = std::decay_t<decltype(v)>;
    // The version is the one plain number at the top and is written without quotes; anything else
    // is taken as a section with fields of its own.
    if constexpr (std::is_same_v<T, std::uint32_t>) {
      std::vector<std::pair<std::string, std::string>> none;
      top.emplace_back(std::string(n), std::to_string(v));
    } else {
      auto f = section_fields(v);
      // Called with the field name of the section, such as "ui" or "day", before its text is put
      // together.
      if (edit) edit(n, f);
      top.emplace_back(std::string(n), record(section_record_name<T>, f, s));
    }
  });
  // The last call gets the name "Palette" and the top fields, whose values are finished texts by
  // now. Positions still follow the declaration, because record reverses later: f[0] is the
  // version, f[2] the day and f[4] the fire section.
  if (edit) edit("Palette", top);
  return record("Palette", top, s) + "\n";
}

// A name that is not there leaves the list as it was.
void drop(std::vector<std::pair<std::string, std::string>>& f, const std::string& name) {
  f.erase(std::remove_if(f.begin(), f.end(), [&](const auto& kv) { return kv.first == name; }), f.end());
}

TEST(PaletteFile, TheBuiltInPaletteReadsBackInAnyOrderWithOrWithoutNames) {
  // The four pairings of names on or off with declared or reversed order.
  for (Style s : {Style{true, false}, Style{true, true}, Style{false, false}, Style{false, true}}) {
    auto parsed = parse_palette(palette_text(default_palette(), s));
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(*parsed, default_palette());
  }
}

TEST(PaletteFile, EveryRuleBreachRejectsTheWholeFile) {
  using Fields = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* what;
    std::function<void(std::string_view, Fields&)> edit;
    const char* message_part;  // expected inside the reader's description
  };
  const Case cases[] = {
      {"tenth ui colour",
       [](std::string_view s, Fields& f) {
         if (s == "ui") f.emplace_back("glow", "\"#fff\"");
       },
       "`glow`"},
      {"repeated sky",
       [](std::string_view s, Fields& f) {
         // Added behind the real sky, so the reader has to notice the second one instead of
         // letting it replace the first.
         if (s == "day") f.emplace_back("sky", "\"#fff\"");
       },
       "duplicate field named `sky`"},
      {"missing gilt",
       [](std::string_view s, Fields& f) {
         if (s == "tiers") drop(f, "gilt");
       },
       "missing field named `gilt`"},
      {"missing indigo and rim",
       [](std::string_view s, Fields& f) {
         if (s == "dark") {
           drop(f, "rim");
           drop(f, "indigo");
         }
       },
       "missing field named `indigo`"},
      {"missing version and signal",
       [](std::string_view s, Fields& f) {
         // The version is dropped last but must be the one reported: of several missing fields the
         // message names the one declared first.
         if (s == "Palette") {
           drop(f, "signal");
           drop(f, "version");
         }
       },
       "missing field named `version`"},
      {"colour as number",
       [](std::string_view s, Fields& f) {
         if (s == "signal") f[0].second = "255";
       },
       ""},
      {"version too big",
       [](std::string_view s, Fields& f) {
         // This is 2 to the power of 32, one more than a 32-bit version can hold; the largest that
         // fits is accepted in AcceptedOddities.
         if (s == "Palette") f[0].second = "4294967296";
       },
       ""},
      {"negative version",
       [](std::string_view s, Fields& f) {
         if (s == "Palette") f[0].second = "-1";
       },
       ""},
      {"fractional version",
       [](std::string_view s, Fields& f) {
         if (s == "Palette") f[0].second = "1.5";
       },
       ""},
      {"version as text",
       [](std::string_view s, Fields& f) {
         if (s == "Palette") f[0].second = "\"1\"";
       },
       ""},
      {"day named Dark",
       [](std::string_view s, Fields& f) {
         // Cuts the three letters of "Day" from the finished section text and puts "Dark" there,
         // so the fields stay right and just the record name is wrong.
         if (s == "Palette") f[2].second = "Dark" + f[2].second.substr(3);
       },
       "`Dark`"},
      {"positional section",
       [](std::string_view s, Fields& f) {
         // Colours without field names: a section must name its fields, even where their order
         // would be clear.
         if (s == "Palette") f[4].second = "(\"#FFB45A\", \"#E07A3A\")";
       },
       ""},
      {"quoted field names",
       [](std::string_view s, Fields& f) {
         // Field names must be bare words; in quotes they look like the keys of a map.
         if (s == "Palette") f[4].second = "Fire(\"flame\": \"#1\", \"embers_bed\": \"#2\")";
       },
       ""},
  };
  for (const auto& c : cases) {
    auto parsed = parse_palette(palette_text(default_palette(), {}, c.edit));
    // Must stop the test here, as the lines below read error(), which is there only when parsing
    // failed.
    ASSERT_FALSE(parsed) << c.what;
    EXPECT_NE(parsed.error().find(c.message_part), std::string::npos) << c.what << ": " << parsed.error();
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(parsed.error()[0]))) << parsed.error();  // "line:column..."
  }
}

// The reader checks form, not meaning: a version need not be a known one, and a colour can be any
// text. Whether a text is a colour matters later, in palette_color.
TEST(PaletteFile, AcceptedOddities) {
  auto edit_version = [](std::string value) {
    return [value](std::string_view s, std::vector<std::pair<std::string, std::string>>& f) {
      if (s == "Palette") f[0].second = value;
    };
  };
  auto top = parse_palette(palette_text(default_palette(), {}, edit_version("4294967295")));
  ASSERT_TRUE(top) << top.error();
  EXPECT_EQ(top->version, 4294967295u);
  auto seven = parse_palette(palette_text(default_palette(), {}, edit_version("7")));
  ASSERT_TRUE(seven);
  EXPECT_EQ(seven->version, 7u);
  auto words = parse_palette(palette_text(default_palette(), {}, [](std::string_view s, auto& f) {
    if (s == "signal") f[0].second = "\"gold-ish\"";
    if (s == "ui") f[0].second = "\"\"";
  }));
  ASSERT_TRUE(words) << words.error();
  EXPECT_EQ(words->signal.gold, "gold-ish");
  EXPECT_EQ(words->ui.panel, "");
  // Comments and blank lines may follow the closing bracket, but no further record or word, as the
  // next two cases show.
  auto trailing = parse_palette(palette_text(default_palette()) + "\n// the end\n/* really */\n\n");
  EXPECT_TRUE(trailing) << trailing.error();
  auto second = parse_palette(palette_text(default_palette()) + "Palette()");
  ASSERT_FALSE(second);
  EXPECT_NE(second.error().find("trailing"), std::string::npos) << second.error();
  auto stray = parse_palette(palette_text(default_palette()) + "// note\nstray");
  EXPECT_FALSE(stray);
}

TEST(PaletteColor, SkyFromHexTexts) {
  struct Case {
    const char* sky;
    float r, g, b;
  };
  // Each pair of hex digits is divided by 255: 33 is 51, so 0.2; 66 is 102, so 0.4; 99 is 153, so
  // 0.6. Short forms double each digit, so #369 equals #336699. The fourth part of the 8- and
  // 4-digit forms has no effect, and the leading # may be left out. A text that fails gives 1, 0,
  // 1, a glaring magenta, not the built-in sky.
  const Case cases[] = {
      {"#336699", 0.2f, 0.4f, 0.6f},
      {"336699", 0.2f, 0.4f, 0.6f},
      {"#369", 0.2f, 0.4f, 0.6f},
      {"#33669980", 0.2f, 0.4f, 0.6f},
      {"#3698", 0.2f, 0.4f, 0.6f},
      {"#aBcDeF", 171 / 255.0f, 205 / 255.0f, 239 / 255.0f},
      {"#GG0000", 1, 0, 1},
      {"#12345", 1, 0, 1},
      {"", 1, 0, 1},
      {"##336699", 1, 0, 1},
      {"#", 1, 0, 1},
      {" #336699", 1, 0, 1},
  };
  for (const auto& c : cases) {
    Palette p = default_palette();
    p.day.sky = c.sky;
    auto got = palette_color(&p);
    EXPECT_EQ(got, (std::array<float, 3>{c.r, c.g, c.b})) << c.sky;
  }
  // The built-in sky #9FC3DD in decimal: 9F is 159, C3 is 195 and DD is 221. No palette at all
  // gives this colour too, not the magenta of a bad text.
  const std::array<float, 3> builtin{159 / 255.0f, 195 / 255.0f, 221 / 255.0f};
  Palette p = default_palette();
  EXPECT_EQ(palette_color(&p), builtin);
  EXPECT_EQ(palette_color(nullptr), builtin);
}

TEST(DefaultPalette, HoldsTheBuiltInColours) {
  Palette p = default_palette();
  EXPECT_EQ(p.version, 1u);
  int count = 0;
  fields(p, [&](std::string_view, auto& v) {
    if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::uint32_t>) {
      fields(v, [&](std::string_view name, std::string& colour) {
        ++count;
        EXPECT_EQ(colour.size(), 7u) << name;
        EXPECT_EQ(colour[0], '#') << name;
        EXPECT_EQ(colour.find_first_not_of("#0123456789ABCDEF"), std::string::npos) << name;
      });
    }
  });
  // Counts the colours of all sections, without the version; adding or removing a colour field has
  // to change this number.
  EXPECT_EQ(count, 54);
  // These pairs are separate fields that share one colour in the built-in palette, so a change to
  // one must be made to the other.
  EXPECT_EQ(p.signal.gold, p.spells.enchant_high);
  EXPECT_EQ(p.day.sunlight, p.ui.title);
  EXPECT_EQ(p.names.white, p.ui.text);
  EXPECT_EQ(p.day.road_earth, p.ui.edge);
  EXPECT_EQ(p.day.sky, "#9FC3DD");
  EXPECT_EQ(p.quality.legendary, "#FF8000");
  EXPECT_EQ(p.dark.rim, "#AEB8D0");
  EXPECT_EQ(p.tiers.gilt, "#B8913F");
}

TEST(LoadPalette, FallsBackToTheBuiltInPaletteWithOneLine) {
  TempDir dir;
  ::testing::internal::CaptureStderr();
  Palette missing = load_palette(dir.path());
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(missing, default_palette());
  const std::string path = (dir / "look/palette.ron").string();
  EXPECT_EQ(err, "palette: " + path +
                     " not used (cannot open the file (No such file or directory)); the built-in colours apply\n");

  // The single byte E9 is a Latin-1 letter; in UTF-8 it opens a three-byte sequence, and the quote
  // after it cannot continue that.
  write_all(dir / "look/palette.ron", "Palette(version: 1, signal: Signal(gold: \"\xE9\"))");
  ::testing::internal::CaptureStderr();
  Palette latin1 = load_palette(dir.path());
  err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(latin1, default_palette());
  EXPECT_NE(err.find("not valid UTF-8"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

TEST(PaletteFile, AValidFileIsUsedSilentlyAndARejectedOneNotAtAll) {
  TempDir dir;
  Palette mine = default_palette();
  mine.day.sky = "#336699";
  // Not a colour, yet kept as it is and without a message, since loading does not judge colour
  // texts.
  mine.fire.flame = "bright";
  write_all(dir / "look/palette.ron", palette_text(mine));
  ::testing::internal::CaptureStderr();
  Palette got = load_palette(dir.path());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(got, mine);
  EXPECT_EQ(palette_color(&got), (std::array<float, 3>{0.2f, 0.4f, 0.6f}));

  // The same palette with a stray word at its end: none of its values may be used, so the result
  // is the built-in palette and not `mine`.
  write_all(dir / "look/palette.ron", palette_text(mine) + "// trailing\nword");
  ::testing::internal::CaptureStderr();
  got = load_palette(dir.path());
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(got, default_palette());
  // Finding the text at position 0 makes this a check of how the message begins; the reason in the
  // brackets is left open.
  EXPECT_EQ(err.rfind("palette: " + (dir / "look/palette.ron").string() + " not used (", 0), 0u) << err;
  EXPECT_NE(err.find("); the built-in colours apply\n"), std::string::npos) << err;
}

}  // namespace
}  // namespace tw::client
