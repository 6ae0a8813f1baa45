#pragma once
// PodArray<T>: a growable array of trivially copyable elements, for the
// storages' dense and sparse arrays. A large array lives in pages of its own
// that grow by remapping (on Linux), not by copying into fresh memory:
// filling a storage then touches each page once, where a vector touches its
// old and new blocks at every doubling (spawning a hundred thousand
// entities was mostly page faults and copies). Small arrays, and other
// systems, use realloc.

#include <cstddef>
#include <cstring>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

namespace tw::engine {

namespace detail {
// Blocks of at least this many bytes are mapped pages of their own.
inline constexpr std::size_t POD_ARRAY_MAPPED_BYTES = std::size_t{256} * 1024;
// Grows (or first allocates, when `old_bytes` is 0) a block; keeps the
// contents; throws bad_alloc when there is no memory.
void* grow_block(void* block, std::size_t old_bytes, std::size_t new_bytes);
void free_block(void* block, std::size_t bytes);
}  // namespace detail

template <class T>
class PodArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  PodArray() = default;
  ~PodArray() { detail::free_block(data_, capacity_ * sizeof(T)); }
  PodArray(const PodArray&) = delete;
  PodArray& operator=(const PodArray&) = delete;
  PodArray(PodArray&& o) noexcept
      : data_(std::exchange(o.data_, nullptr)), size_(std::exchange(o.size_, 0)), capacity_(std::exchange(o.capacity_, 0)) {}
  PodArray& operator=(PodArray&& o) noexcept {
    if (this != &o) {
      detail::free_block(data_, capacity_ * sizeof(T));
      data_ = std::exchange(o.data_, nullptr);
      size_ = std::exchange(o.size_, 0);
      capacity_ = std::exchange(o.capacity_, 0);
    }
    return *this;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& back() { return data_[size_ - 1]; }
  operator std::span<const T>() const { return {data_, size_}; }

  void push_back(const T& value) {
    if (size_ == capacity_) grow(size_ + 1);
    std::memcpy(static_cast<void*>(data_ + size_), &value, sizeof(T));
    ++size_;
  }
  void pop_back() { --size_; }
  // Grows to n elements, the new ones value-initialised; never shrinks.
  void grow_to(std::size_t n) {
    if (n <= size_) return;
    if (n > capacity_) grow(n);
    for (std::size_t i = size_; i < n; ++i) new (data_ + i) T{};
    size_ = n;
  }

 private:
  void grow(std::size_t need) {
    std::size_t cap = capacity_ < 16 ? 16 : capacity_ * 2;
    if (cap < need) cap = need;
    data_ = static_cast<T*>(detail::grow_block(data_, capacity_ * sizeof(T), cap * sizeof(T)));
    capacity_ = cap;
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace tw::engine
