#include "platform/Cursor.h"

namespace {
const int kIds[] = {IDC_ARROW, IDC_IBEAM, IDC_CROSS};
}

HCURSOR LoadCursor(int id) {
  for (const int& known : kIds)
    if (known == id) return &known;
  return nullptr;
}

// System cursors are shared; there is nothing to free.
void DestroyCursor(HCURSOR) {}

int CursorId(HCURSOR cursor) { return cursor ? *static_cast<const int*>(cursor) : 0; }
