#include "log_tail.hpp"

#include <cstdio>
#include <vector>

#include "tw/common/utf8.hpp"

namespace tw::launcher {

std::string last_lines(std::string_view text, std::size_t count) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::size_t next = end;
    if (end == std::string_view::npos) {
      end = text.size();
      next = text.size();
    } else {
      next = end + 1;
      if (end > start && text[end - 1] == '\r') --end;
    }
    lines.push_back(text.substr(start, end - start));
    start = next;
  }
  std::size_t first = lines.size() > count ? lines.size() - count : 0;
  std::string out;
  for (std::size_t i = first; i < lines.size(); ++i) {
    if (i > first) out += '\n';
    out += lines[i];
  }
  return out;
}

std::string log_tail(const std::filesystem::path& path) {
#ifdef _WIN32
  std::FILE* file = _wfopen(path.c_str(), L"rb");
#else
  std::FILE* file = std::fopen(path.c_str(), "rb");
#endif
  if (file == nullptr) return {};
  std::string text;
  char buffer[65536];
  for (;;) {
    std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
    text.append(buffer, got);
    if (got < sizeof buffer) break;
  }
  // A read error (a folder by the log's name, say) leaves nothing to show.
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return {};
  // A corrupt asset's error can copy raw bytes into the client's output: the
  // last lines are still shown, with those bytes replaced.
  return last_lines(tw::utf8_lossy(text), LOG_TAIL_LINES);
}

}  // namespace tw::launcher
