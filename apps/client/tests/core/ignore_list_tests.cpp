/*
 * Pins down how player names are normalized and how the ignore list is loaded, changed, saved and
 * handed over. Loading fixes the path that later saves go to, even when there is no file yet.
 * ignore_add and ignore_remove change the names in memory and write them through that path, and
 * lookups go by the trimmed, lower-cased form that name_key gives. import_old_ignore_list takes
 * the path away again, after which the list lives on in memory only. The tests that touch the disk
 * each use a temporary folder of their own, so no file passes from one to the next.
 */
#include <gtest/gtest.h>

#include "test_support.hpp"
#include "tw/client/core/ignore_list.hpp"
#include "tw/client/core/name_key.hpp"

namespace tw::client {
namespace {

using test::read_all;
using test::TempDir;
using test::write_all;

TEST(NameKey, TrimsAndLowerCasesWithFullUnicodeRules) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"  Alice\r", "alice"},
      {"\u3000BOB\u00a0", "bob"},
      {"\u00c9mile", "\u00e9mile"},
      {"\u0130x", "i\u0307x"},                       // capital I with dot: two characters
      {"\u039f\u0394\u03a3", "\u03bf\u03b4\u03c2"},  // a final capital sigma takes the final form
      {"\u03a3\u039f", "\u03c3\u03bf"},              // not at the end of a word
      // The final-sigma rule goes by cased letters and skips case-ignorable marks.
      {"\u03b1\u0301\u03a3", "\u03b1\u0301\u03c2"},  // a combining accent between
      {"\u4e2d\u4e2d\u03a3", "\u4e2d\u4e2d\u03c3"},  // a letter without case before it
      {"", ""},
      {"   ", ""},
  };
  // The rows share this one assertion, so the input is streamed to tell which of them failed.
  for (const auto& c : cases) EXPECT_EQ(name_key(c.in), c.out) << c.in;
}

TEST(IgnoreList, LoadsTrimmedLowerCasedValidNames) {
  TempDir dir;
  // Names that are not valid are dropped (x and Bad Name), the second bob merges in the set, and
  // the last name counts although no line feed ends it.
  write_all(dir / "ignore.txt", "  Alice\r\nbob\nx\n\nbob\nBad Name\n\u00c9mile");
  auto list = load_ignore_list(dir.path());
  EXPECT_EQ(list.path, dir / "ignore.txt");
  EXPECT_EQ(list.names, (std::set<std::string>{"alice", "bob", "\u00e9mile"}));
}

TEST(IgnoreList, AnUnreadableOrNonUtf8FileGivesAnEmptyListWithItsPath) {
  TempDir dir;
  auto missing = load_ignore_list(dir.path());
  EXPECT_TRUE(missing.names.empty());
  EXPECT_EQ(missing.path, dir / "ignore.txt");
  // The bytes ff and fe cannot occur in UTF-8. They cost the whole file and not just their own
  // line: the good name alice is lost too.
  write_all(dir / "ignore.txt", "alice\n\xff\xfe\n");
  EXPECT_TRUE(load_ignore_list(dir.path()).names.empty());
}

TEST(IgnoreList, AddRemoveAndContainsSaveOnlyOnChange) {
  TempDir dir;
  // The folder sub does not exist yet, so the first successful add has to create it along with the
  // file.
  const auto file = dir / "sub/ignore.txt";
  auto list = load_ignore_list(dir / "sub");
  // False means that the name was refused as invalid. A name already present gives true, as ALICE
  // shows below.
  EXPECT_FALSE(ignore_add(list, "Al"));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(ignore_add(list, "  Bob "));
  EXPECT_TRUE(ignore_add(list, "alice"));
  EXPECT_TRUE(ignore_add(list, "ALICE"));  // already there: still true
  EXPECT_EQ(read_all(file), "alice\nbob\n");
  EXPECT_TRUE(ignore_contains(list, "BOB"));
  EXPECT_FALSE(ignore_contains(list, "carol"));
  // The file is changed behind the list's back, so any save would wipe out the marker. Removing
  // Alice then writes the names held in memory and does not read the file again.
  write_all(file, "marker");
  EXPECT_FALSE(ignore_remove(list, "carol"));
  EXPECT_EQ(read_all(file), "marker");  // not rewritten
  EXPECT_TRUE(ignore_remove(list, " Alice"));
  EXPECT_EQ(read_all(file), "bob\n");
  EXPECT_TRUE(ignore_remove(list, "bob"));
  EXPECT_EQ(read_all(file), "");
}

TEST(IgnoreList, WithoutAConfigurationFolderEverythingStaysInMemory) {
  auto list = load_ignore_list(std::nullopt);
  EXPECT_FALSE(list.path);
  EXPECT_TRUE(ignore_add(list, "alice"));
  EXPECT_TRUE(ignore_contains(list, "Alice"));
  // The import hinges on the path: alice is in the list, but without a file there is nothing to
  // hand over.
  EXPECT_EQ(import_old_ignore_list(list), std::nullopt);
}

TEST(IgnoreList, ImportHandsTheNamesOverOnceAndMovesTheFile) {
  TempDir dir;
  write_all(dir / "ignore.txt", "zed\nalice\n");
  auto list = load_ignore_list(dir.path());
  auto names = import_old_ignore_list(list);
  ASSERT_TRUE(names);
  // The names come in the order of the set, while the moved file keeps its text as it was.
  EXPECT_EQ(*names, (std::vector<std::string>{"alice", "zed"}));
  EXPECT_FALSE(list.path);
  EXPECT_FALSE(std::filesystem::exists(dir / "ignore.txt"));
  EXPECT_EQ(read_all(dir / "ignore.txt.imported"), "zed\nalice\n");
  EXPECT_FALSE(import_old_ignore_list(list));
  // Later changes are no longer written.
  EXPECT_TRUE(ignore_add(list, "carol"));
  EXPECT_FALSE(std::filesystem::exists(dir / "ignore.txt"));
}

TEST(IgnoreList, AnEmptyListImportsNothingButStillMovesTheFile) {
  TempDir dir;
  // x is not a valid name, so the file has text but the list is empty. The import then gives no
  // value at all instead of an empty vector.
  write_all(dir / "ignore.txt", "x\n");
  auto list = load_ignore_list(dir.path());
  EXPECT_FALSE(import_old_ignore_list(list));
  EXPECT_TRUE(std::filesystem::exists(dir / "ignore.txt.imported"));
}

TEST(IgnoreList, TheServersListIsHeldAsSent) {
  TempDir dir;
  auto list = load_ignore_list(dir.path());
  // Names set this way skip trimming, lower-casing and the validity check, so x stays in. Nothing
  // is saved either, although the list has a path.
  set_ignore_names(list, {"Zed", "bob", "bob", "x"});
  EXPECT_EQ(list.names, (std::set<std::string>{"Zed", "bob", "x"}));
  EXPECT_FALSE(ignore_contains(list, "Zed"));  // stored with capitals: never matches
  EXPECT_TRUE(ignore_contains(list, "BOB"));
  EXPECT_FALSE(std::filesystem::exists(dir / "ignore.txt"));
}

}  // namespace
}  // namespace tw::client
