#include "engine/MappedFile.h"

bool MappedFile::MapFile(HANDLE hFile, std::int64_t size) {
  if (size <= 0) return false;
  Unmap();
  platform::Mapping m = hFile == INVALID_HANDLE_VALUE
                            ? platform::MapScratch(std::size_t(size))
                            : platform::MapFileReadOnly(hFile, std::size_t(size));
  if (!m.pView) return false;
  hMapping = m;
  nSize = std::int64_t(m.nFilled);  // a file that shrank meanwhile gives fewer bytes
  pView = m.pView;
  return true;
}

void MappedFile::Unmap() {
  if (pView) {
    nSize = 0;
    pView = nullptr;
  }
  if (hMapping.pView) platform::Unmap(hMapping);
}
