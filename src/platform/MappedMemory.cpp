#include "platform/MappedMemory.h"

#include <sys/mman.h>

namespace platform {

Mapping MapFileReadOnly(HANDLE file, std::size_t size) {
  Mapping m;
  if (file < 0 || size == 0) return m;
  // The whole file is about to be read once from start to end: fault it in with one call
  // instead of one trap per few pages.
  void* p = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file, 0);
  if (p == MAP_FAILED) return m;
  madvise(p, size, MADV_SEQUENTIAL);
  m.pView = p;
  m.nMapped = size;
  return m;
}

Mapping MapScratch(std::size_t size) {
  Mapping m;
  if (size == 0) return m;
  std::size_t rounded = (size + 4095) / 4096 * 4096;
  void* p = mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return m;
  // Scratch regions of a large file's size are filled right away; huge pages cut the
  // page faults of filling them by a factor of 512 where the system allows it.
  if (rounded >= (std::size_t(2) << 20)) madvise(p, rounded, MADV_HUGEPAGE);
  m.pView = p;
  m.nMapped = rounded;
  return m;
}

void Unmap(Mapping& m) {
  if (m.pView) munmap(m.pView, m.nMapped);
  m.pView = nullptr;
  m.nMapped = 0;
}

}  // namespace platform
