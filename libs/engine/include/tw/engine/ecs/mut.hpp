#pragma once
// Mut<T>: access to a component or resource that may write it and records
// the change tick of a write. Only writes mark the value changed:
//   *m, m->field, m.read()     read; never marks
//   m.write()                  the value for writing; marks it changed
//   m.set(v)                   assigns and marks
//   m.set_if_changed(v)        assigns and marks only when the value differs
//   m.set_changed()            marks without writing
//   m.bypass_change_detection() writes without marking, for state that no
//                              reader watches (caches, scratch buffers)
//
// A Mut<T> of a component points into its type's storage: it is valid until
// the next structural change of that type (an insert of T on an entity that
// lacked it, a removal of T, a despawn of an entity with T). Debug builds
// check this on every access and throw StaleReferenceError.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "tw/engine/ecs/tick.hpp"
#include "tw/engine/ecs/type_key.hpp"

#if !defined(NDEBUG) && !defined(TW_ENGINE_CHECK_REFERENCES)
#define TW_ENGINE_CHECK_REFERENCES 1
#endif

namespace tw::engine {

// A reference into a storage was used after the storage changed structure.
class StaleReferenceError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

namespace detail {
[[noreturn]] void stale_reference(std::string_view type);
}  // namespace detail

template <class T>
class Mut {
 public:
  // `layout` is the storage's count of structural changes (null for
  // resources, which never move while they exist).
  Mut(T* value, ComponentTicks* ticks, Tick last_run, Tick this_run, const std::uint64_t* layout = nullptr)
      : value_(value), ticks_(ticks), last_run_(last_run), this_run_(this_run) {
#if TW_ENGINE_CHECK_REFERENCES
    layout_ = layout;
    layout_seen_ = layout ? *layout : 0;
#else
    (void)layout;
#endif
  }

  const T& operator*() const { return read(); }
  const T* operator->() const { return &read(); }
  const T& read() const {
    check();
    return *value_;
  }

  T& write() {
    set_changed();
    return *value_;
  }
  template <class U>
  void set(U&& value) {
    write() = std::forward<U>(value);
  }
  // Writes and marks only when the value differs; returns whether it did.
  template <class U>
  bool set_if_changed(U&& value) {
    if (read() == value) return false;
    write() = std::forward<U>(value);
    return true;
  }
  void set_changed() {
    check();
    ticks_->changed = this_run_;
  }
  T& bypass_change_detection() {
    check();
    return *value_;
  }

  bool is_added() const { return tick_is_newer(ticks().added, last_run_); }
  bool is_changed() const { return tick_is_newer(ticks().changed, last_run_); }
  const ComponentTicks& ticks() const {
    check();
    return *ticks_;
  }

 private:
  void check() const {
#if TW_ENGINE_CHECK_REFERENCES
    if (layout_ && *layout_ != layout_seen_) detail::stale_reference(type_name<T>());
#endif
  }

  T* value_;
  ComponentTicks* ticks_;
  Tick last_run_;
  Tick this_run_;
#if TW_ENGINE_CHECK_REFERENCES
  const std::uint64_t* layout_ = nullptr;
  std::uint64_t layout_seen_ = 0;
#endif
};

}  // namespace tw::engine
