#include <cstdio>
#include <string>
#include <string_view>

#include "tw/engine/app/system_config.hpp"

#if defined(__unix__) || defined(__APPLE__)
#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdlib>
#endif

namespace tw::engine::detail {

std::string short_function_name(std::string_view pretty) {
  // Keep the function's own name (with template arguments): drop a leading
  // '&', the namespace path and any parameter list.
  std::string text(pretty);
  for (std::string_view anon : {"(anonymous namespace)", "{anonymous}"}) {
    for (auto p = text.find(anon); p != std::string::npos; p = text.find(anon)) text.replace(p, anon.size(), "anon");
  }
  std::size_t start = 0;
  while (start < text.size() && (text[start] == '&' || text[start] == ' ')) ++start;
  int depth = 0;
  std::size_t name_start = start;
  std::size_t end = text.size();
  for (std::size_t i = start; i < text.size(); ++i) {
    char c = text[i];
    if (c == '<') ++depth;
    if (c == '>') --depth;
    if (depth == 0 && c == '(') {
      end = i;
      break;
    }
    if (depth == 0 && c == ':' && i + 1 < text.size() && text[i + 1] == ':') name_start = i + 2;
  }
  return text.substr(name_start, end - name_start);
}

std::string function_name_from_address(const void* fn) {
#if defined(__unix__) || defined(__APPLE__)
  Dl_info info{};
  if (dladdr(const_cast<void*>(fn), &info) != 0 && info.dli_sname != nullptr &&
      info.dli_saddr == fn) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    std::string out = short_function_name(status == 0 && demangled ? demangled : info.dli_sname);
    std::free(demangled);
    return out;
  }
#endif
  char buf[32];
  std::snprintf(buf, sizeof buf, "system@%p", fn);
  return buf;
}

}  // namespace tw::engine::detail
