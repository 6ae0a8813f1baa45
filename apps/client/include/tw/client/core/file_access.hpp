#pragma once
// File access for the client's own files (log, crash reports, settings,
// palette). Files are opened without following a symbolic link at the last
// path component and without blocking, and only regular files are used, so a
// planted link, FIFO or device cannot redirect, stall or flood what the
// client reads or writes. A file that has more than one name is never
// written: it is moved aside and a new file takes its place. Errors are the
// operating system's description of the fault, or the check that failed.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tw/common/result.hpp"

namespace tw::client {

// No file of the client's own is near this; reading stops with an error.
inline constexpr std::uint64_t READ_FILE_MAX_BYTES = 64ull * 1024 * 1024;

// The whole content of a file (at most READ_FILE_MAX_BYTES).
tw::Result<std::string, std::string> read_file_bytes(const std::filesystem::path& path);

// At most the last `max_bytes` bytes of a file.
tw::Result<std::string, std::string> read_file_tail(const std::filesystem::path& path, std::uint64_t max_bytes);

// Creates or replaces the file with `data`, written in one operation.
tw::Result<void, std::string> write_file_bytes(const std::filesystem::path& path, std::string_view data);

// An open file that every write appends to.
class AppendFile {
 public:
  AppendFile() = default;
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;
  AppendFile(AppendFile&& other) noexcept;
  AppendFile& operator=(AppendFile&& other) noexcept;
  ~AppendFile();

  // Opens for appending, creating the file; with `truncate` it starts empty.
  static std::optional<AppendFile> open(const std::filesystem::path& path, bool truncate);

  // Takes over an open descriptor as it is, unchecked (a pipe, in tests).
  static AppendFile adopt(int fd) { return AppendFile(fd); }

  bool is_open() const { return fd_ >= 0; }
  // One write call; true when every byte was taken.
  bool write(std::string_view data);
  // The file's current length.
  std::optional<std::uint64_t> length() const;

 private:
  explicit AppendFile(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// True when `folder` is a folder itself (not a link to one) owned by the
// user running the client.
bool own_real_folder(const std::filesystem::path& folder);

// Creates `folder` (one level, mode 0700) unless it exists, and tells
// whether it may be used: own_real_folder.
bool make_own_folder(const std::filesystem::path& folder);

// The text of the last operating-system error (errno).
std::string last_os_error();

}  // namespace tw::client
