/*
 * Starts a child process and records how it ended, once with Win32 calls and once with fork and
 * execve; wait() and run_to_end() at the bottom serve both builds. The constructor leaves either a
 * child to wait for or, when no process could be created, status_ already set to code 127. From
 * then on status_ is the one record of the end: wait_for() and kill_now() fill it and return early
 * once it is set. On POSIX that order is vital, because a child can be reaped only once and its id
 * may then be given to another process.
 */
#include "tw/testing/child_process.hpp"

#include <cstdlib>
#include <thread>

#include "tw/common/command_line.hpp"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tw::testing {

namespace {

#ifdef _WIN32
std::wstring wide(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}

std::string narrow(const std::wstring& utf16) {
  const std::u8string text = std::filesystem::path(utf16).u8string();
  return std::string(text.begin(), text.end());
}

std::optional<std::string> own_value(const char* name) {
  const wchar_t* v = ::_wgetenv(wide(name).c_str());
  if (v == nullptr) return std::nullopt;
  return narrow(v);
}

// The TRUE makes the handle inheritable, without which the child could not use it as a standard
// stream. Failure gives INVALID_HANDLE_VALUE, not null.
HANDLE inheritable_file(const std::filesystem::path& path, bool write) {
  SECURITY_ATTRIBUTES sa{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return ::CreateFileW(path.wstring().c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &sa,
                       write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}
#else
std::optional<std::string> own_value(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr) return std::nullopt;
  return std::string(v);
}

// Decodes what waitpid() stored: exit code 3 gives {true, 3}, death by SIGKILL gives {false, 9}.
// Each value macro is valid only after its matching test.
ExitStatus status_of(int raw) {
  if (WIFEXITED(raw)) return ExitStatus{true, WEXITSTATUS(raw)};
  if (WIFSIGNALED(raw)) return ExitStatus{false, WTERMSIG(raw)};
  return ExitStatus{};
}
#endif

}  // namespace

std::map<std::string, std::string> child_environment(std::map<std::string, std::string> env,
                                                     std::initializer_list<const char*> keep) {
  for (const char* name : keep) {
    if (env.count(name) != 0) continue;
    // A variable this process lacks stays absent; it is not passed on as an empty one.
    if (auto v = own_value(name)) env[name] = *v;
  }
#ifdef _WIN32
  for (const char* name : {"SYSTEMROOT", "SYSTEMDRIVE", "WINDIR", "TEMP", "TMP", "PATH"}) {
    if (env.count(name) != 0) continue;
    if (auto v = own_value(name)) env[name] = *v;
  }
#endif
  return env;
}

#ifdef _WIN32

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env, const std::filesystem::path& cwd,
                           const std::filesystem::path& out_file, const std::filesystem::path& err_file) {
  const std::filesystem::path exe = std::filesystem::absolute(program);
  // CreateProcessW takes one command string that the child splits again, so each argument is
  // quoted where needed. The program comes first, as the child's argv[0].
  std::wstring command;
  tw::append_command_argument(command, exe.wstring());
  for (const std::string& a : args) tw::append_command_argument(command, wide(a));
  // Each NAME=value text ends with a zero character and one more zero ends the block, so the child
  // finds the end without a length.
  std::wstring block;
  for (const auto& [k, v] : env) {
    block += wide(k) + L"=" + wide(v);
    block.push_back(L'\0');
  }
  block.push_back(L'\0');
  HANDLE in = inheritable_file("NUL", false);
  HANDLE out = inheritable_file(out_file, true);
  HANDLE err = inheritable_file(err_file, true);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in;
  si.hStdOutput = out;
  si.hStdError = err;
  PROCESS_INFORMATION pi{};
  const BOOL started =
      ::CreateProcessW(exe.wstring().c_str(), command.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, block.data(), cwd.wstring().c_str(), &si, &pi);
  // The child has its own inherited copies, so these are closed whether or not the start
  // succeeded.
  for (HANDLE h : {in, out, err}) {
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  }
  if (!started) {
    status_ = ExitStatus{true, 127};
    return;
  }
  ::CloseHandle(pi.hThread);
  // Kept open until the destructor, since waiting, killing and reading the exit code all go
  // through this handle.
  process_ = pi.hProcess;
  pid_ = static_cast<int>(pi.dwProcessId);
}

