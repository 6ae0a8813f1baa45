#pragma once
// How systems are handed to a schedule:
//   sys<f>                      one system; its name is the function's name
//   f                           the same by function pointer (the name is looked
//                               up in the program's symbols where possible)
//   chain(a, b, c)              members run in the listed order
//   group(a, b)                 members with no order among them
//   x.after(t) / x.before(t)    t: a function, sys<f>, or a SystemSet;
//                               on a group, the constraint holds for every member
//   x.in_set(s)                 membership in a named set
// The function is the system's label: ordering against f means against the
// system made from f in the same schedule.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tw/engine/app/labels.hpp"
#include "tw/engine/ecs/system.hpp"

namespace tw::engine {

namespace detail {
std::string short_function_name(std::string_view pretty);
std::string function_name_from_address(const void* fn);

template <auto F>
std::string function_name() {
#if defined(_MSC_VER) && !defined(__clang__)
  std::string_view p = __FUNCSIG__;
  auto a = p.find("function_name<");
  auto b = p.rfind(">(");
  return short_function_name(p.substr(a + 14, b - a - 14));
#else
  std::string_view p = __PRETTY_FUNCTION__;
  auto a = p.find("F = ");
  auto b = p.find_first_of(";]", a);
  return short_function_name(p.substr(a + 4, b - a - 4));
#endif
}

template <class Fn>
const void* function_key(Fn* fn) {
  return reinterpret_cast<const void*>(fn);
}
}  // namespace detail

// The target of an ordering constraint: a system's function or a named set.
struct OrderTarget {
  const void* fn = nullptr;
  std::string set;
  std::string display;
};

template <auto F>
struct SysRef;

class SystemConfig {
 public:
  // A leaf: one system.
  SystemConfig(std::string name, const void* key, std::function<std::unique_ptr<ErasedSystem>()> make)
      : name_(std::move(name)), key_(key), make_(std::move(make)) {}
  template <class... P>
  SystemConfig(void (*fn)(P...))  // NOLINT: implicit on purpose, so a function can be passed as is
      : SystemConfig(detail::function_name_from_address(detail::function_key(fn)),
                     detail::function_key(fn), [fn] { return make_system(fn); }) {}
  // A group.
  SystemConfig(std::vector<SystemConfig> children, bool chained)
      : children_(std::move(children)), chained_(chained), is_group_(true) {}

  template <class T>
  SystemConfig after(const T& target) && {
    after_.push_back(to_target(target));
    return std::move(*this);
  }
  template <class T>
  SystemConfig after(const T& target) const& {
    SystemConfig c = *this;
    return std::move(c).after(target);
  }
  template <class T>
  SystemConfig before(const T& target) && {
    before_.push_back(to_target(target));
    return std::move(*this);
  }
  template <class T>
  SystemConfig before(const T& target) const& {
    SystemConfig c = *this;
    return std::move(c).before(target);
  }
  SystemConfig in_set(SystemSet set) && {
    sets_.emplace_back(set.name);
    return std::move(*this);
  }
  SystemConfig in_set(SystemSet set) const& {
    SystemConfig c = *this;
    return std::move(c).in_set(set);
  }

  bool is_group() const { return is_group_; }
  bool chained() const { return chained_; }
  const std::string& name() const { return name_; }
  const void* key() const { return key_; }
  std::unique_ptr<ErasedSystem> make() const { return make_(); }
  const std::vector<SystemConfig>& children() const { return children_; }
  const std::vector<OrderTarget>& after_targets() const { return after_; }
  const std::vector<OrderTarget>& before_targets() const { return before_; }
  const std::vector<std::string>& sets() const { return sets_; }

  static OrderTarget to_target(const OrderTarget& t) { return t; }
  static OrderTarget to_target(SystemSet s) { return OrderTarget{nullptr, std::string(s.name), "set " + std::string(s.name)}; }
  template <class... P>
  static OrderTarget to_target(void (*fn)(P...)) {
    return OrderTarget{detail::function_key(fn), {}, detail::function_name_from_address(detail::function_key(fn))};
  }
  template <auto F>
  static OrderTarget to_target(const SysRef<F>&) {
    return OrderTarget{detail::function_key(F), {}, detail::function_name<F>()};
  }

 private:
  std::string name_;
  const void* key_ = nullptr;
  std::function<std::unique_ptr<ErasedSystem>()> make_;
  std::vector<SystemConfig> children_;
  bool chained_ = false;
  bool is_group_ = false;
  std::vector<OrderTarget> after_;
  std::vector<OrderTarget> before_;
  std::vector<std::string> sets_;
};

template <auto F>
struct SysRef {
  SystemConfig config() const {
    return SystemConfig(detail::function_name<F>(), detail::function_key(F), [] { return make_system(F); });
  }
  operator SystemConfig() const { return config(); }  // NOLINT: implicit on purpose
  template <class T>
  SystemConfig after(const T& target) const {
    return config().after(target);
  }
  template <class T>
  SystemConfig before(const T& target) const {
    return config().before(target);
  }
  SystemConfig in_set(SystemSet set) const { return config().in_set(set); }
};

template <auto F>
inline constexpr SysRef<F> sys{};

template <class... C>
SystemConfig chain(C&&... members) {
  std::vector<SystemConfig> v;
  v.reserve(sizeof...(C));
  (v.emplace_back(SystemConfig(std::forward<C>(members))), ...);
  return SystemConfig(std::move(v), true);
}

template <class... C>
SystemConfig group(C&&... members) {
  std::vector<SystemConfig> v;
  v.reserve(sizeof...(C));
  (v.emplace_back(SystemConfig(std::forward<C>(members))), ...);
  return SystemConfig(std::move(v), false);
}

// Ordering of named sets within one schedule.
struct SetConfig {
  SystemSet set;
  std::vector<OrderTarget> after;
  std::vector<OrderTarget> before;
};

// Each listed set runs wholly before the next.
template <class... S>
std::vector<SetConfig> chain_sets(S... s) {
  std::vector<SystemSet> list{s...};
  std::vector<SetConfig> out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    SetConfig c{list[i], {}, {}};
    if (i > 0) c.after.push_back(SystemConfig::to_target(list[i - 1]));
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace tw::engine
