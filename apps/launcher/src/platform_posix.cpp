// The launcher's platform layer on Linux and other POSIX systems.
#include <SDL.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "address.hpp"
#include "launcher.hpp"
#include "platform.hpp"

// POSIX leaves it to the program to declare this; start_client passes it on so that the client
// gets the launcher's environment.
extern char** environ;

namespace tw::launcher {

const char* const CLIENT_FILE_NAME = "tw_client";

namespace {

// On Linux, ECONNREFUSED gives "Connection refused (os error 111)". Takes the code as an argument
// because some calls here return it instead of setting errno.
std::string error_text(int code) { return std::string(strerror(code)) + " (os error " + std::to_string(code) + ")"; }

int descriptor(NativeHandle handle) { return static_cast<int>(handle); }

}  // namespace

std::string path_text(const std::filesystem::path& path) { return path.string(); }

std::filesystem::path own_executable_path() {
  std::error_code ec;
  // Linux keeps this link to the running program; on a system without it the error code is set and
  // the path comes back empty instead of an exception.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self;
}

std::filesystem::path system_temp_folder() {
  std::error_code ec;
  std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  return ec ? std::filesystem::path() : temp;
}

tw::Result<std::vector<SocketAddress>, std::string> resolve_address(const std::string& address) {
  auto parts = split_address(address);
  if (!parts) return tw::unexpected(parts.error());
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Naming the socket type keeps the resolver from listing the same address once for each type it
  // knows.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* list = nullptr;
  int rc = getaddrinfo(parts->host.c_str(), parts->port.c_str(), &hints, &list);
#ifdef EAI_NODATA
  // A name the resolver knows but that has no address is not a bad address:
  // the probe then says that nothing was found.
  if (rc == EAI_NODATA) return std::vector<SocketAddress>{};
#endif
  if (rc != 0) {
    // EAI_SYSTEM only says that the reason is in errno, so errno is read at once, before another
    // call can change it.
    std::string text = rc == EAI_SYSTEM ? error_text(errno) : std::string(gai_strerror(rc));
    return tw::unexpected(text);
  }
  std::vector<SocketAddress> out;
  for (addrinfo* ai = list; ai != nullptr; ai = ai->ai_next) {
    SocketAddress a;
    std::size_t length = static_cast<std::size_t>(ai->ai_addrlen);
    // An address that does not fit the fixed 128 bytes is left out, not cut. The others are copied
    // because freeaddrinfo ends the list's life.
    if (length > a.bytes.size()) continue;
    std::memcpy(a.bytes.data(), ai->ai_addr, length);
    a.length = length;
    out.push_back(a);
  }
  freeaddrinfo(list);
  return out;
}

// The socket is non-blocking, so connect returns at once with EINPROGRESS and poll bounds the
// wait. No data is sent: an empty result means only that the connection was made. Once the socket
// exists, each path runs down to the one close.
std::optional<std::string> try_connect(const SocketAddress& address, std::chrono::milliseconds timeout) {
  const auto* sa = reinterpret_cast<const sockaddr*>(address.bytes.data());
  int fd = socket(sa->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return error_text(errno);
  std::optional<std::string> error;
  if (connect(fd, sa, static_cast<socklen_t>(address.length)) != 0) {
    if (errno != EINPROGRESS) {
      error = error_text(errno);
    } else {
      // The deadline is fixed once, so a signal does not restart the wait: with 3000 ms and an
      // interruption after 1200, the next poll gets about 1800.
      auto deadline = std::chrono::steady_clock::now() + timeout;
      for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Less than a millisecond left rounds down to 0 and counts as timed out. A negative value
        // must not reach poll, which would then wait without limit.
        if (left.count() <= 0) {
          error = error_text(ETIMEDOUT);
          break;
        }
        pollfd p{fd, POLLOUT, 0};
        int n = poll(&p, 1, static_cast<int>(left.count()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          error = error_text(errno);
        } else if (n == 0) {
          error = error_text(ETIMEDOUT);
        } else {
          // A writable socket means that the attempt is over, not that it succeeded. SO_ERROR
          // holds the outcome: 0 for a connection, else a code such as ECONNREFUSED.
          int so_error = 0;
          socklen_t len = sizeof so_error;
          if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &so_error, &len) != 0) so_error = errno;
          if (so_error != 0) error = error_text(so_error);
        }
        break;
      }
    }
  }
  ::close(fd);
  return error;
}

tw::Result<NativeHandle, std::string> open_log_file(const std::filesystem::path& path) {
  // A new file, private to the player. No following of links: a link
  // planted where the log goes must not make the launcher truncate some
  // other file of the player's.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) return static_cast<NativeHandle>(fd);
  // Only "exists already" goes on to the second open. O_EXCL reports a symbolic link that way too,
  // even one that leads nowhere, and O_NOFOLLOW then refuses it below.
  if (errno != EEXIST) return tw::unexpected(path.string() + ": cannot be created (" + std::strerror(errno) + ")");
  // An existing file is reused only when it is the player's own private
  // file: in a shared temporary folder anyone may have made it first, to
  // read what the game writes or to feed the report false lines.
  fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  // O_NONBLOCK makes a named pipe without a reader fail here instead of hanging the launcher.
  // O_TRUNC is absent because nothing may be emptied before the checks.
  if (fd < 0) return tw::unexpected(path.string() + ": cannot be opened (" + std::strerror(errno) + ")");
  // Zeroed, so that after a failed fstat the S_ISREG tests are false and the file is neither used
  // nor renamed.
  struct stat st {};
  // The checks look at the open descriptor, not the path, so they hold for the very file that is
  // truncated. A second hard link would mean that the same content is also known under another
  // name.
  const bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                    (st.st_mode & 07777) == 0600 && st.st_nlink == 1;
  if (ours && ::ftruncate(fd, 0) == 0) return static_cast<NativeHandle>(fd);
  ::close(fd);
  if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
    // Our own file with the wrong mode: moved aside, then made anew.
    std::filesystem::path aside = path;
    // "client.log" becomes "client.log.old", with its content kept; rename replaces an older file
    // of that name. Whoever had the old file open still holds that one, not the new log.
    aside += ".old";
    if (::rename(path.c_str(), aside.c_str()) == 0) {
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd >= 0) return static_cast<NativeHandle>(fd);
    }
  }
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
  return tw::unexpected(path.string() + ": an existing file of user " + std::to_string(st.st_uid) + " with mode " +
                        mode + ", not this player's private file; not used");
}

