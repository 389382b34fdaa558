// Arrays of hundreds of megabytes (the input model of a huge scenario) built afresh on every
// read: from the heap, each page of them is a page fault when first written, and filling
// them cost more than reading the text. Taken as scratch memory instead (huge pages where
// the system allows), they fault once per two megabytes.
#pragma once
#include <cstddef>
#include <new>
#include <vector>

#include "platform/MappedMemory.h"

namespace platform {

template <class T>
struct ScratchAllocator {
  using value_type = T;
  // Smaller blocks come from the heap, which reuses them.
  static constexpr std::size_t kScratchBytes = std::size_t(2) << 20;

  ScratchAllocator() noexcept = default;
  template <class U>
  ScratchAllocator(const ScratchAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kScratchBytes) return std::allocator<T>().allocate(n);
    Mapping m = MapScratch(bytes);
    if (!m.pView) throw std::bad_alloc();
    return static_cast<T*>(m.pView);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kScratchBytes) {
      std::allocator<T>().deallocate(p, n);
      return;
    }
    UnmapScratch(p, bytes);
  }
  template <class U>
  bool operator==(const ScratchAllocator<U>&) const noexcept { return true; }
};

template <class T>
using ScratchVector = std::vector<T, ScratchAllocator<T>>;

}  // namespace platform
