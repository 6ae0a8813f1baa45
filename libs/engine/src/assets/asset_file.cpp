/*
 * Reads a whole asset file into memory, or returns an error text. read_asset_file_problem does the
 * work, with one branch for POSIX and one for Windows, and read_asset_file puts the path in front
 * of its error. Both branches check the kind of file and its size before they allocate the buffer,
 * so an oversized file costs no memory.
 */
#include "tw/engine/assets/asset_file.hpp"

#include "tw/common/utf8_path.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tw::engine {
namespace {

std::string too_large(std::uint64_t size, std::uint64_t max_bytes) {
  return fmt::format("the file is too large ({} bytes, at most {} for this kind of asset)", size, max_bytes);
}

#ifndef _WIN32
// Closes the descriptor on every way out.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// The words follow "is" in the error text, as in "is a folder, not an asset file".
std::string_view kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}
#endif

}  // namespace

tw::Result<std::vector<std::uint8_t>, std::string> read_asset_file(const std::filesystem::path& file,
                                                                   std::uint64_t max_bytes) {
  auto bytes = read_asset_file_problem(file, max_bytes);
  if (!bytes) return tw::unexpected(fmt::format("{}: {}", tw::utf8_of(file), bytes.error()));
  return bytes;
}

// The error leaves out the path, for callers that name the file in their own way.
tw::Result<std::vector<std::uint8_t>, std::string> read_asset_file_problem(const std::filesystem::path& file,
                                                                           std::uint64_t max_bytes) {
#ifndef _WIN32
  // Non-blocking: opening a pipe with no writer would otherwise wait forever.
  Descriptor d{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (d.fd < 0) return tw::unexpected(fmt::format("cannot open the file ({})", std::strerror(errno)));
  struct stat st {};
  // Asks the open descriptor rather than the path, so the checks hold for the very file read
  // below, even if the path is replaced meanwhile.
  if (::fstat(d.fd, &st) != 0) {
    return tw::unexpected(fmt::format("cannot read the file ({})", std::strerror(errno)));
  }
  if (!S_ISREG(st.st_mode)) {
    return tw::unexpected(fmt::format("is {}, not an asset file", kind_of(st.st_mode)));
  }
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size > max_bytes) return tw::unexpected(too_large(size, max_bytes));
  // The size is fixed here: bytes added to the file later are not read.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = ::read(d.fd, bytes.data() + got, bytes.size() - got);
    // A signal interrupted the call before any byte came, so it is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return tw::unexpected(fmt::format("cannot read the file ({})", std::strerror(errno)));
    // The file ended before the expected size; the check after the loop reports it.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // A file cut short while it was read is as broken as a half-written one.
  if (got != bytes.size()) return tw::unexpected(std::string("the file could not be read whole"));
  return bytes;
#else
  // The overloads with an error code are used so that a failed query comes back as a result and
  // not as an exception.
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (ec) return tw::unexpected(fmt::format("cannot open the file ({})", ec.message()));
  if (status.type() == std::filesystem::file_type::directory)
    return tw::unexpected(std::string("is a folder, not an asset file"));
  if (status.type() != std::filesystem::file_type::regular)
    return tw::unexpected(std::string("is not a regular file"));
  const std::uint64_t size = std::filesystem::file_size(file, ec);
  if (ec) return tw::unexpected(fmt::format("cannot read the file ({})", ec.message()));
  if (size > max_bytes) return tw::unexpected(too_large(size, max_bytes));
  std::ifstream in(file, std::ios::binary);
  if (!in) return tw::unexpected(std::string("cannot open the file"));
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // gcount tells how many bytes really arrived, which is fewer when the file shrank after its size
  // was taken.
  if (static_cast<std::uint64_t>(in.gcount()) != size)
    return tw::unexpected(std::string("the file could not be read whole"));
  return bytes;
#endif
}

}  // namespace tw::engine
