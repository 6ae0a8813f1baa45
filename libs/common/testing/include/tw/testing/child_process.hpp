#pragma once
// The tests' one way to start a program: with its arguments, exactly the
// environment given (plus the few variables a program needs to start at all),
// a working folder, and its standard output and error in files; waited for
// with a time limit and killed when the object goes. The same on POSIX
// systems (fork and exec) and on Windows (CreateProcessW, UTF-16 throughout).
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tw::testing {

// How a child ended.
struct ExitStatus {
  bool exited = false;  // false: ended by a signal (POSIX only)
  int code = -1;        // the exit code, or the signal number
  bool ended_with(int expected) const { return exited && code == expected; }
};

// `env` with, for each name of `keep` that `env` lacks, this process's value;
// on Windows also the system folders and the temporary folder, without which
// no program starts there.
std::map<std::string, std::string> child_environment(std::map<std::string, std::string> env,
                                                     std::initializer_list<const char*> keep);

class ChildProcess {
 public:
  // Starts `program`; `env` is the child's whole environment (see
  // child_environment). Standard input reads nothing. When the start fails
  // the child counts as ended with code 127.
  ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::map<std::string, std::string>& env, const std::filesystem::path& cwd,
               const std::filesystem::path& out_file, const std::filesystem::path& err_file);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // The operating system's process id (0 when the start failed).
  int pid() const { return pid_; }
  // How the child ended, once it has within `limit`; none while it runs.
  std::optional<ExitStatus> wait_for(std::chrono::milliseconds limit);
  ExitStatus wait();
  // Ends the child at once (when it still runs) and waits for it.
  void kill_now();

 private:
  int pid_ = 0;
  void* process_ = nullptr;  // the process handle on Windows
  std::optional<ExitStatus> status_;
};

// Runs a program to its end.
ExitStatus run_to_end(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env, const std::filesystem::path& cwd,
                      const std::filesystem::path& out_file, const std::filesystem::path& err_file);

// The running test program's own file.
std::filesystem::path self_program();

// The running test program's process id.
int this_process_id();

}  // namespace tw::testing
