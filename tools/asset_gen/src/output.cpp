/*
 * Writes one generated file under the output root and keeps a tally of paths and bytes. The tally
 * changes only once the file has closed without error, so a failed write throws and is not
 * counted.
 */
#include "output.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace tw::asset_gen {

void Output::write(const std::string& relative, const std::vector<std::uint8_t>& data) {
  std::filesystem::path path = root / relative;
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) throw std::runtime_error(path.parent_path().string() + ": cannot create the folder: " + ec.message());
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  if (f == nullptr) throw std::runtime_error(path.string() + ": cannot open for writing: " + std::strerror(errno));
  std::size_t n = data.empty() ? 0 : std::fwrite(data.data(), 1, data.size(), f);
  bool ok = n == data.size();
  // fclose stands first so that the file is closed even after a short write; buffered data may
  // fail only here.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) throw std::runtime_error(path.string() + ": write failed: " + std::strerror(errno));
  written.push_back(relative);
  bytes += data.size();
}

}  // namespace tw::asset_gen
