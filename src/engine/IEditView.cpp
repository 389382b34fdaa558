#include "engine/IEditView.h"

#include <cstring>
#include <new>

#include "base/Pools.h"

int IEditView::RewrapLine(ByteBuffer& buf, const EditLine* head) {
  return UnwrappedRewrapLine(buf, head);
}

int IEditView::RewrapLines(ByteBuffer& buf, ConstLineRecords heads, int n, int& index) {
  (void)index;  // unwrapped, input i is output i
  return UnwrappedRewrapLines(buf, heads, n);
}

int UnwrappedRewrapLine(ByteBuffer& buf, const EditLine* head) {
  return UnwrappedRewrapLines(buf, head, 1);
}

int UnwrappedRewrapLines(ByteBuffer& buf, ConstLineRecords heads, int n) {
  if (n <= 0) return 0;
  // `heads` never points into `buf`: growing the buffer may move it.
  auto* out = reinterpret_cast<EditLine*>(buf.Resize(n * int(sizeof(EditLine))));
  if (!out) throw std::bad_alloc();
  for (int i = 0; i < n; ++i) out[i] = heads[i];
  for (int i = 0; i < n; ++i) out[i].nLength = out[i].nSpan;
  out[n - 1].flags |= ELF_HAS_EOL;
  return n;
}
