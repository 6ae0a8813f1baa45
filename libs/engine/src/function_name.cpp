#include <string>
#include <string_view>

#include "tw/engine/app/system_config.hpp"

namespace tw::engine::detail {

std::string short_function_name(std::string_view pretty) {
  std::string text(pretty);
  // Anonymous namespaces say nothing a reader of a schedule could use.
  for (std::string_view anon : {"(anonymous namespace)::", "{anonymous}::", "`anonymous namespace'::"}) {
    for (auto p = text.find(anon); p != std::string::npos; p = text.find(anon)) text.erase(p, anon.size());
  }
  std::size_t start = 0;
  while (start < text.size() && (text[start] == '&' || text[start] == ' ')) ++start;
  int depth = 0;
  std::size_t end = text.size();
  for (std::size_t i = start; i < text.size(); ++i) {
    char c = text[i];
    if (c == '<') ++depth;
    if (c == '>') --depth;
    if (depth == 0 && c == '(') {
      end = i;
      break;
    }
  }
  std::string_view name = std::string_view(text).substr(start, end - start);
  // Below the project's root the namespaces stay: client::app::net_pump and
  // client::net_pump are two different steps.
  constexpr std::string_view ROOT = "tw::";
  if (name.substr(0, ROOT.size()) == ROOT) name.remove_prefix(ROOT.size());
  return std::string(name);
}

}  // namespace tw::engine::detail
