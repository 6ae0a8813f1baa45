#pragma once
// Events<T>: a double buffer of events. Events sent during a frame stay
// readable through the end of the next frame, so a reader that runs before
// the writer in the frame still sees them once. Each reader keeps its own
// cursor (the id of the next event it has not read), so every reader sees
// every event exactly once.

#include <cstdint>
#include <utility>
#include <vector>

namespace tw::engine {

template <class T>
class Events {
 public:
  struct Instance {
    std::uint64_t id;
    T event;
  };

  void send(T event) { newer_.push_back(Instance{next_id_++, std::move(event)}); }

  // Called once per frame by the world: drops the older buffer.
  void update() {
    older_.swap(newer_);
    newer_.clear();
  }

  void clear() {
    older_.clear();
    newer_.clear();
  }

  std::uint64_t next_id() const { return next_id_; }
  std::size_t len() const { return older_.size() + newer_.size(); }
  bool empty() const { return len() == 0; }

  class Range {
   public:
    class iterator {
     public:
      using value_type = T;
      using difference_type = std::ptrdiff_t;
      iterator(const Range* r, std::size_t i) : r_(r), i_(i) {}
      const T& operator*() const { return r_->at(i_); }
      const T* operator->() const { return &r_->at(i_); }
      iterator& operator++() {
        ++i_;
        return *this;
      }
      bool operator==(const iterator& o) const { return i_ == o.i_; }
      bool operator!=(const iterator& o) const { return i_ != o.i_; }

     private:
      const Range* r_;
      std::size_t i_;
    };

    // The range holds the events stored when it was read: events sent while
    // it is walked belong to the next read, so none is read twice.
    Range(const std::vector<Instance>* a, std::size_t a_from, const std::vector<Instance>* b, std::size_t b_from)
        : a_(a), a_from_(a_from), na_(a->size() - a_from), b_(b), b_from_(b_from), nb_(b->size() - b_from) {}
    iterator begin() const { return iterator(this, 0); }
    iterator end() const { return iterator(this, size()); }
    std::size_t size() const { return na_ + nb_; }
    bool empty() const { return size() == 0; }
    const T& at(std::size_t i) const { return i < na_ ? (*a_)[a_from_ + i].event : (*b_)[b_from_ + i - na_].event; }

   private:
    const std::vector<Instance>* a_;
    std::size_t a_from_;
    std::size_t na_;
    const std::vector<Instance>* b_;
    std::size_t b_from_;
    std::size_t nb_;
  };

  // Every stored event with an id at or after the cursor; moves the cursor
  // past the newest event.
  Range read(std::uint64_t& cursor) const {
    Range r(&older_, from(older_, cursor), &newer_, from(newer_, cursor));
    cursor = next_id_;
    return r;
  }

  std::size_t unread(std::uint64_t cursor) const {
    return (older_.size() - from(older_, cursor)) + (newer_.size() - from(newer_, cursor));
  }

 private:
  static std::size_t from(const std::vector<Instance>& v, std::uint64_t cursor) {
    if (v.empty() || cursor <= v.front().id) return 0;
    std::uint64_t skip = cursor - v.front().id;
    return skip >= v.size() ? v.size() : static_cast<std::size_t>(skip);
  }

  std::vector<Instance> older_;
  std::vector<Instance> newer_;
  std::uint64_t next_id_ = 0;
};

}  // namespace tw::engine
