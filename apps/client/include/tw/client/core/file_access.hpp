#pragma once
// File access for the client's own files (log, crash reports, settings,
// palette). Files are opened without following a symbolic link at the last
// path component, so a planted link cannot redirect what the client reads or
// overwrites. Errors are the operating system's description of the fault.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tw/common/result.hpp"

namespace tw::client {

// The whole content of a file.
tw::Result<std::string, std::string> read_file_bytes(const std::filesystem::path& path);

// At most the last `max_bytes` bytes of a file.
tw::Result<std::string, std::string> read_file_tail(const std::filesystem::path& path,
                                                     std::uint64_t max_bytes);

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

  bool is_open() const { return fd_ >= 0; }
  // One write call; true when every byte was taken.
  bool write(std::string_view data);
  // The file's current length.
  std::optional<std::uint64_t> length() const;

 private:
  explicit AppendFile(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// The text of the last operating-system error (errno).
std::string last_os_error();

}  // namespace tw::client
