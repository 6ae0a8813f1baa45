#include "tw/client/core/file_access.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#define TW_OPEN ::_wopen
#define TW_CLOSE ::_close
#define TW_WRITE(fd, p, n) ::_write(fd, p, static_cast<unsigned>(n))
#define TW_READ(fd, p, n) ::_read(fd, p, static_cast<unsigned>(n))
#define TW_LSEEK ::_lseeki64
#define TW_FSTAT ::_fstat64
using tw_stat_t = struct _stat64;
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#define TW_BINARY _O_BINARY
#ifndef S_ISREG
#define S_ISREG(m) (((m)&_S_IFMT) == _S_IFREG)
#endif
#else
#include <unistd.h>
#define TW_OPEN ::open
#define TW_CLOSE ::close
#define TW_WRITE ::write
#define TW_READ ::read
#define TW_LSEEK ::lseek
#define TW_FSTAT ::fstat
using tw_stat_t = struct stat;
#define TW_BINARY 0
#endif

namespace tw::client {
namespace {

#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif

constexpr std::string_view NOT_REGULAR = "not a regular file";
constexpr std::string_view LINKED = "the file has more than one link";

struct OpenResult {
  int fd = -1;
  std::string error;
};

std::string open_error() {
  // A symbolic link refused by O_NOFOLLOW reports ELOOP; say what happened.
  if (errno == ELOOP) return "the file is a symbolic link, which is not followed";
  // Opening a FIFO without a reader for writing, or a device without one.
  if (errno == ENXIO) return std::string(NOT_REGULAR);
  return last_os_error();
}

// Opens without following a link at the last component and without ever
// blocking (a FIFO or a device would stall the start), then checks on the
// descriptor itself that it is a regular file; a file that is also reachable
// under another name is refused for writing, so appending or truncating can
// never reach a file elsewhere.
OpenResult open_checked(const std::filesystem::path& path, int flags, bool writing) {
  OpenResult out;
  int fd;
  do {
    fd = TW_OPEN(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | TW_BINARY, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    out.error = open_error();
    return out;
  }
  tw_stat_t st{};
  if (TW_FSTAT(fd, &st) != 0) {
    out.error = last_os_error();
  } else if (!S_ISREG(st.st_mode)) {
    out.error = std::string(NOT_REGULAR);
  } else if (writing && st.st_nlink > 1) {
    out.error = std::string(LINKED);
  }
  if (!out.error.empty()) {
    TW_CLOSE(fd);
    return out;
  }
#ifndef _WIN32
  // Regular files ignore the flag, but the descriptor should behave plainly.
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
#endif
  out.fd = fd;
  return out;
}

// Opens for writing. A file with several names is moved aside under the
// name with ".linked" added (the other names keep their content) and a new
// file takes its place. Truncation happens only after the checks.
OpenResult open_for_writing(const std::filesystem::path& path, int flags) {
  const bool truncate = (flags & O_TRUNC) != 0;
  flags &= ~O_TRUNC;
  OpenResult out = open_checked(path, flags, true);
  if (out.fd < 0 && out.error == LINKED) {
    std::filesystem::path aside = path;
    aside += ".linked";
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec) {
      out.error = std::string(LINKED) + "; moving it aside failed: " + ec.message();
      return out;
    }
    out = open_checked(path, flags | O_CREAT | O_EXCL, true);
  }
  if (out.fd >= 0 && truncate) {
#ifdef _WIN32
    const int r = ::_chsize_s(out.fd, 0);
#else
    const int r = ::ftruncate(out.fd, 0);
#endif
    if (r != 0) {
      out.error = last_os_error();
      TW_CLOSE(out.fd);
      out.fd = -1;
    }
  }
  return out;
}

tw::Result<std::string, std::string> read_from(int fd, std::uint64_t max_bytes, std::uint64_t cap) {
  tw_stat_t st{};
  if (TW_FSTAT(fd, &st) != 0) return tw::unexpected(last_os_error());
  std::uint64_t len = static_cast<std::uint64_t>(st.st_size);
  if (len > max_bytes) {
    if (TW_LSEEK(fd, static_cast<long long>(len - max_bytes), SEEK_SET) < 0) {
      return tw::unexpected(last_os_error());
    }
  } else if (len > cap) {
    return tw::unexpected(std::string("the file is larger than ") + std::to_string(cap >> 20) + " MiB");
  }
  std::string out;
  char buf[65536];
  for (;;) {
    auto n = TW_READ(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return tw::unexpected(last_os_error());
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    // The file may grow while it is read: a tail stays a tail, a whole
    // file stays within the cap.
    if (max_bytes < cap && out.size() > max_bytes) {
      out.erase(0, out.size() - static_cast<std::size_t>(max_bytes));
    } else if (out.size() > cap) {
      return tw::unexpected(std::string("the file is larger than ") + std::to_string(cap >> 20) + " MiB");
    }
  }
  return out;
}

}  // namespace

std::string last_os_error() { return std::strerror(errno); }

tw::Result<std::string, std::string> read_file_tail(const std::filesystem::path& path, std::uint64_t max_bytes) {
  OpenResult opened = open_checked(path, O_RDONLY, false);
  if (opened.fd < 0) return tw::unexpected(opened.error);
  auto r = read_from(opened.fd, max_bytes, READ_FILE_MAX_BYTES);
  TW_CLOSE(opened.fd);
  return r;
}

tw::Result<std::string, std::string> read_file_bytes(const std::filesystem::path& path) {
  return read_file_tail(path, UINT64_MAX);
}

tw::Result<void, std::string> write_file_bytes(const std::filesystem::path& path, std::string_view data) {
  OpenResult opened = open_for_writing(path, O_WRONLY | O_CREAT | O_TRUNC);
  if (opened.fd < 0) return tw::unexpected(opened.error);
  const int fd = opened.fd;
  std::size_t done = 0;
  while (done < data.size()) {
    auto n = TW_WRITE(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string err = last_os_error();
      TW_CLOSE(fd);
      return tw::unexpected(err);
    }
    done += static_cast<std::size_t>(n);
  }
  if (TW_CLOSE(fd) != 0) return tw::unexpected(last_os_error());
  return {};
}

bool own_real_folder(const std::filesystem::path& folder) {
#ifdef _WIN32
  std::error_code ec;
  return std::filesystem::symlink_status(folder, ec).type() == std::filesystem::file_type::directory && !ec;
#else
  struct stat st {};
  return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
#endif
}

bool make_own_folder(const std::filesystem::path& folder) {
#ifdef _WIN32
  std::error_code ec;
  std::filesystem::create_directory(folder, ec);
#else
  ::mkdir(folder.c_str(), 0700);  // an existing entry is judged below
#endif
  return own_real_folder(folder);
}

AppendFile::AppendFile(AppendFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) TW_CLOSE(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

AppendFile::~AppendFile() {
  if (fd_ >= 0) TW_CLOSE(fd_);
}

std::optional<AppendFile> AppendFile::open(const std::filesystem::path& path, bool truncate) {
  int flags = O_WRONLY | O_CREAT | O_APPEND | (truncate ? O_TRUNC : 0);
  OpenResult opened = open_for_writing(path, flags);
  if (opened.fd < 0) return std::nullopt;
  return AppendFile(opened.fd);
}

bool AppendFile::write(std::string_view data) {
  if (fd_ < 0) return false;
  auto n = TW_WRITE(fd_, data.data(), data.size());
  return n >= 0 && static_cast<std::size_t>(n) == data.size();
}

std::optional<std::uint64_t> AppendFile::length() const {
  tw_stat_t st{};
  if (fd_ < 0 || TW_FSTAT(fd_, &st) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace tw::client
