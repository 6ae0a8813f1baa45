#include "tw/client/core/ignore_list.hpp"

#include <system_error>

#include "tw/client/core/file_access.hpp"
#include "tw/client/core/name_key.hpp"
#include "tw/common/utf8.hpp"
#include "tw/protocol/names.hpp"

namespace tw::client {

IgnoreList load_ignore_list(const std::optional<std::filesystem::path>& config_folder) {
  IgnoreList list;
  if (!config_folder) return list;
  list.path = *config_folder / IGNORE_FILE_NAME;
  auto text = read_file_bytes(*list.path);
  if (!text || !tw::utf8_valid(*text)) return list;
  std::string_view rest(*text);
  while (!rest.empty()) {
    std::size_t lf = rest.find('\n');
    std::string_view line = rest.substr(0, lf);
    rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
    std::string key = name_key(line);
    if (tw::protocol::valid_name(key)) list.names.insert(std::move(key));
  }
  return list;
}

bool ignore_add(IgnoreList& list, std::string_view name) {
  std::string key = name_key(name);
  if (!tw::protocol::valid_name(key)) return false;
  list.names.insert(std::move(key));
  save_ignore_list(list);
  return true;
}

bool ignore_remove(IgnoreList& list, std::string_view name) {
  if (list.names.erase(name_key(name)) == 0) return false;
  save_ignore_list(list);
  return true;
}

bool ignore_contains(const IgnoreList& list, std::string_view name) { return list.names.count(name_key(name)) > 0; }

void save_ignore_list(const IgnoreList& list) {
  if (!list.path) return;
  std::error_code ec;
  if (list.path->has_parent_path()) std::filesystem::create_directories(list.path->parent_path(), ec);
  std::string text;
  for (const auto& n : list.names) {
    text += n;
    text += '\n';
  }
  (void)write_file_bytes(*list.path, text);
}

std::optional<std::vector<std::string>> import_old_ignore_list(IgnoreList& list) {
  std::optional<std::filesystem::path> path = std::move(list.path);
  list.path.reset();
  if (!path) return std::nullopt;
  std::error_code ec;
  auto status = std::filesystem::symlink_status(*path, ec);
  if (!ec && status.type() != std::filesystem::file_type::not_found) {
    std::filesystem::path moved = *path;
    moved.replace_extension("txt.imported");
    std::filesystem::rename(*path, moved, ec);
  }
  if (list.names.empty()) return std::nullopt;
  return std::vector<std::string>(list.names.begin(), list.names.end());
}

void set_ignore_names(IgnoreList& list, const std::vector<std::string>& names) {
  list.names = std::set<std::string>(names.begin(), names.end());
}

}  // namespace tw::client
