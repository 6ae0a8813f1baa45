/*
 * Exercises the file helpers on real files in a temporary folder, using POSIX calls for the
 * special cases. Reads, tail reads, whole writes and appending opens are tried on plain files,
 * links, FIFOs, folders and files with several names. Refusals come back as empty results, some
 * with a checked error text, and the tests then confirm that the data behind a refused or diverted
 * path is unchanged.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "test_support.hpp"
#include "tw/client/core/file_access.hpp"

namespace tw::client {
namespace {

using test::read_all;
using test::TempDir;
using test::write_all;

TEST(FileAccess, SymbolicLinksAreNotFollowed) {
  TempDir dir;
  write_all(dir / "target.txt", "keep");
  std::filesystem::create_symlink(dir / "target.txt", dir / "link.txt");
  EXPECT_FALSE(read_file_bytes(dir / "link.txt"));
  EXPECT_FALSE(write_file_bytes(dir / "link.txt", "overwritten"));
  EXPECT_FALSE(AppendFile::open(dir / "link.txt", false));
  EXPECT_FALSE(AppendFile::open(dir / "link.txt", true));
  EXPECT_EQ(read_all(dir / "target.txt"), "keep");
}

TEST(FileAccess, ReadsTailsWritesAndAppends) {
  TempDir dir;
  ASSERT_TRUE(write_file_bytes(dir / "f", "0123456789"));
  EXPECT_EQ(*read_file_tail(dir / "f", 4), "6789");
  // Asking for more than the ten bytes there are gives the whole file, not an error.
  EXPECT_EQ(*read_file_tail(dir / "f", 100), "0123456789");
  auto a = AppendFile::open(dir / "f", false);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->length().value_or(0), 10u);
  EXPECT_TRUE(a->write("ab"));
  EXPECT_EQ(read_all(dir / "f"), "0123456789ab");
  // Opening with true empties the file at once, before any write. The handle is a temporary and is
  // gone by the next line.
  ASSERT_TRUE(AppendFile::open(dir / "f", true));
  EXPECT_EQ(read_all(dir / "f"), "");
  auto missing = read_file_bytes(dir / "none");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory");
}

// If one of these calls did block, the test would hang here instead of failing, so a stuck run
// points at the way the file is opened.
TEST(FileAccess, OnlyRegularFilesAreUsedAndNothingBlocks) {
  TempDir dir;
  // A FIFO with no writer (reading) and no reader (writing) would block a
  // plain open for ever.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  auto read = read_file_bytes(dir / "fifo");
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), "not a regular file");
  auto tail = read_file_tail(dir / "fifo", 10);
  EXPECT_FALSE(tail);
  auto written = write_file_bytes(dir / "fifo", "x");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "not a regular file");
  EXPECT_FALSE(AppendFile::open(dir / "fifo", false));
  // A folder is no file either.
  std::filesystem::create_directory(dir / "folder");
  EXPECT_FALSE(read_file_bytes(dir / "folder"));
  EXPECT_FALSE(AppendFile::open(dir / "folder", false));
}

TEST(FileAccess, AFileWithSeveralNamesIsMovedAsideNotWritten) {
  TempDir dir;
  write_all(dir / "elsewhere.txt", "precious");
  std::filesystem::create_hard_link(dir / "elsewhere.txt", dir / "settings.ron");
  ASSERT_TRUE(write_file_bytes(dir / "settings.ron", "new"));
  // Writing in place would have changed this file too, as both names led to the same data. Instead
  // the old name was renamed to ".linked" and a new file took its place, which is why the link
  // count below is 1.
  EXPECT_EQ(read_all(dir / "elsewhere.txt"), "precious");
  EXPECT_EQ(read_all(dir / "settings.ron"), "new");
  EXPECT_EQ(read_all(dir / "settings.ron.linked"), "precious");
  EXPECT_EQ(std::filesystem::hard_link_count(dir / "settings.ron"), 1u);

  std::filesystem::create_hard_link(dir / "elsewhere.txt", dir / "game.log");
  // The first pass finds a linked file, moves it aside and starts a new one. The second finds that
  // new file with a single name and empties it, so one "line" is left, not two.
  for (bool truncate : {false, true}) {
    auto log = AppendFile::open(dir / "game.log", truncate);
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->write("line\n"));
  }
  EXPECT_EQ(read_all(dir / "elsewhere.txt"), "precious");
  EXPECT_EQ(read_all(dir / "game.log"), "line\n");  // the second open started it anew
}

TEST(FileAccess, ReadingStopsAtTheCap) {
  TempDir dir;
  write_all(dir / "huge", "");
  // One byte past the cap is enough for a refusal, and growing the file this way avoids writing 64
  // MiB.
  std::filesystem::resize_file(dir / "huge", READ_FILE_MAX_BYTES + 1);  // sparse
  auto r = read_file_bytes(dir / "huge");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "the file is larger than 64 MiB");
  // Its tail is still there to be read.
  auto tail = read_file_tail(dir / "huge", 3);
  ASSERT_TRUE(tail);
  EXPECT_EQ(*tail, std::string(3, '\0'));
}

TEST(FileAccess, OwnFoldersArePrivateRealFolders) {
  TempDir dir;
  ASSERT_TRUE(make_own_folder(dir / "mine"));
  // lstat looks at the entry itself, so a link here would not pass for the folder it leads to.
  struct stat st {};
  ASSERT_EQ(::lstat((dir / "mine").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(make_own_folder(dir / "mine"));  // again: still fine
  std::filesystem::create_directory_symlink(dir / "mine", dir / "link");
  EXPECT_FALSE(make_own_folder(dir / "link"));
  EXPECT_FALSE(own_real_folder(dir / "link"));
  write_all(dir / "file", "x");
  EXPECT_FALSE(make_own_folder(dir / "file"));
  // Run as root, "/" would be the caller's own folder and the check would not hold.
  if (::geteuid() != 0) {
    EXPECT_FALSE(own_real_folder("/"));  // root's, not ours
  }
}

}  // namespace
}  // namespace tw::client
