#pragma once
// Shared helpers of the client tests: fresh temporary folders, whole-file
// reads and writes, environment variables, and running the client program
// as a child process.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tw/testing/child_process.hpp"
#include "tw/testing/env.hpp"
#include "tw/testing/temp_dir.hpp"

namespace tw::client::test {

// The project's one temporary folder and file helpers.
using tw::testing::read_all;
using tw::testing::TempDir;
using tw::testing::write_all;

inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The text of a console stream with Windows' CR LF line ends as LF (the C
// runtime's text mode adds the CR there); unchanged elsewhere.
inline std::string without_carriage_returns(std::string text) {
#ifdef _WIN32
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
#else
  return text;
#endif
}

// The program's path as the started program sees it (its first argument):
// the child helper starts a Windows program by its absolute path.
inline std::string program_as_started(const std::string& program) {
#ifdef _WIN32
  return std::filesystem::absolute(program).string();
#else
  return program;
#endif
}

// `text` with every character that a regular expression reads specially
// escaped (paths hold backslashes and dots).
inline std::string regex_literal(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

struct ProcessResult {
  bool exited = false;  // false: ended by a signal
  int code = -1;        // exit code, or the signal number
  std::string out;
  std::string err;
};

// Runs `program` with `args` in `cwd`, with exactly the environment `env`
// (plus PATH and HOME of this process), and waits for it.
inline ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                                 const std::map<std::string, std::string>& env, const std::filesystem::path& cwd) {
  const std::filesystem::path out_file = cwd / ".stdout";
  const std::filesystem::path err_file = cwd / ".stderr";
  const tw::testing::ExitStatus status = tw::testing::run_to_end(
      program, args, tw::testing::child_environment(env, {"PATH", "HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS"}), cwd,
      out_file, err_file);
  ProcessResult r;
  r.exited = status.exited;
  r.code = status.code;
  r.out = without_carriage_returns(read_all(out_file));
  r.err = without_carriage_returns(read_all(err_file));
  std::filesystem::remove(out_file);
  std::filesystem::remove(err_file);
  return r;
}

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      tw::testing::set_env(name, value);
    } else {
      tw::testing::unset_env(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      tw::testing::set_env(name_.c_str(), old_->c_str());
    } else {
      tw::testing::unset_env(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace tw::client::test