ChildProcess::~ChildProcess() {
  // Must come before the close, because it terminates and waits through the handle.
  kill_now();
  if (process_ != nullptr) ::CloseHandle(static_cast<HANDLE>(process_));
}

std::optional<ExitStatus> ChildProcess::wait_for(std::chrono::milliseconds limit) {
  if (status_) return status_;
  // A negative limit becomes a single poll; -1 cast to DWORD would be INFINITE.
  const auto ms = limit.count() < 0 ? 0 : limit.count();
  if (::WaitForSingleObject(static_cast<HANDLE>(process_), static_cast<DWORD>(ms)) != WAIT_OBJECT_0)
    return std::nullopt;
  // Read only after the wait succeeded: a running process reports 259 (STILL_ACTIVE), which would
  // pass for an exit code.
  DWORD code = 0;
  if (!::GetExitCodeProcess(static_cast<HANDLE>(process_), &code)) code = 1;
  status_ = ExitStatus{true, static_cast<int>(code)};
  return status_;
}

void ChildProcess::kill_now() {
  if (status_ || process_ == nullptr) return;
  ::TerminateProcess(static_cast<HANDLE>(process_), 1);
  (void)wait_for(std::chrono::milliseconds(INFINITE - 1));
}

std::filesystem::path self_program() {
  std::wstring buffer(32768, L'\0');
  const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  buffer.resize(n);
  return std::filesystem::path(buffer);
}

int this_process_id() { return static_cast<int>(::GetCurrentProcessId()); }

#else

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env, const std::filesystem::path& cwd,
                           const std::filesystem::path& out_file, const std::filesystem::path& err_file) {
  // All arrays are built before fork(), because the child of a process with several threads may
  // not allocate before exec. argv and envp point into these strings, so the text vectors must not
  // change once the pointers are taken.
  std::vector<std::string> env_texts;
  for (const auto& [k, v] : env) env_texts.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& e : env_texts) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_texts{program.string()};
  argv_texts.insert(argv_texts.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_texts) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The child leaves through _exit, so it neither runs the parent's exit handlers nor flushes
    // copied output buffers a second time.
    if (::chdir(cwd.c_str()) != 0) ::_exit(127);
    const int in = ::open("/dev/null", O_RDONLY);
    const int o = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(o, 1);
    ::dup2(e, 2);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  if (pid < 0) {
    status_ = ExitStatus{true, 127};
    return;
  }
  pid_ = pid;
}

ChildProcess::~ChildProcess() { kill_now(); }

std::optional<ExitStatus> ChildProcess::wait_for(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (status_) return status_;
    int raw = 0;
    // WNOHANG returns 0 at once while the child runs. The one call that returns its id also reaps
    // it, so the result has to be kept.
    if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
      status_ = status_of(raw);
      return status_;
    }
    // Tested after the poll, so a limit of zero still looks once.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void ChildProcess::kill_now() {
  // The pid_ test matters: kill() with 0 would signal this process's whole group.
  if (status_ || pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  // The child may have exited just before the signal; then its real exit code is recorded, not
  // SIGKILL.
  int raw = 0;
  ::waitpid(pid_, &raw, 0);
  status_ = status_of(raw);
}

std::filesystem::path self_program() { return std::filesystem::read_symlink("/proc/self/exe"); }

int this_process_id() { return static_cast<int>(::getpid()); }

#endif

ExitStatus ChildProcess::wait() {
  for (;;) {
    // The hour is only the length of one round; there is no overall limit.
    if (auto s = wait_for(std::chrono::hours(1))) return *s;
  }
}

ExitStatus run_to_end(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env, const std::filesystem::path& cwd,
                      const std::filesystem::path& out_file, const std::filesystem::path& err_file) {
  ChildProcess child(program, args, env, cwd, out_file, err_file);
  return child.wait();
}

}  // namespace tw::testing
