#pragma once
// Identity and readable names of C++ types, without run-time type information.

#include <string_view>
#include <type_traits>

namespace tw::engine {

using TypeKey = const void*;

namespace detail {
// A writable object per type: a linker may fold identical constants (or
// identical functions) into one address, but never two writable objects.
template <class T>
struct TypeKeyTag {
  static inline char id = 0;
};

constexpr std::string_view extract_type_name(std::string_view pretty) {
  // GCC: "... [with T = Foo; ...]"; Clang: "... [T = Foo]"; MSVC: "...type_name<Foo>(void)".
  std::size_t start = pretty.find("T = ");
  if (start != std::string_view::npos) {
    start += 4;
    std::size_t end = pretty.find_first_of(";]", start);
    return pretty.substr(start, end - start);
  }
  start = pretty.find("type_name<");
  if (start != std::string_view::npos) {
    start += 10;
    std::size_t end = pretty.rfind(">(");
    return pretty.substr(start, end - start);
  }
  return pretty;
}
}  // namespace detail

// One address per type (cv-qualifiers ignored): stable for the whole program.
template <class T>
constexpr TypeKey type_key() {
  return &detail::TypeKeyTag<std::remove_cv_t<T>>::id;
}

// The type's name as the compiler spells it, for messages.
template <class T>
std::string_view type_name() {
#if defined(_MSC_VER) && !defined(__clang__)
  return detail::extract_type_name(__FUNCSIG__);
#else
  return detail::extract_type_name(__PRETTY_FUNCTION__);
#endif
}

}  // namespace tw::engine
