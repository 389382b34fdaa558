// Memory mappings: a read-only view of an open file, or writable scratch memory that is
// not backed by any file. Both come back as one region that Unmap gives back.
#pragma once
#include <cstddef>

// A file handle is a POSIX descriptor; this value asks for scratch memory instead.
using HANDLE = int;
constexpr HANDLE INVALID_HANDLE_VALUE = -1;

namespace platform {

struct Mapping {
  void* pView = nullptr;
  std::size_t nMapped = 0;  // bytes actually mapped (scratch sizes are rounded up)
};

// Maps the first `size` bytes of `file` read-only. A null view means it failed.
Mapping MapFileReadOnly(HANDLE file, std::size_t size);
// Maps `size` bytes of zeroed, writable memory rounded up to the page granule (4096).
Mapping MapScratch(std::size_t size);
void Unmap(Mapping& m);

}  // namespace platform
