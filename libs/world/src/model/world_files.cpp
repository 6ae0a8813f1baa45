#include "tw/world/world_files.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "tw/common/utf8.hpp"
#include "tw/world/validate.hpp"
#include "tw/common/utf8_path.hpp"

#if defined(_WIN32)
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tw::world {

namespace fs = std::filesystem;

namespace {

WorldError io_error(const fs::path& path, const std::string& reason) {
  return WorldError::io(short_name(tw::utf8_of(path)) + ": " + reason);
}

std::string os_reason(int err) { return std::string(std::strerror(err)) + " (os error " + std::to_string(err) + ")"; }

const char* const NOT_REGULAR = "not a regular file";
const char* const TOO_LARGE = "file is larger than 256 MiB";
const char* const OUTSIDE = "resolves to a file outside its folder";

// True when `inner` (already resolved) is `outer` or lies below it.
bool lies_inside(const fs::path& outer, const fs::path& inner) {
  auto o = outer.begin();
  auto i = inner.begin();
  for (; o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // a trailing separator
    if (i == inner.end() || *o != *i) return false;
  }
  return true;
}

#if defined(_WIN32)

Result<std::string, WorldError> read_file(const fs::path& path, const fs::path* root) {
  std::error_code ec;
  // A missing file is reported by the open below, with the system's reason.
  const fs::file_status st = fs::status(path, ec);
  if (fs::exists(st) && !fs::is_regular_file(st)) return unexpected(io_error(path, NOT_REGULAR));
  if (root != nullptr && fs::exists(st)) {
    const fs::path real = fs::canonical(path, ec);
    const fs::path real_root = fs::canonical(*root, ec);
    if (ec || !lies_inside(real_root, real)) return unexpected(io_error(path, OUTSIDE));
  }
  std::FILE* f = _wfopen(path.c_str(), L"rb");
  if (f == nullptr) return unexpected(io_error(path, os_reason(errno)));
  std::string bytes;
  char buf[65536];
  for (;;) {
    const std::size_t got = std::fread(buf, 1, sizeof buf, f);
    bytes.append(buf, got);
    if (bytes.size() > WORLD_FILE_MAX_BYTES) {
      std::fclose(f);
      return unexpected(io_error(path, TOO_LARGE));
    }
    if (got == 0) break;
  }
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return unexpected(io_error(path, "read failed"));
  return bytes;
}

#else

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

Result<std::string, WorldError> read_file(const fs::path& path, const fs::path* root) {
  Fd f;
  // Non-blocking, so that opening a FIFO returns at once; the descriptor is
  // then checked to be a regular file before a byte is read.
  f.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (f.fd < 0) return unexpected(io_error(path, os_reason(errno)));
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) return unexpected(io_error(path, os_reason(errno)));
  if (!S_ISREG(st.st_mode)) return unexpected(io_error(path, NOT_REGULAR));
  if (static_cast<std::uint64_t>(st.st_size) > WORLD_FILE_MAX_BYTES) return unexpected(io_error(path, TOO_LARGE));
  if (root != nullptr) {
    // The file opened must be the file its resolved path names, and that
    // path must lie inside the folder: a link may not lead out of it.
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    struct stat named {};
    bool inside = !ec && ::stat(real.c_str(), &named) == 0 && named.st_dev == st.st_dev && named.st_ino == st.st_ino;
    if (inside) {
      const fs::path real_root = fs::canonical(*root, ec);
      inside = !ec && lies_inside(real_root, real);
    }
    if (!inside) return unexpected(io_error(path, OUTSIDE));
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  // A read may return fewer bytes than asked without being at the end; only
  // a read of zero bytes is the end.
  for (;;) {
    const ssize_t got = ::read(f.fd, buf, sizeof buf);
    if (got < 0) {
      if (errno == EINTR) continue;
      return unexpected(io_error(path, os_reason(errno)));
    }
    if (got == 0) break;
    bytes.append(buf, static_cast<std::size_t>(got));
    // The file may grow while it is read.
    if (bytes.size() > WORLD_FILE_MAX_BYTES) return unexpected(io_error(path, TOO_LARGE));
  }
  return bytes;
}

#endif

Result<std::string, WorldError> read_text(const fs::path& path, const fs::path* root) {
  auto bytes = read_file(path, root);
  if (!bytes) return unexpected(std::move(bytes.error()));
  if (!utf8_valid(*bytes)) return unexpected(io_error(path, "stream did not contain valid UTF-8"));
  return normalise_line_endings(std::move(*bytes));
}

}  // namespace

std::string normalise_line_endings(std::string text) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    text[out++] = text[i];
  }
  text.resize(out);
  return text;
}

Result<std::string, WorldError> read_world_text(const fs::path& path) { return read_text(path, nullptr); }

Result<std::string, WorldError> read_world_text_inside(const fs::path& root, const std::string& name) {
  return read_text(root / name, &root);
}

bool relative_name_inside(const std::string& name) {
  if (name.empty() || name.find("..") != std::string::npos) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = name.find('/', start);
    const std::string_view part =
        std::string_view(name).substr(start, slash == std::string::npos ? slash : slash - start);
    if (part.empty() || part == ".") return false;
    for (const char c : part) {
      if (c == '\\' || c == ':' || c == '\0') return false;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  const fs::path p(name);
  return !p.is_absolute() && !p.has_root_name() && !p.has_root_directory();
}

}  // namespace tw::world
