#include "platform/MappedMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/ExactMemory.h"

namespace platform {

Mapping MapFileReadOnly(HANDLE file, std::size_t size) {
  Mapping m;
  if (file < 0 || size == 0) return m;
  // The file is copied into private memory rather than mapped: a mapped file that another
  // program shortens while we read it kills the whole editor with SIGBUS, and a read error
  // in a mapping does the same. Reading costs one copy, the same as the floor it is
  // measured against, and turns both into results we can report.
  m = MapScratch(size);
  if (!m.pView) return m;
  char* dst = static_cast<char*>(m.pView);
  std::size_t got = 0;
  while (got < size) {
    ssize_t r = ::pread(file, dst + got, size - got, off_t(got));
    if (r < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      Unmap(m);
      errno = err;
      return m;
    }
    if (r == 0) break;  // the file got shorter since its size was taken
    got += std::size_t(r);
  }
  m.nFilled = got;
  return m;
}

Mapping MapScratch(std::size_t size) {
  Mapping m;
  if (size == 0) return m;
  if constexpr (kExactMemory) {
    void* p = std::calloc(size, 1);
    if (!p) {
      errno = ENOMEM;
      return m;
    }
    m.pView = p;
    m.nMapped = m.nFilled = size;
    return m;
  }
  std::size_t rounded = (size + 4095) / 4096 * 4096;
  void* p = mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return m;
  // Scratch regions of a large file's size are filled right away; huge pages cut the
  // page faults of filling them by a factor of 512 where the system allows it.
  if (rounded >= (std::size_t(2) << 20)) madvise(p, rounded, MADV_HUGEPAGE);
  m.pView = p;
  m.nMapped = rounded;
  m.nFilled = size;
  return m;
}

void UnmapScratch(void* view, std::size_t size) {
  Mapping m;
  m.pView = view;
  m.nMapped = kExactMemory ? size : (size + 4095) / 4096 * 4096;
  Unmap(m);
}

void Unmap(Mapping& m) {
  if (m.pView) {
    if constexpr (kExactMemory) std::free(m.pView);
    else munmap(m.pView, m.nMapped);
  }
  m.pView = nullptr;
  m.nMapped = 0;
  m.nFilled = 0;
}

}  // namespace platform
