/*
 * Grows and frees raw memory blocks, taking small ones from the C heap and, on Linux, large ones
 * from anonymous mappings. The block itself doesn't record which kind it is. That is worked out
 * from the byte size, so both functions must be told the block's current size exactly.
 */
#include "tw/engine/ecs/pod_array.hpp"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tw::engine::detail {

namespace {
void* checked(void* p) {
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
}  // namespace

#if defined(__linux__)

namespace {
bool mapped(std::size_t bytes) { return bytes >= POD_ARRAY_MAPPED_BYTES; }
}  // namespace

void* grow_block(void* block, std::size_t old_bytes, std::size_t new_bytes) {
  // A mapped block must not be resized to below the threshold: realloc only accepts heap pointers.
  if (!mapped(new_bytes)) return checked(std::realloc(block, new_bytes));
  if (block != nullptr && mapped(old_bytes)) {
    void* p = ::mremap(block, old_bytes, new_bytes, MREMAP_MAYMOVE);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return p;
  }
  void* p = ::mmap(nullptr, new_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  if (block != nullptr) {
    std::memcpy(p, block, old_bytes);
    std::free(block);
  }
  return p;
}

void free_block(void* block, std::size_t bytes) {
  if (block == nullptr) return;
  if (mapped(bytes)) {
    ::munmap(block, bytes);
  } else {
    std::free(block);
  }
}

#else

void* grow_block(void* block, std::size_t, std::size_t new_bytes) { return checked(std::realloc(block, new_bytes)); }
void free_block(void* block, std::size_t) { std::free(block); }

#endif

}  // namespace tw::engine::detail
