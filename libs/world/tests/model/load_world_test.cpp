// Loading world directories: fingerprints, the fixed order of failures, the
// refusal of region names that leave "regions", spawn merging, and parallel
// region building.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "tw/common/fnv.hpp"
#include "tw/testing/temp_dir.hpp"
#include "tw/world/loader.hpp"
#include "tw/world/parse.hpp"
#include "tw/world/sight.hpp"

namespace tw::world {
namespace {

namespace fs = std::filesystem;

// Has no spots, so it loads with spawns on even when it has no spawn file. Its id ties it to file
// names ending in 0_0.ron; a test that needs another id has to edit the text.
const char* const PLAIN_REGION =
    "// a quiet stretch of land\n"
    "(\n"
    "    id: (0, 0),\n"
    "    name: \"Plain\",\n"
    "    role: Road,\n"
    "    open: Always,\n"
    "    terrain: (seed: 7, base: 6.0, hills: 2.0, hill_scale: 200.0),\n"
    ")\n";

// Two spots and a road that passes through the intersection x1 at (500, 512). The argument is
// pasted as it stands into the landmark list, so a caller can put a blocking rock on the
// intersection and make placement fail.
std::string field_region(const std::string& extra_landmarks = "") {
  return "(\n"
         "    id: (0, 0),\n"
         "    name: \"Field\",\n"
         "    role: Hunting,\n"
         "    level_band: Some((1, 7)),\n"
         "    open: Always,\n"
         "    terrain: (seed: 3, base: 6.0, hills: 2.0, hill_scale: 200.0),\n"
         "    roads: [(width: 6.0, points: [(200.0, 512.0), (800.0, 512.0)])],\n"
         "    intersections: [(id: \"x1\", name: \"X\", pos: (500.0, 512.0))],\n"
         "    spots: [\n"
         "        (id: \"a\", name: \"A\", center: (500.0, 300.0)),\n"
         "        (id: \"b\", name: \"B\", center: (500.0, 720.0)),\n"
         "    ],\n"
         "    landmarks: [" +
         extra_landmarks +
         "],\n"
         ")\n";
}

// Lists b before a, the reverse of field_region, so a merge by position instead of by id would
// swap the two spots. Each monster reads as kind, level, count.
const char* const FIELD_SPAWNS =
    "(spots: [\n"
    "    (id: \"b\", radius: 20.0, respawn_s: 40.0, monsters: [(\"boar\", 3, 9)]),\n"
    "    (id: \"a\", radius: 30.0, respawn_s: 30.0, monsters: [(\"wolf\", 2, 6), (\"kobold\", 4, 2)]),\n"
    "])\n";

// Builds the text of world.ron. The tests also hash this text to get the expected fingerprint, so
// equal arguments must give equal bytes.
std::string world_file(const std::vector<std::string>& names, int generator = 2) {
  std::string s = "(\n    generator: " + std::to_string(generator) + ",\n    water_level: 2.0,\n    regions: [";
  for (const std::string& n : names) {
    std::string escaped;
    for (const char c : n) {
      // A backslash or quote in a name needs an escape inside the quoted string, or the file would
      // fail to parse before the name itself is checked.
      if (c == '\\' || c == '"') escaped += '\\';
      escaped += c;
    }
    s += "\"" + escaped + "\", ";
  }
  return s + "],\n)\n";
}

// Expects text with bare LF line ends; a CRLF already present would come out as CR CR LF.
std::string crlf(const std::string& s) {
  std::string out;
  for (const char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A world folder in the project's shared temporary folder.
class TempWorld {
 public:
  // Creates only "regions". Tests write into spawns/ and deeper folders without creating them, so
  // they rely on write_all to do it.
  TempWorld() : tmp_("tw-load-test-") { fs::create_directories(tmp_ / "regions"); }

  void write(const fs::path& rel, const std::string& bytes) const { tw::testing::write_all(tmp_ / rel, bytes); }
  // The reference points into tmp_, so it must not outlive this object.
  const fs::path& dir() const { return tmp_.path(); }

 private:
  tw::testing::TempDir tmp_;
};

// Works out the expected world fingerprint apart from the loader: a fixed four-byte start, the
// text of world.ron, then name and text of each region in listed order. Texts must be passed with
// CRLF already turned into LF, as the loader hashes them in that form.
std::uint64_t fingerprint_of(const std::string& world_text,
                             const std::vector<std::pair<std::string, std::string>>& regions) {
  Fnv1a h;
  // The length is given because the bytes contain NULs, where a C string would end.
  h.bytes("\x02\x00\x00\x00", 4);
  h.text(world_text);
  for (const auto& [name, text] : regions) {
    h.text(name);
    h.text(text);
  }
  return h.h;
}

// Turns both outcomes into text, so a load that succeeds unexpectedly shows up as "(loaded)" in
// the failed comparison.
std::string error_of(const Result<World, WorldError>& r) {
  return r.has_value() ? std::string("(loaded)") : world_error_text(r.error());
}

TEST(LoadFingerprint, CrlfAndLfGiveTheSameWorld) {
  TempWorld lf;
  lf.write("world.ron", world_file({"0_0.ron"}));
  lf.write("regions/0_0.ron", PLAIN_REGION);
  TempWorld cr;
  cr.write("world.ron", crlf(world_file({"0_0.ron"})));
  cr.write("regions/0_0.ron", crlf(PLAIN_REGION));
  const auto a = load_world_without_spawns(lf.dir());
  const auto b = load_world_without_spawns(cr.dir());
  ASSERT_TRUE(a.has_value()) << error_of(a);
  ASSERT_TRUE(b.has_value()) << error_of(b);
  EXPECT_EQ(a->fingerprint, b->fingerprint);
  // Ties the shared value to the LF text. The comparison above alone would also pass if the loader
  // left the text out of the hash.
  EXPECT_EQ(a->fingerprint, fingerprint_of(world_file({"0_0.ron"}), {{"0_0.ron", PLAIN_REGION}}));
  EXPECT_EQ(a->regions[0].heights, b->regions[0].heights);
  EXPECT_EQ(a->regions[0].name, "Plain");
}

TEST(LoadFingerprint, BytesAreHashedAsTheyAre) {
  // A lone CR stays, a 0x1A byte is an ordinary byte, and a non-ASCII name
  // is hashed as its UTF-8 bytes.
  const std::string name = "\xc3\xb6stmark_0_0.ron";
  std::string region = PLAIN_REGION;
  // The lone CR sits inside a // comment. It must not end that comment, or the words after it
  // would be parsed as data and the load would fail.
  region.insert(0, "// end of text \x1a here\r\n// lone\rcarriage return\n");
  TempWorld t;
  t.write("world.ron", world_file({name}));
  t.write("regions/" + name, region);
  const auto w = load_world_without_spawns(t.dir());
  ASSERT_TRUE(w.has_value()) << error_of(w);
  std::string normalised = region;
  // Removes one byte, the CR of the only CRLF pair; the lone CR further on stays in the expected
  // text.
  normalised.erase(normalised.find("\r\n"), 1);
  EXPECT_EQ(w->fingerprint, fingerprint_of(world_file({name}), {{name, normalised}}));

  // Renaming the file (and its entry) changes the fingerprint.
  TempWorld renamed;
  // The file still loads because the name check accepts a prefix before 0_0.ron. The region text
  // is the same as above, so only the name and its entry in world.ron differ.
  renamed.write("world.ron", world_file({"x0_0.ron"}));
  renamed.write("regions/x0_0.ron", region);
  const auto r = load_world_without_spawns(renamed.dir());
  ASSERT_TRUE(r.has_value()) << error_of(r);
  EXPECT_NE(r->fingerprint, w->fingerprint);
}

TEST(LoadFingerprint, EmptyRegionListLoads) {
  TempWorld t;
  t.write("world.ron", world_file({}));
  const auto w = load_world_with_spawns(t.dir());
  ASSERT_TRUE(w.has_value()) << error_of(w);
  EXPECT_TRUE(w->regions.empty());
  EXPECT_EQ(w->fingerprint, fingerprint_of(world_file({}), {}));
  Fnv1a spawns;
  spawns.bytes("\x02\x00\x00\x00", 4);
  // Without regions the spawn hash holds just its four start bytes. The comparison with a filled
  // optional also fails if no spawn fingerprint was set.
  EXPECT_EQ(w->spawns_fingerprint, std::optional<std::uint64_t>(spawns.h));
}

// Each case plants files and names the one message that must come out. Several cases hold a second
// problem from a later stage, which must stay unreported, so reordering the stages of the loader
// breaks them.
TEST(LoadFailures, InTheirFixedOrder) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    bool with_spawns;
    std::string expected;  // text form
  };
  // The doubled comma is the syntax error.
  const std::string bad = "(id: (0, 0), name: \"x\",, )\n";
  // Parse messages are taken from the parser itself, so these cases pin the order and the prefix,
  // not the wording. Syntax errors of several region files are joined, but a missing file replaces
  // those found before it. In the generator case 0_0.ron is listed without being written, so
  // reading regions too early would give an io error. The last two cases share a rock on top of
  // x1: with spawns the missing spawn file is reported, without them the placement error appears.
  const std::vector<Case> cases = {
      {"no world.ron", {}, false, "world io: {dir}/world.ron: No such file or directory (os error 2)"},
      {"world.ron unreadable as UTF-8",
       {{"world.ron", "(generator: 2, \xff)"}},
       false,
       "world io: {dir}/world.ron: stream did not contain valid UTF-8"},
      {"world.ron syntax",
       {{"world.ron", "(generator: 2"}},
       false,
       "world parse: " + parse_world_file("world.ron", "(generator: 2").error()},
      {"generator 1, regions never read",
       {{"world.ron", world_file({"0_0.ron"}, 1)}},
       false,
       "world invalid: world.ron: generator 1 but this build generates version 2"},
      {"two syntax errors",
       {{"world.ron", world_file({"0_0.ron", "1_0.ron"})}, {"regions/0_0.ron", bad}, {"regions/1_0.ron", bad}},
       false,
       "world parse: " + parse_region_file("0_0.ron", bad).error() + "\n" + parse_region_file("1_0.ron", bad).error()},
      {"missing file after a syntax error",
       {{"world.ron", world_file({"0_0.ron", "1_0.ron"})}, {"regions/0_0.ron", bad}},
       false,
       "world io: {dir}/regions/1_0.ron: No such file or directory (os error 2)"},
      {"file validation before spawns",
       {{"world.ron", world_file({"0_1.ron"})}, {"regions/0_1.ron", field_region()}, {"spawns/0_1.ron", "(spots: [])"}},
       true,
       "world invalid: 0_1.ron: file name must be 0_0.ron for id (0, 0)"},
      {"spawn parse",
       {{"world.ron", world_file({"0_0.ron"})}, {"regions/0_0.ron", field_region()}, {"spawns/0_0.ron", "(spots: ["}},
       true,
       "world parse: " + parse_spawns_file("spawns/0_0.ron", "(spots: [").error()},
      {"spawn validation before placement",
       {{"world.ron", world_file({"0_0.ron"})},
        {"regions/0_0.ron",
         field_region("(kind: \"rock\", pos: (500.0, 512.0), size: (4.0, 2.0, 4.0), blocks: true)")}},
       true,
       "world invalid: spawns/0_0.ron: missing; regions/0_0.ron has 2 spot(s)"},
      {"placement",
       {{"world.ron", world_file({"0_0.ron"})},
        {"regions/0_0.ron",
         field_region("(kind: \"rock\", pos: (500.0, 512.0), size: (4.0, 2.0, 4.0), blocks: true)")}},
       false,
       "world invalid: Field: intersection \"x1\" is not on walkable ground"},
  };
  for (const Case& c : cases) {
    TempWorld t;
    for (const auto& [rel, text] : c.files) t.write(rel, text);
    const std::string got = error_of(load_world(t.dir(), c.with_spawns));
    std::string expected = c.expected;
    // Swaps each "{dir}/..." for the real path. The path ends at the first ": " after the marker,
    // so "{dir}/world.ron: No such file" gives "world.ron".
    for (std::size_t at = expected.find("{dir}"); at != std::string::npos; at = expected.find("{dir}")) {
      // The file's path as the loader joins it, with the system's separators.
      const std::size_t end = expected.find(": ", at);
      // Skips the six characters of "{dir}/", slash included. With the slash left in, the right
      // side would count as absolute and replace t.dir() on POSIX systems.
      fs::path file = t.dir() / expected.substr(at + 6, end - at - 6);
      expected.replace(at, end - at, file.make_preferred().string());
    }
    EXPECT_EQ(got, expected) << c.what;
  }
}

TEST(LoadFailures, RegionNamesMustStayInsideRegions) {
  // 311 characters with a ".." in the middle, to show that the message quotes a shortened name.
  const std::string long_name = std::string(300, 'n') + "/../0_0.ron";
  // Covers parent steps, absolute paths, backslashes, a drive-like colon, and empty or "."
  // components. "a..0_0.ron" is refused too, although its two dots are not a path component.
  const std::vector<std::string> names = {"../0_0.ron", "/etc/0_0.ron",  "sub\\0_0.ron", "..",           ".",
                                          "",           "c:0_0.ron",     "a..0_0.ron",   "sub//0_0.ron", "./0_0.ron",
                                          "sub/",       "sub/./0_0.ron", "x/../0_0.ron", long_name};
  for (const std::string& name : names) {
    TempWorld t;
    t.write("world.ron", world_file({"0_0.ron", name}));
    // Even the good name listed first is not read: nothing is opened.
    const std::string got = error_of(load_world_without_spawns(t.dir()));
    EXPECT_EQ(got, "world invalid: world.ron: region file name \"" + short_name(name) +
                       "\" must be a plain file name inside regions/")
        << name;
    // The check is also called directly, so the table covers the rule itself as well as its use by
    // the loader.
    EXPECT_FALSE(relative_name_inside(name)) << name;
  }
  EXPECT_LT(short_name(long_name).size(), 130u);
  EXPECT_TRUE(relative_name_inside("0_0.ron"));
  EXPECT_TRUE(relative_name_inside("\xc3\xb6stmark_0_0.ron"));
  // Forward slashes and negative ids are allowed, at more than one folder level.
  EXPECT_TRUE(relative_name_inside("north/3_-1.ron"));
  EXPECT_TRUE(relative_name_inside("a/b/c/0_0.ron"));
}

TEST(LoadRegions, SubFoldersOfRegionsLoadAndSpawnsFollowThem) {
  TempWorld t;
  t.write("world.ron", world_file({"north/0_0.ron"}));
  t.write("regions/north/0_0.ron", field_region());
  // The spawn file sits under the same relative name, in spawns/ instead of regions/.
  t.write("spawns/north/0_0.ron", FIELD_SPAWNS);
  const auto with = load_world_with_spawns(t.dir());
  ASSERT_TRUE(with.has_value()) << error_of(with);
  ASSERT_EQ(with->regions.size(), 1u);
  // Only the spawn file holds a radius, so 30 shows that the file in the sub-folder was found and
  // merged.
  EXPECT_EQ(with->regions[0].spots[0].radius, 30.0f);
  // The name goes into the hash with its folder and a forward slash, as listed.
  EXPECT_EQ(with->fingerprint, fingerprint_of(world_file({"north/0_0.ron"}), {{"north/0_0.ron", field_region()}}));
}

#ifndef _WIN32
// Each plant function puts something in the place of the listed region file. The message must name
// the path inside the world folder, not the target of a link.
TEST(LoadFailures, RegionFilesMayNotLeadOutOfTheirFolder) {
  struct Case {
    const char* what;
    std::function<void(const TempWorld&, const fs::path& outside)> plant;
    std::string listed;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"link to a file outside",
       [](const TempWorld& t, const fs::path& outside) {
         fs::create_symlink(outside / "0_0.ron", t.dir() / "regions" / "0_0.ron");
       },
       "0_0.ron", "resolves to a file outside its folder"},
      {"sub-folder linked outside",
       [](const TempWorld& t, const fs::path& outside) {
         fs::create_directory_symlink(outside, t.dir() / "regions" / "north");
       },
       "north/0_0.ron", "resolves to a file outside its folder"},
      {"link to a device",
       [](const TempWorld& t, const fs::path&) { fs::create_symlink("/dev/zero", t.dir() / "regions" / "0_0.ron"); },
       "0_0.ron", "not a regular file"},
      {"FIFO",
       [](const TempWorld& t, const fs::path&) {
         // Opening a FIFO for reading normally blocks until a writer appears, so the file type has
         // to be checked before a plain open or this test would hang. A failed ASSERT_EQ leaves
         // only the lambda, and the load below still runs.
         ASSERT_EQ(::mkfifo((t.dir() / "regions" / "0_0.ron").c_str(), 0600), 0);
       },
       "0_0.ron", "not a regular file"},
  };
  for (const Case& c : cases) {
    TempWorld outside;
    // The outside file is a valid region, so following the link would load it and give "(loaded)";
    // the refusal can only come from where it lies.
    outside.write("0_0.ron", PLAIN_REGION);
    TempWorld t;
    t.write("world.ron", world_file({c.listed}));
    c.plant(t, outside.dir());
    const std::string got = error_of(load_world_without_spawns(t.dir()));
    EXPECT_EQ(got, "world io: " + (t.dir() / "regions" / c.listed).string() + ": " + c.reason) << c.what;
  }
  // A link that stays inside the folder is followed.
  TempWorld t;
  t.write("world.ron", world_file({"0_0.ron"}));
  t.write("regions/real/0_0.ron", PLAIN_REGION);
  // A relative target is resolved from the folder of the link, so this one leads to
  // regions/real/0_0.ron.
  fs::create_symlink("real/0_0.ron", t.dir() / "regions" / "0_0.ron");
  EXPECT_TRUE(load_world_without_spawns(t.dir()).has_value());
}

TEST(LoadFailures, WorldFileMustBeARegularFileOfBoundedSize) {
  TempWorld fifo;
  // Must not already exist, and must succeed, or the load would report a missing file instead.
  ASSERT_EQ(::mkfifo((fifo.dir() / "world.ron").c_str(), 0600), 0);
  EXPECT_EQ(error_of(load_world_without_spawns(fifo.dir())),
            "world io: " + (fifo.dir() / "world.ron").string() + ": not a regular file");

  // A sparse file just over the limit is refused before a byte is read.
  TempWorld big;
  big.write("world.ron", "");
  fs::resize_file(big.dir() / "world.ron", WORLD_FILE_MAX_BYTES + 1);
  EXPECT_EQ(error_of(load_world_without_spawns(big.dir())),
            "world io: " + (big.dir() / "world.ron").string() + ": file is larger than 256 MiB");
}
#endif

// The 300 entries name one file, so the first takes the id and the other 299 are repeats. With
// "249 more" in the last line, 50 messages are printed before it.
TEST(LoadFailures, ManyProblemsAreCappedAndLongNamesShortened) {
  // One region listed many times: one message per repeat, capped.
  TempWorld t;
  // 158 characters, long enough for short_name to cut it, as the search for the full name below
  // requires.
  const std::string name = std::string(150, 'a') + "/0_0.ron";
  t.write("world.ron", world_file(std::vector<std::string>(300, name)));
  t.write("regions/" + name, PLAIN_REGION);
  const std::string got = error_of(load_world_without_spawns(t.dir()));
  std::vector<std::string> lines;
  std::stringstream in(got);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), MESSAGE_LINES_MAX + 1) << got.substr(0, 400);
  // The three bytes are the UTF-8 form of the ellipsis character.
  EXPECT_EQ(lines.back(), "\xE2\x80\xA6 and 249 more");
  const std::string shown = short_name(name);
  EXPECT_EQ(lines[0], "world invalid: " + shown + ": region id (0, 0) already used by " + shown);
  EXPECT_EQ(got.find(name), std::string::npos);
  // Shortening keeps the end of the name, the part that carries the region id.
  EXPECT_EQ(shown.substr(shown.size() - 8), "/0_0.ron");
}

