// The real launcher program where there is no display: its messages go to
// standard error and it ends with the flow's exit code.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(LauncherProgram, WithoutDisplayReportsAMissingClientOnStandardError) {
  fs::path folder =
      fs::temp_directory_path() /
      ("tw-launcher-program-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::create_directories(folder);
  folder = fs::canonical(folder);
  // The launcher finds the client beside its own file, so it runs from a copy.
  fs::copy_file(TW_LAUNCHER_EXE, folder / "launcher");
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" + (folder / "launcher").string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[512];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(output, "Tarnwick \u2014 playtest launcher\nThe game (tw_client) was not found next to the launcher:\n" +
                        (folder / "tw_client").string() +
                        "\n\nExtract the whole zip into one folder and start the launcher from there.\n");
  std::error_code ec;
  fs::remove_all(folder, ec);
}

}  // namespace
