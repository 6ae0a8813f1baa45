#pragma once
// Mut<T>: write access to a component or resource that records the change
// tick. Every non-const access marks the value changed; read() does not;
// set_if_changed() marks only when the new value differs; bypass_change_detection()
// writes without marking (for systems that decide themselves when a value
// counts as changed).

#include <utility>

#include "tw/engine/ecs/tick.hpp"

namespace tw::engine {

template <class T>
class Mut {
 public:
  Mut(T* value, ComponentTicks* ticks, Tick last_run, Tick this_run)
      : value_(value), ticks_(ticks), last_run_(last_run), this_run_(this_run) {}

  T& operator*() {
    set_changed();
    return *value_;
  }
  T* operator->() {
    set_changed();
    return value_;
  }
  const T& operator*() const { return *value_; }
  const T* operator->() const { return value_; }
  const T& read() const { return *value_; }

  void set_changed() { ticks_->changed = this_run_; }
  T& bypass_change_detection() { return *value_; }

  // Writes and marks only when the value differs; returns whether it did.
  template <class U>
  bool set_if_changed(U&& value) {
    if (*value_ == value) return false;
    *value_ = std::forward<U>(value);
    set_changed();
    return true;
  }

  bool is_added() const { return tick_is_newer(ticks_->added, last_run_); }
  bool is_changed() const { return tick_is_newer(ticks_->changed, last_run_); }
  const ComponentTicks& ticks() const { return *ticks_; }

 private:
  T* value_;
  ComponentTicks* ticks_;
  Tick last_run_;
  Tick this_run_;
};

}  // namespace tw::engine
