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

int open_file(const std::filesystem::path& path, int flags) {
  int fd;
  do {
    fd = TW_OPEN(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | TW_BINARY, 0600);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

std::string open_error() {
  // A symbolic link refused by O_NOFOLLOW reports ELOOP; say what happened.
  if (errno == ELOOP) return "the file is a symbolic link, which is not followed";
  return last_os_error();
}

tw::Result<std::string, std::string> read_from(int fd, std::uint64_t max_bytes) {
  tw_stat_t st{};
  if (TW_FSTAT(fd, &st) != 0) return tw::unexpected(last_os_error());
  if (!S_ISREG(st.st_mode)) return tw::unexpected(std::string("not a regular file"));
  std::uint64_t len = static_cast<std::uint64_t>(st.st_size);
  if (len > max_bytes) {
    if (TW_LSEEK(fd, static_cast<long long>(len - max_bytes), SEEK_SET) < 0) {
      return tw::unexpected(last_os_error());
    }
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
  }
  return out;
}

}  // namespace

std::string last_os_error() { return std::strerror(errno); }

tw::Result<std::string, std::string> read_file_tail(const std::filesystem::path& path,
                                                     std::uint64_t max_bytes) {
  int fd = open_file(path, O_RDONLY);
  if (fd < 0) return tw::unexpected(open_error());
  auto r = read_from(fd, max_bytes);
  TW_CLOSE(fd);
  return r;
}

tw::Result<std::string, std::string> read_file_bytes(const std::filesystem::path& path) {
  return read_file_tail(path, UINT64_MAX);
}

tw::Result<void, std::string> write_file_bytes(const std::filesystem::path& path, std::string_view data) {
  int fd = open_file(path, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return tw::unexpected(open_error());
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
  int fd = open_file(path, flags);
  if (fd < 0) return std::nullopt;
  return AppendFile(fd);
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
