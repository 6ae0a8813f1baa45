#pragma once
// How systems are handed to a schedule:
//   sys<f>                      one system; its name is the function's name
//                               with its namespaces below the project's root
//                               ("client::app::net_pump")
//   chain(a, b, c)              members run in the listed order
//   group(a, b)                 members with no order among them
//   x.after(t) / x.before(t)    t: a function, sys<f>, or a SystemSet;
//                               on a group, the constraint holds for every member
//   x.in_set(s)                 membership in a named set
// sys<f> is the system's label: ordering against sys<f> means against the
// system made from f in the same schedule. Its identity is an object tied to
// the template sys<f>, never the function's address: a linker may fold two
// functions with identical code into one address, and both must stay two
// systems. For the same reason a bare function pointer is not accepted.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tw/engine/app/labels.hpp"
#include "tw/engine/ecs/system.hpp"

namespace tw::engine {

namespace detail {
// The function's name as the compiler spells it, without a leading '&', a
// parameter list, anonymous namespaces or the root namespace that holds the
// engine (the one above `engine::`, found from the compiler's own spelling).
std::string short_function_name(std::string_view pretty);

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

// One writable object per registered function: its address is the system's key.
template <auto F>
struct SystemKeyTag {
  static inline char id = 0;
};
template <auto F>
constexpr const void* system_key() {
  return &SystemKeyTag<F>::id;
}

template <class...>
inline constexpr bool always_false = false;
}  // namespace detail

// The target of an ordering constraint: a system's function or a named set.
struct OrderTarget {
  const void* key = nullptr;  // the system's key (see sys<f>); null for a set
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
  SystemConfig(void (*)(P...)) {  // NOLINT: implicit, to reach the message below
    static_assert(detail::always_false<P...>, "pass a system as sys<f>, not as a function pointer");
  }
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
  static OrderTarget to_target(SystemSet s) {
    return OrderTarget{nullptr, std::string(s.name), "set " + std::string(s.name)};
  }
  template <class... P>
  static OrderTarget to_target(void (*)(P...)) {
    static_assert(detail::always_false<P...>, "order against sys<f>, not against a function pointer");
    return {};
  }
  template <auto F>
  static OrderTarget to_target(const SysRef<F>&) {
    return OrderTarget{detail::system_key<F>(), {}, detail::function_name<F>()};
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
    return SystemConfig(detail::function_name<F>(), detail::system_key<F>(), [] { return make_system(F); });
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
