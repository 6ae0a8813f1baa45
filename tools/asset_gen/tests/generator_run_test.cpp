/*
 * Runs the generator executable as a child process and judges it from outside, by its exit code,
 * its printed output and the bytes it leaves on disk. Each test takes a fresh path from `scratch`,
 * starts the tool through `run_generator` and, where files matter, reduces a folder with `digests`
 * to a map that can be compared as a plain value.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "test_paths.hpp"

namespace tw::asset_gen::test {
namespace {

namespace fs = std::filesystem;

std::uint64_t file_digest(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::uint64_t h = 0xcbf29ce484222325ull;
  char c;
  while (in.get(c)) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  return h;
}

std::map<std::string, std::uint64_t> digests(const fs::path& root) {
  std::map<std::string, std::uint64_t> out;
  // Keys are relative to `root` with forward slashes, so trees under different roots compare equal
  // when their contents do.
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out[fs::relative(e.path(), root).generic_string()] = file_digest(e.path());
  return out;
}

struct GenResult {
  int code;
  std::string output;
};

GenResult run_generator(const std::string& args) {
  // Joins stderr to stdout, so the tests can search error text and usage in one string.
  std::string cmd = std::string(TW_ASSET_GEN_EXE) + " " + args + " 2>&1";
  GenResult r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p) != nullptr) r.output += buf;
  int status = pclose(p);
  // A child ended by a signal has no exit status and gives -1, which no test expects, so a crash
  // cannot pass for a reported error.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

fs::path scratch(const char* name) {
  // The process id keeps test runs going on at the same time out of each other's folders.
  fs::path p = fs::temp_directory_path() / (std::string("tw_asset_gen_") + name + "_" + std::to_string(getpid()));
  fs::remove_all(p);
  return p;
}

TEST(GeneratorRun, TwoRunsWithOneSeedGiveTheSameBytes) {
  fs::path a = scratch("a"), b = scratch("b");
  std::string font = std::string(" --font ") + TW_ASSET_FONT;
  GenResult ra = run_generator("--out " + a.string() + " --seed 31291" + font);
  GenResult rb = run_generator("--out " + b.string() + " --seed 31291" + font);
  ASSERT_EQ(ra.code, 0) << ra.output;
  ASSERT_EQ(rb.code, 0) << rb.output;
  auto da = digests(a), db = digests(b);
  // Without a lower bound, two empty folders would also compare equal.
  EXPECT_GT(da.size(), 300u);
  EXPECT_EQ(da, db);
  fs::remove_all(a);
  fs::remove_all(b);
}

TEST(GeneratorRun, AnotherSeedChangesTheNoiseButNotTheFileList) {
  fs::path a = scratch("seed");
  GenResult r = run_generator("--out " + a.string() + " --seed 7");
  ASSERT_EQ(r.code, 0) << r.output;
  auto da = digests(a), built = digests(TW_ASSETS_DIR);
  // Equal sizes, with each new path found in the built folder, mean that the two file lists are
  // the same.
  ASSERT_EQ(da.size(), built.size());
  for (const auto& [path, d] : da) EXPECT_TRUE(built.count(path)) << path;
  EXPECT_NE(da["fernhold/terrain/grass.png"], built["fernhold/terrain/grass.png"]);
  fs::remove_all(a);
}

TEST(GeneratorRun, BadArgumentsAndAnUnwritableFolderAreReportedNotCrashed) {
  GenResult usage = run_generator("--seed");
  EXPECT_EQ(usage.code, 2);
  EXPECT_NE(usage.output.find("usage"), std::string::npos);
  GenResult seed = run_generator("--out /tmp/x --seed twelve");
  EXPECT_EQ(seed.code, 2);
  EXPECT_NE(seed.output.find("--seed twelve: not a number"), std::string::npos);
  // A plain file where the folder should be.
  fs::path blocker = scratch("blocker");
  std::ofstream(blocker) << "x";
  GenResult r = run_generator("--out " + blocker.string());
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find(blocker.string()), std::string::npos) << r.output;
  fs::remove_all(blocker);
}

}  // namespace
}  // namespace tw::asset_gen::test
