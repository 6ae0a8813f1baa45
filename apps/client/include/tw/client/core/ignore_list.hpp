#pragma once
// The ignore list: player names whose chat lines and invitations the client
// suppresses, kept in "ignore.txt" in the configuration folder until the
// first entry into the world of a run hands them to the server.
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tw::client {

struct IgnoreList {
  std::optional<std::filesystem::path> path;
  std::set<std::string> names;  // ascending byte order
};

inline constexpr std::string_view IGNORE_FILE_NAME = "ignore.txt";

IgnoreList load_ignore_list(const std::optional<std::filesystem::path>& config_folder);
// True when the name is valid (and is now in the set); saves on success.
bool ignore_add(IgnoreList& list, std::string_view name);
// True when the name was in the set; saves only then.
bool ignore_remove(IgnoreList& list, std::string_view name);
bool ignore_contains(const IgnoreList& list, std::string_view name);
void save_ignore_list(const IgnoreList& list);
// The names to hand to the server, at most once: takes the path away and
// moves the file to "ignore.txt.imported".
std::optional<std::vector<std::string>> import_old_ignore_list(IgnoreList& list);

// The same in two steps, for callers that must not touch files: the first
// takes the path away and gives the names and the file to move; the second
// moves the file (a failed move is ignored).
struct IgnoreImport {
  std::optional<std::vector<std::string>> names;
  std::optional<std::filesystem::path> file_to_retire;
};
IgnoreImport take_old_ignore_list(IgnoreList& list);
void retire_ignore_file(const std::filesystem::path& path);
// The server's list, exactly as sent; nothing is saved.
void set_ignore_names(IgnoreList& list, const std::vector<std::string>& names);

}  // namespace tw::client
