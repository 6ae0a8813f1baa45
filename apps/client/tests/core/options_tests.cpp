/*
 * Checks how the client turns its command line, environment variables and small settings files
 * into start-up values. The parsers fall back to a default for text they cannot read, and the
 * folder lookups try several places in a fixed order. The login tests run the longer path, from an
 * argument list through read_client_options into StartupValues. Environment variables belong to
 * the whole process, so they are changed through ScopedEnv, which puts the old value back at the
 * end of its scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "test_support.hpp"
#include "tw/common/utf8_path.hpp"
#include "tw/client/app/startup.hpp"
#include "tw/client/core/audio_settings.hpp"
#include "tw/client/core/options.hpp"

namespace tw::client {
namespace {

using test::ScopedEnv;
using test::TempDir;
using test::write_all;

TEST(OptionLookup, TakesTheArgumentAfterTheFirstExactName) {
  // The list is built to trip a looser search: a value that looks like an option, a repeated name,
  // a name in other letters and the form name=value. The argument after the match is taken as it
  // is, so --world gives --size, and --size gives the second --size and not 9x9.
  const ArgList args{"prog", "--world", "--size", "--size", "9x9", "--WORLD", "w2", "--world=x"};
  EXPECT_EQ(option_value(args, "--world").value_or(""), "--size");
  EXPECT_EQ(option_value(args, "--size").value_or(""), "--size");
  EXPECT_FALSE(option_value(args, "--WORLD=x"));
  EXPECT_FALSE(option_value(ArgList{"prog", "--world"}, "--world"));  // last argument: not given
  EXPECT_FALSE(option_value(args, "--server"));
}

TEST(WindowSize, SplitsAtTheFirstLowerCaseX) {
  struct Case {
    std::optional<std::string> value;
    std::uint32_t w, h;
  };
  // Each side falls back on its own, to 1600 for the width and 900 for the height. So abcx720
  // gives 1600 by 720, and 12x12x is cut into 12 and 12x, which is no number, giving 12 by 900. A
  // leading plus is accepted, a blank or a minus is not. 4294967296 is one more than 32 bits hold
  // and falls back instead of wrapping round to 0.
  const Case cases[] = {
      {"1280x720", 1280, 720},   {"1280X720", 1600, 900}, {"1280", 1600, 900}, {"abcx720", 1600, 720},
      {"+1280x720", 1280, 720},  {"1280x", 1280, 900},    {"x", 1600, 900},    {"4294967295x1", 4294967295u, 1},
      {"4294967296x1", 1600, 1}, {" 12x12", 1600, 12},    {"12x12x", 12, 900}, {std::nullopt, 1600, 900},
      {"+x+", 1600, 900},        {"-5x5", 1600, 5},
  };
  for (const auto& c : cases) {
    auto [w, h] = parse_window_size(c.value);
    EXPECT_EQ(w, c.w) << c.value.value_or("(none)");
    EXPECT_EQ(h, c.h) << c.value.value_or("(none)");
  }
}

TEST(MusicVolume, ClampsAndFallsBack) {
  // The second argument matters only when no value is given: false gives 0.35, true gives silence.
  // An unreadable value gives 0.35 even with true, as loud shows below.
  EXPECT_EQ(parse_music_volume(std::nullopt, false), 0.35f);
  EXPECT_EQ(parse_music_volume(std::nullopt, true), 0.0f);
  EXPECT_EQ(parse_music_volume(std::string("2"), true), 1.0f);
  EXPECT_EQ(parse_music_volume(std::string("-1"), false), 0.0f);
  EXPECT_EQ(parse_music_volume(std::string("+0.5"), false), 0.5f);
  EXPECT_EQ(parse_music_volume(std::string(".25"), false), 0.25f);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(parse_music_volume(std::string("loud"), true), 0.35f);
  // Infinity is refused like a word, not clamped to 1 as the finite 2 is.
  EXPECT_EQ(parse_music_volume(std::string("inf"), false), 0.35f);
  EXPECT_EQ(parse_music_volume(std::string("NaN"), false), 0.35f);
  EXPECT_EQ(parse_music_volume(std::string(" 1"), false), 0.35f);
  const std::string err = ::testing::internal::GetCapturedStderr();
  // The warning quotes the value as it was given. It is searched for in the text because four bad
  // values write to the same captured stream.
  EXPECT_NE(err.find("--music-volume loud: not a number from 0 to 1, using 0.35\n"), std::string::npos) << err;
  EXPECT_NE(err.find("--music-volume inf: not a number from 0 to 1, using 0.35\n"), std::string::npos) << err;
}

TEST(FindOptionDir, OptionThenCurrentFolderThenProgramAncestorsThenDefault) {
  TempDir dir;
  const auto prog = dir / "a/b/bin/tw_client";
  // The program is an empty file: only its place in the tree counts, since the search climbs from
  // bin through b and a.
  write_all(prog, "");
  const auto cwd = dir / "cwd";
  std::filesystem::create_directories(cwd);
  // The candidates below are added from the weakest to the strongest, so each new one has to take
  // over from the one before.
  const ArgList none{"prog"};
  // Nothing anywhere: the bare default, relative.
  EXPECT_EQ(find_option_dir_from(none, "--assets", "assets", "LICENSES.md", cwd, prog),
            std::filesystem::path("assets"));
  // An ancestor of the program's folder.
  write_all(dir / "a/assets/LICENSES.md", "");
  EXPECT_EQ(find_option_dir_from(none, "--assets", "assets", "LICENSES.md", cwd, prog), dir / "a/assets");
  // The program's own folder comes before its ancestors.
  write_all(dir / "a/b/bin/assets/LICENSES.md", "");
  EXPECT_EQ(find_option_dir_from(none, "--assets", "assets", "LICENSES.md", cwd, prog), dir / "a/b/bin/assets");
  // The current folder comes first; a folder without the marker does not count.
  std::filesystem::create_directories(cwd / "assets");
  EXPECT_EQ(find_option_dir_from(none, "--assets", "assets", "LICENSES.md", cwd, prog), dir / "a/b/bin/assets");
  write_all(cwd / "assets/LICENSES.md", "");
  EXPECT_EQ(find_option_dir_from(none, "--assets", "assets", "LICENSES.md", cwd, prog), cwd / "assets");
  // The option wins, unchecked.
  EXPECT_EQ(find_option_dir_from(ArgList{"p", "--assets", "nowhere"}, "--assets", "assets", "LICENSES.md", cwd, prog),
            std::filesystem::path("nowhere"));
  // The option as the last argument is ignored and the search runs.
  EXPECT_EQ(find_option_dir_from(ArgList{"p", "--assets"}, "--assets", "assets", "LICENSES.md", cwd, prog),
            cwd / "assets");
}

#ifdef _WIN32
TEST(ConfigDir, OwnVariableThenRoamingApplicationData) {
  ScopedEnv own("TW_CONFIG_DIR", "rel/config");
  ScopedEnv appdata("APPDATA", "C:\\Users\\Zoë\\AppData\\Roaming");
  EXPECT_EQ(config_dir(), std::filesystem::path("rel/config"));
  {
    // An empty value counts as unset. The inner objects are destroyed before the outer ones, so
    // each restore puts back what the enclosing scope had set.
    ScopedEnv empty("TW_CONFIG_DIR", "");
    // On Windows a plain narrow string would be read in the system's code page and garble the ë,
    // so the expected path is built from UTF-8 explicitly.
    EXPECT_EQ(config_dir(), tw::path_from_utf8("C:\\Users\\Zoë\\AppData\\Roaming\\Tarnwick"));
    ScopedEnv no_appdata("APPDATA", nullptr);
    EXPECT_FALSE(config_dir());
  }
}
#else
TEST(ConfigDir, OwnVariableThenXdgThenHome) {
  // The program's own variable is used exactly as given, relative or not. The two fallbacks get a
  // Tarnwick folder added.
  ScopedEnv own("TW_CONFIG_DIR", "rel/config");
  ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg");
  ScopedEnv home("HOME", "/home/u");
  EXPECT_EQ(config_dir(), std::filesystem::path("rel/config"));
  {
    ScopedEnv empty("TW_CONFIG_DIR", "");
    EXPECT_EQ(config_dir(), std::filesystem::path("/xdg/Tarnwick"));
    // A relative XDG_CONFIG_HOME is passed over and the search goes on to HOME, although a
    // relative TW_CONFIG_DIR is accepted.
    ScopedEnv relative("XDG_CONFIG_HOME", "relative");
    EXPECT_EQ(config_dir(), std::filesystem::path("/home/u/.config/Tarnwick"));
    ScopedEnv no_home("HOME", nullptr);
    EXPECT_FALSE(config_dir());
  }
}
#endif

TEST(AudioSettings, ReadsVolumeAndMuteLineByLine) {
  struct Case {
    std::string text;
    float volume;
    bool muted;
  };
  // A volume of 0.8 in a row means that the line was ignored, because that is the default. Finite
  // numbers are clamped (7 to 1, -3 to 0), while inf and NaN leave the default. A line is split at
  // its first equals sign, so 0.1=2 is one value and not a number. The word no is not skipped: it
  // turns an earlier mute off.
  const Case cases[] = {
      {"sfx_volume=0.5\nsfx_muted=true\n", 0.5f, true},
      {"sfx_volume = 0.5\n", 0.8f, false},            // blank before "=": another key
      {"sfx_volume=  0.25  \r\n", 0.25f, false},      // blanks around the number trimmed
      {"sfx_muted=True\n", 0.8f, false},              // only the exact word true
      {"sfx_muted=true\nsfx_muted=no", 0.8f, false},  // a later line overrides
      {"sfx_volume=inf\n", 0.8f, false},
      {"sfx_volume=NaN\n", 0.8f, false},
      {"sfx_volume=7\n", 1.0f, false},
      {"sfx_volume=-3\n", 0.0f, false},
      {"garbage\nsfx_volume=0.1=2\n", 0.8f, false},
      {"SFX_VOLUME=0.1\n", 0.8f, false},
  };
  for (const auto& c : cases) {
    // Each row needs fresh settings, because a text changes only the values it names and the rest
    // would carry over.
    AudioSettings s;
    apply_audio_text(s, c.text);
    EXPECT_EQ(s.sfx_volume, c.volume) << c.text;
    EXPECT_EQ(s.sfx_muted, c.muted) << c.text;
  }
}

TEST(AudioSettings, KeepsThePathEvenWithoutTheFile) {
  TempDir dir;
  EXPECT_FALSE(load_audio_settings(std::nullopt).path);
  auto s = load_audio_settings(dir.path());
  EXPECT_EQ(s.path, dir / "audio.txt");
  EXPECT_EQ(s.sfx_volume, 0.8f);
  write_all(dir / "audio.txt", "sfx_volume=0.3\nsfx_muted=true\n");
  s = load_audio_settings(dir.path());
  EXPECT_EQ(s.sfx_volume, 0.3f);
  EXPECT_TRUE(s.sfx_muted);
}

TEST(LoginValues, PasswordOnlyFromTheEnvironment) {
  const ArgList args{"p", "--account", "ann", "--scenario", "ui", "--character", "Hero"};
  {
    // The variable is set even for the empty case, so that a password in the environment of
    // whoever runs the tests cannot change the result.
    ScopedEnv pw("TW_PASSWORD", "");
    StartupValues v;
    read_login_and_scenario_values(read_client_options(args), v);
    EXPECT_FALSE(v.password);
    EXPECT_FALSE(v.auto_login);  // empty password: no auto-login even with --account
    EXPECT_EQ(v.account, "ann");
    EXPECT_TRUE(v.scenario_ui);
    // Without --music-volume the ui scenario starts silent instead of at 0.35.
    EXPECT_EQ(v.music_volume, 0.0f);
    EXPECT_EQ(v.character.value_or(""), "Hero");
    EXPECT_EQ(v.shots, std::filesystem::path("target/shots"));
    EXPECT_EQ(v.server, "127.0.0.1:4000");
  }
  {
    // Only the password differs from the block above, so it is what tips auto_login once an
    // account is given.
    ScopedEnv pw("TW_PASSWORD", "pw");
    StartupValues v;
    read_login_and_scenario_values(read_client_options(args), v);
    EXPECT_TRUE(v.auto_login);
  }
  // This only detects the option. --password= counts even with nothing after the sign, while a
  // bare --password at the end has no value and does not count.
  EXPECT_TRUE(password_on_command_line({"p", "--password", "x"}));
  EXPECT_TRUE(password_on_command_line({"p", "--password="}));
  EXPECT_FALSE(password_on_command_line({"p", "--password"}));
  EXPECT_FALSE(password_on_command_line({"p", "--passwords", "x"}));
}

// The probe switch is read once with the options: only "1" turns it on.
TEST(LoginValues, TheInputProbeOnlyForOne) {
  const ArgList args{"p"};
  // The first pair spells out its type so that the others can be plain braces. A null value
  // removes the variable.
  for (const auto& [value, on] : {std::pair<const char*, bool>{"1", true}, {"true", false}, {"", false},
                                  {nullptr, false}}) {
    ScopedEnv probe("TW_INPUT_PROBE", value);
    StartupValues v;
    read_login_and_scenario_values(read_client_options(args), v);
    // Streaming a null char pointer is undefined, so the unset case prints a word of its own.
    EXPECT_EQ(v.input_probe, on) << (value ? value : "unset");
  }
}

}  // namespace
}  // namespace tw::client
