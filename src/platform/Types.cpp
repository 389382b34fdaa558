#include "platform/Types.h"

#include <algorithm>

bool IntersectRect(RECT* out, const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (r.IsEmpty()) {
    *out = RECT{};
    return false;
  }
  *out = r;
  return true;
}

bool UnionRect(RECT* out, const RECT& a, const RECT& b) {
  if (a.IsEmpty() && b.IsEmpty()) {
    *out = RECT{};  // like an empty intersection: no stray corners of an empty input
  } else if (a.IsEmpty()) {
    *out = b;
  } else if (b.IsEmpty()) {
    *out = a;
  } else {
    *out = RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
  }
  return !out->IsEmpty();
}