// Two regions, of which only the first has spots and a spawn file. The same folder is loaded
// without and with spawns, to separate what comes from each kind of file.
TEST(LoadSpawns, MergedByIdAndFingerprinted) {
  TempWorld t;
  const std::string region = field_region();
  t.write("world.ron", world_file({"0_0.ron", "1_0.ron"}));
  t.write("regions/0_0.ron", region);
  std::string plain = PLAIN_REGION;
  // Replaces the 10 characters of "id: (0, 0)", since the id must match the file name 1_0.ron.
  plain.replace(plain.find("id: (0, 0)"), 10, "id: (1, 0)");
  t.write("regions/1_0.ron", plain);
  // Written with CRLF but hashed below as LF text, so line ends are normalised in spawn files too.
  t.write("spawns/0_0.ron", crlf(FIELD_SPAWNS));

  const auto without = load_world_without_spawns(t.dir());
  ASSERT_TRUE(without.has_value()) << error_of(without);
  EXPECT_FALSE(without->spawns_fingerprint.has_value());
  // Without spawns the spots still exist, with zero radius and respawn time and no monsters.
  for (const Spot& s : without->regions[0].spots) {
    EXPECT_TRUE(s.monsters.empty());
    EXPECT_EQ(s.radius, 0.0f);
    EXPECT_EQ(s.respawn_s, 0.0f);
  }

  const auto with = load_world_with_spawns(t.dir());
  ASSERT_TRUE(with.has_value()) << error_of(with);
  EXPECT_EQ(with->fingerprint, without->fingerprint);
  Fnv1a h;
  h.bytes("\x02\x00\x00\x00", 4);
  h.text("0_0.ron");
  h.text(FIELD_SPAWNS);
  h.text("1_0.ron");  // no spawn file: the name alone
  EXPECT_EQ(with->spawns_fingerprint, std::optional<std::uint64_t>(h.h));
  const std::vector<Spot>& spots = with->regions[0].spots;
  ASSERT_EQ(spots.size(), 2u);
  // The order is that of the region file, a then b, although the spawn file lists b first.
  EXPECT_EQ(spots[0].id, "a");
  EXPECT_EQ(spots[0].radius, 30.0f);
  ASSERT_EQ(spots[0].monsters.size(), 2u);
  EXPECT_EQ(spots[0].monsters[1].kind, "kobold");
  // From ("kobold", 4, 2): level 4, two of them.
  EXPECT_EQ(spots[0].monsters[1].level, 4);
  EXPECT_EQ(spots[0].monsters[1].count, 2u);
  EXPECT_EQ(spots[1].id, "b");
  EXPECT_EQ(spots[1].respawn_s, 40.0f);
  // The centre still comes from the region file; merging adds only the spawn fields.
  EXPECT_EQ(spots[1].center, (P2{500.0f, 720.0f}));

  // Without spawns the folder is never looked into, broken files and all.
  t.write("spawns/0_0.ron", "(spots: [");
  EXPECT_TRUE(load_world_without_spawns(t.dir()).has_value());
}

TEST(LoadErrors, TextForms) {
  EXPECT_EQ(world_error_text(WorldError::parse("a\nb")), "world parse: a\nb");
  EXPECT_EQ(world_error_text(WorldError::io("p: r")), "world io: p: r");
  EXPECT_EQ(world_error_text(WorldError::invalid("x")), "world invalid: x");
  // Only a CR directly before an LF is dropped: the one between b and c stays, and the two CRLF
  // pairs at the end become two LFs.
  EXPECT_EQ(normalise_line_endings("a\r\nb\rc\r\n\r\n"), "a\nb\rc\n\n");
}

}  // namespace
}  // namespace tw::world
