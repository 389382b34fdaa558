// A view of a whole file, or of writable scratch memory, given back when it goes out of
// scope on every path (an exception passing included).
#pragma once
#include <cstdint>

#include "platform/LongWork.h"  // DiscardPages
#include "platform/MappedMemory.h"
#include "platform/Types.h"

struct MappedFile {
  platform::Mapping hMapping;  // the platform's hold on the mapping; Unmap gives it back
  std::int64_t nSize = 0;      // bytes asked for; a reader may lower it to the bytes filled
  void* pView = nullptr;

  MappedFile() = default;
  ~MappedFile() { Unmap(); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // A real handle maps `size` bytes of that file read-only (nSize becomes what the file
  // really had, which is less when it shrank meanwhile); INVALID_HANDLE_VALUE asks for
  // `size` bytes of zeroed writable memory (rounded up to 4096). False when size <= 0 or
  // the platform refuses (errno tells why); nothing is held then.
  bool MapFile(HANDLE hFile, std::int64_t size);
  void Unmap();
  // Bytes [from, to) will not be read again: their whole pages go back to the system.
  void Discard(std::int64_t from, std::int64_t to) {
    if (pView) platform::DiscardPages(hMapping, std::size_t(from), std::size_t(to));
  }

  const BYTE* Bytes() const { return static_cast<const BYTE*>(pView); }
};
