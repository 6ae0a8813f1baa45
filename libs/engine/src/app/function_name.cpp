#include <string>
#include <string_view>

#include "tw/engine/app/system_config.hpp"

namespace tw::engine::detail {
namespace {

// This function's own name as the compiler spells it, which shows the
// namespaces that hold the engine.
std::string_view own_pretty_name() {
#if defined(_MSC_VER) && !defined(__clang__)
  return __FUNCSIG__;
#else
  return __PRETTY_FUNCTION__;
#endif
}

// The namespaces around the engine's own ("tw::" when the engine is
// tw::engine), read from a name the compiler gives rather than written
// here, so the engine names nothing of the program it is built into.
std::string_view root_namespace() {
  static const std::string root = [] {
    const std::string_view self = own_pretty_name();
    const std::size_t at = self.find("engine::detail::");
    if (at == std::string_view::npos) return std::string();
    const std::size_t from = self.find_last_of(" ", at);
    return std::string(self.substr(from == std::string_view::npos ? 0 : from + 1, at - (from + 1)));
  }();
  return root;
}

}  // namespace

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
  // Below the root namespace the engine lives in, the namespaces stay:
  // client::app::net_pump and client::net_pump are two different steps.
  const std::string_view root = root_namespace();
  if (!root.empty() && name.substr(0, root.size()) == root) name.remove_prefix(root.size());
  return std::string(name);
}

}  // namespace tw::engine::detail