// write may take fewer bytes than offered, so the loop goes on from where it stopped. An empty
// text succeeds without a call.
bool write_file(NativeHandle file, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(descriptor(file), text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void close_handle(NativeHandle handle) { ::close(descriptor(handle)); }

tw::Result<ClientProcess, std::string> start_client(const ClientLaunch& launch) {
  std::string program = launch.program.string();
  std::vector<std::string> args;
  args.push_back(program);
  for (const std::string& a : launch.arguments) args.push_back(a);
  // argv points into the strings of args, so args must be complete before this: growing it later
  // would move the strings and leave the pointers dangling.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  // The posix_spawn family returns its error code and does not promise to set errno, so rc is what
  // goes into the text.
  if (int rc = posix_spawn_file_actions_init(&actions); rc != 0) return tw::unexpected(error_text(rc));
  int rc = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  int error_copy = -1;
  if (rc == 0 && launch.log) {
    // Standard error gets its own descriptor of the log; without one both
    // outputs stay the launcher's own.
    error_copy = fcntl(descriptor(*launch.log), F_DUPFD_CLOEXEC, 3);
    // The copy is numbered 3 or higher, clear of the three standard descriptors that the actions
    // replace. Both descriptors share one file position, so output and errors follow each other
    // and the text already written.
    if (error_copy >= 0) {
      // dup2 also clears close-on-exec on the new number, so the client keeps 1 and 2 while the
      // descriptors they came from close.
      rc = posix_spawn_file_actions_adddup2(&actions, descriptor(*launch.log), 1);
      if (rc == 0) rc = posix_spawn_file_actions_adddup2(&actions, error_copy, 2);
    }
  }
  if (rc == 0 && !launch.working_folder.empty()) {
    // The folder changes in the child alone; the launcher stays in its own.
    rc = posix_spawn_file_actions_addchdir_np(&actions, launch.working_folder.c_str());
  }
  pid_t pid = -1;
  if (rc == 0) rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error_copy >= 0) ::close(error_copy);
  if (rc != 0) return tw::unexpected(error_text(rc));
  ClientProcess process;
  process.process = static_cast<NativeHandle>(pid);
  return process;
}

ClientPoll poll_client(ClientProcess& client) {
  int status = 0;
  pid_t rc = waitpid(static_cast<pid_t>(client.process), &status, WNOHANG);
  if (rc == 0) return {ClientState::Running, {}};
  if (rc < 0) return {ClientState::QueryFailed, {}};
  // The wait has reaped the child and its number may be given to another process. Do not poll
  // again after this: waitpid with -1 asks about any child.
  client.process = -1;
  if (WIFEXITED(status)) {
    int code = WEXITSTATUS(status);
    if (code == 0) return {ClientState::EndedOk, {}};
    return {ClientState::EndedFailed, "exit code: " + std::to_string(code)};
  }
  if (WIFSIGNALED(status)) {
    int sig = WTERMSIG(status);
    // The name comes without its prefix: 9 gives "KILL", shown as "signal: 9 (SIGKILL)". Numbers
    // without a name give null.
    const char* name = sigabbrev_np(sig);
    std::string text = "signal: " + std::to_string(sig);
    if (name != nullptr) text += std::string(" (SIG") + name + ")";
    if (WCOREDUMP(status)) text += " (core dumped)";
    return {ClientState::EndedFailed, text};
  }
  return {ClientState::QueryFailed, {}};
}

// No signal is sent; only the number is forgotten, so the client outlives the launcher.
void release_client(ClientProcess& client) { client.process = -1; }

namespace {

bool has_display() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// Shows a box with the given buttons; the pressed button's id, or -1 when
// no box could be shown.
int message_box(Uint32 flags, const std::string& text, const SDL_MessageBoxButtonData* buttons, int count) {
  // Without a display the box is not tried at all. The callers take -1 as the sign to write to
  // standard error instead.
  if (!has_display()) return -1;
  SDL_MessageBoxData data{};
  data.flags = flags;
  data.title = CAPTION;
  data.message = text.c_str();
  data.numbuttons = count;
  data.buttons = buttons;
  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) != 0) return -1;
  return pressed;
}

}  // namespace

bool system_ask_yes_no(const std::string& text) {
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
  };
  int pressed = message_box(SDL_MESSAGEBOX_WARNING, text, buttons, 2);
  if (pressed < 0) {
    std::fprintf(stderr, "%s\n%s\n(no display to ask on: the answer is no)\n", CAPTION, text.c_str());
    return false;
  }
  // Closing the box without a button is not a yes; only button id 1 is.
  return pressed == 1;
}

void system_show_error(const std::string& text) {
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"},
  };
  if (message_box(SDL_MESSAGEBOX_ERROR, text, buttons, 1) < 0) std::fprintf(stderr, "%s\n%s\n", CAPTION, text.c_str());
}

}  // namespace tw::launcher
