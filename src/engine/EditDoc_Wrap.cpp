// Laying the whole document out again when the wrap mode or width changes.
#include <algorithm>

#include "base/Pools.h"
#include "engine/EditDoc.h"
#include "engine/WrapLayout.h"

namespace {

// Progress goes out in hundredths of the logical lines, then 100 at the end unless the
// walk already sent a hundred; on every way out, a failure or a stop included, so that the
// host always hears the work end. Line tells whether the receiver asked to stop.
class Progress {
 public:
  Progress(CLumEditDoc& doc, int lines) : m_doc(doc), m_step(std::max(1, (lines + 99) / 100)) {}
  ~Progress() { Done(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  bool Line(int k) {
    if (k % m_step != 0 || m_sent >= 100) return false;
    return m_doc.Notify(EN_PROGRESS, ++m_sent) != 0;
  }
  void Done() {
    if (m_sent < 100) m_doc.Notify(EN_PROGRESS, 100);
    m_sent = 100;
  }

 private:
  CLumEditDoc& m_doc;
  int m_step;
  int m_sent = 0;
};

}  // namespace

// A nonzero answer to a progress report drops the layout made so far: the array, the mode
// and the width stay as they were, and the result is 0.
int CLumEditDoc::WrapAll(int mode, WrapContext& ctx) {
  if (mode != WRAP_WINDOW && mode != WRAP_COLUMNS) return 0;
  // The window stays alive while a progress report is answered; a resize it delivers must
  // not start a second layout over the array this one is still reading.
  static bool running = false;
  if (running) return 0;
  struct Running {
    bool& flag;
    explicit Running(bool& f) : flag(f) { flag = true; }
    ~Running() { flag = false; }
  } hold(running);
  ByteBuffer buf;
  ScopedBuffer guard(buf);
  BeginWrapBuffer(buf, ctx, kWrapBufferBytes);
  Progress progress(*this, m_nLogicalLines);
  int k = 0;
  auto dropNumbers = [&] {
    // Unwrapped lines carry no logical numbers.
    if (m_nWrapMode == WRAP_NONE)
      for (int i = 0; i < m_nLines; ++i) Line(i).nLogical = -1;
  };
  try {
    // Heads only: whatever the current wrapping, each logical line starts from its head.
    for (int i = 0; i < m_nLines; ++i) {
      EditLine& src = Line(i);
      if (src.flags & ELF_CONTINUATION) continue;
      if (progress.Line(k)) {
        // Stopped by the user: the layout so far is dropped with its buffer.
        dropNumbers();
        return 0;
      }
      src.nLogical = k++;
      if (mode == WRAP_WINDOW) WrapLinePixels(buf, &src, ctx);
      else WrapLineColumns(buf, &src, ctx);
    }
  } catch (...) {
    // The layout failed (out of memory): the array stays as it was.
    dropNumbers();
    throw;
  }
  // The array changes only now, after the layout has succeeded.
  if (ctx.nCount > 0) {
    TextPos pos{};
    ReplaceLines(reinterpret_cast<const EditLine*>(buf.pData), 0, m_nLines, ctx.nCount, pos);
    m_nLogicalLines = k;
    m_nWrapWidth = ctx.nWidth;
    m_nWrapMode = mode;
  }
  progress.Done();
  return ctx.nCount > 0 ? 1 : 0;
}

void CLumEditDoc::UnwrapAll() {
  Progress progress(*this, m_nLogicalLines);
  int w = 0, k = 0;
  for (int r = 0; r < m_nLines; ++r) {
    const EditLine src = Line(r);
    if (src.flags & ELF_CONTINUATION) continue;
    progress.Line(k++);
    EditLine& d = Line(w++);
    d.flags = src.flags | ELF_HAS_EOL;
    d.nLogical = -1;
    d.nStartCol = 0;
    d.nLength = d.nSpan = src.nSpan;
    d.nSelStart = d.nSelEnd = -1;
    d.pText = src.pText;
    d.pBlock = src.pBlock;
  }
  RemoveLineSlots(w, m_nLines - w);
  m_nWrapWidth = 0;
  m_nWrapMode = WRAP_NONE;
  if (m_nLines > 0) Line(m_nLines - 1).flags &= ~std::uint32_t(ELF_HAS_EOL);
  m_nLogicalLines = m_nLines;
  progress.Done();
}
