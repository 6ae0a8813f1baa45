#include <gtest/gtest.h>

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
  EXPECT_EQ(*read_file_tail(dir / "f", 100), "0123456789");
  auto a = AppendFile::open(dir / "f", false);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->length().value_or(0), 10u);
  EXPECT_TRUE(a->write("ab"));
  EXPECT_EQ(read_all(dir / "f"), "0123456789ab");
  ASSERT_TRUE(AppendFile::open(dir / "f", true));
  EXPECT_EQ(read_all(dir / "f"), "");
  auto missing = read_file_bytes(dir / "none");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory");
}

}  // namespace
}  // namespace tw::client
