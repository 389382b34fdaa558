#include "platform/LongWork.h"

#include <sys/mman.h>

#include <utility>

#include "platform/ExactMemory.h"

namespace platform {

namespace {
ProgressReceiver& Receiver() {
  static ProgressReceiver receiver;
  return receiver;
}
}  // namespace

ProgressReceiver SetProgressReceiver(ProgressReceiver receiver) {
  return std::exchange(Receiver(), std::move(receiver));
}

bool ReportProgress(int percent) {
  const ProgressReceiver& r = Receiver();
  return r && r(percent);
}

void DiscardPages(Mapping& m, std::size_t from, std::size_t to) {
  if constexpr (kExactMemory) return;  // a heap block: kept whole
  if (!m.pView) return;
  if (to > m.nMapped) to = m.nMapped;
  from = (from + 4095) / 4096 * 4096;
  to = to / 4096 * 4096;
  if (from >= to) return;
  madvise(static_cast<char*>(m.pView) + from, to - from, MADV_DONTNEED);
}

}  // namespace platform
