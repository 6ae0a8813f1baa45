#pragma once
// ButtonInput<T>: which buttons are held, and which went down or up this
// frame. A press and a release in the same frame leave the button released
// but still just pressed (and just released), so a quick tap is never lost.
// Sets keep the order in which buttons went down.

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace tw::engine {

template <class T>
class ButtonInput {
 public:
  void press(T b) {
    if (!contains(pressed_, b)) {
      pressed_.push_back(b);
      add(just_pressed_, b);
    }
  }
  void release(T b) {
    if (erase(pressed_, b)) add(just_released_, b);
  }
  void release_all() {
    for (const T& b : pressed_) add(just_released_, b);
    pressed_.clear();
  }
  // Forgets this frame's edges; called before each frame's events are applied.
  void clear() {
    just_pressed_.clear();
    just_released_.clear();
  }
  void reset_all() {
    pressed_.clear();
    clear();
  }

  bool pressed(T b) const { return contains(pressed_, b); }
  bool just_pressed(T b) const { return contains(just_pressed_, b); }
  bool just_released(T b) const { return contains(just_released_, b); }
  bool any_pressed(std::initializer_list<T> bs) const {
    return std::any_of(bs.begin(), bs.end(), [&](const T& b) { return pressed(b); });
  }
  bool any_just_pressed(std::initializer_list<T> bs) const {
    return std::any_of(bs.begin(), bs.end(), [&](const T& b) { return just_pressed(b); });
  }
  const std::vector<T>& get_pressed() const { return pressed_; }
  const std::vector<T>& get_just_pressed() const { return just_pressed_; }
  const std::vector<T>& get_just_released() const { return just_released_; }

 private:
  static bool contains(const std::vector<T>& v, const T& b) { return std::find(v.begin(), v.end(), b) != v.end(); }
  static void add(std::vector<T>& v, const T& b) {
    if (!contains(v, b)) v.push_back(b);
  }
  static bool erase(std::vector<T>& v, const T& b) {
    auto it = std::find(v.begin(), v.end(), b);
    if (it == v.end()) return false;
    v.erase(it);
    return true;
  }

  std::vector<T> pressed_;
  std::vector<T> just_pressed_;
  std::vector<T> just_released_;
};

}  // namespace tw::engine
