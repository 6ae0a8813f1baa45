/*
 * Keeps a set of ignored names in memory and mirrors it to a text file with one name per line.
 * Loading, adding, removing and looking up pass names through name_key, so they compare trimmed,
 * lower-cased forms; set_ignore_names stores its input as given. An add or a remove rewrites the
 * whole file, while a list without a path lives in memory only. The import functions detach a list
 * from its file and rename that file.
 */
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
  // The path is already set, so a list that starts empty here can still be saved later.
  if (!text || !tw::utf8_valid(*text)) return list;
  std::string_view rest(*text);
  while (!rest.empty()) {
    std::size_t lf = rest.find('\n');
    std::string_view line = rest.substr(0, lf);
    // Without a line feed, substr above took the whole rest, so a last line with no newline still
    // counts.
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

IgnoreImport take_old_ignore_list(IgnoreList& list) {
  IgnoreImport out;
  // A moved-from optional still holds a value, so the reset is needed; after it, saving this list
  // does nothing.
  out.file_to_retire = std::move(list.path);
  list.path.reset();
  if (!out.file_to_retire) return out;
  if (!list.names.empty()) out.names = std::vector<std::string>(list.names.begin(), list.names.end());
  return out;
}

void retire_ignore_file(const std::filesystem::path& path) {
  std::error_code ec;
  auto status = std::filesystem::symlink_status(path, ec);
  if (ec || status.type() == std::filesystem::file_type::not_found) return;
  std::filesystem::path moved = path;
  // Only the last extension is replaced: "names.txt" becomes "names.txt.imported".
  moved.replace_extension("txt.imported");
  std::filesystem::rename(path, moved, ec);
}

std::optional<std::vector<std::string>> import_old_ignore_list(IgnoreList& list) {
  IgnoreImport taken = take_old_ignore_list(list);
  if (taken.file_to_retire) retire_ignore_file(*taken.file_to_retire);
  return std::move(taken.names);
}

void set_ignore_names(IgnoreList& list, const std::vector<std::string>& names) {
  list.names = std::set<std::string>(names.begin(), names.end());
}

}  // namespace tw::client
