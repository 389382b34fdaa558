// Memory mappings: the contents of an open file, or writable scratch memory that is not
// backed by any file. Both come back as one region that Unmap gives back.
#pragma once
#include <cstddef>

// A file handle is a POSIX descriptor; this value asks for scratch memory instead.
using HANDLE = int;
constexpr HANDLE INVALID_HANDLE_VALUE = -1;

namespace platform {

struct Mapping {
  void* pView = nullptr;
  std::size_t nMapped = 0;  // bytes actually mapped (scratch sizes are rounded up)
  std::size_t nFilled = 0;  // bytes of the file it holds (fewer when the file shrank)
};

// The first `size` bytes of `file` in private memory (a copy, so that the file changing
// meanwhile cannot fault the reader). A null view means it failed, with errno set; a file
// shorter than `size` gives what it has, and nothing is not a failure.
Mapping MapFileReadOnly(HANDLE file, std::size_t size);
// Maps `size` bytes of zeroed, writable memory rounded up to the page granule (4096).
Mapping MapScratch(std::size_t size);
void Unmap(Mapping& m);
// Gives back what MapScratch(size) gave.
void UnmapScratch(void* view, std::size_t size);

}  // namespace platform
