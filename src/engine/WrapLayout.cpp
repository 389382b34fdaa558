#include "engine/WrapLayout.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/EditGlobals.h"
#include "base/Pools.h"
#include "engine/EditCodes.h"
#include "platform/DeviceContext.h"

namespace {

constexpr int kRecordBytes = int(sizeof(EditLine));

EditLine* Records(ByteBuffer& buf) { return reinterpret_cast<EditLine*>(buf.pData); }

// The next free record, growing the buffer when it is full. The buffer may move, so the
// caller reaches earlier records by index, never by a pointer kept across this call.
EditLine& Append(ByteBuffer& buf, WrapContext& ctx) {
  if (ctx.nCount >= ctx.nCapacity || !buf.pData) {
    // A whole document of short lines needs millions of records: growing by a fixed step
    // alone would copy the buffer hundreds of times, so the step also scales with it.
    const long long grow = std::max<long long>({1, ctx.nGrowBy, ctx.nCapacity / 2});
    const long long cap = std::max<long long>(ctx.nCount + 1, ctx.nCapacity + grow);
    if (cap * kRecordBytes > 0x7FFFFFFF) throw std::bad_alloc();
    if (!buf.Resize(int(cap * kRecordBytes))) throw std::bad_alloc();
    ctx.nCapacity = int(cap);
  }
  return Records(buf)[ctx.nCount++];
}

void WriteHead(ByteBuffer& buf, const EditLine* head, WrapContext& ctx) {
  const EditLine src = *head;  // `head` may be a record the append below moves over
  EditLine& r = Append(buf, ctx);
  r.flags = src.flags & ~std::uint32_t(ELF_CONTINUATION | ELF_HAS_EOL);
  r.nLogical = src.nLogical;
  r.nStartCol = 0;
  r.nLength = r.nSpan = src.nSpan;
  r.nSelStart = r.nSelEnd = -1;
  r.pText = src.pText;
  r.pBlock = src.pBlock;
}

// Ends the segment that began at `segStart` at `brk` and opens the next one there.
void StartContinuation(ByteBuffer& buf, WrapContext& ctx, const char* text, int len,
                       int segStart, int brk, int col, int& continuations) {
  Records(buf)[ctx.nCount - 1].nLength = brk - segStart;
  EditLine& c = Append(buf, ctx);
  c.flags = ELF_CONTINUATION;
  c.nLogical = -1;
  c.nStartCol = col;
  c.nLength = len - brk;
  c.nSpan = ++continuations;
  c.nSelStart = c.nSelEnd = -1;
  c.pText = const_cast<char*>(text) + brk;
  c.pBlock = nullptr;
}

void FinishLine(ByteBuffer& buf, WrapContext& ctx) {
  Records(buf)[ctx.nCount - 1].flags |= ELF_HAS_EOL;
}

bool IsBlank(unsigned char b) { return b == ' ' || b == '\t'; }

// A word that does not fit moves whole to the next display line when a blank before it
// in the same segment lets it; `col` follows the break back.
void BackOffToBlank(const char* text, int segStart, int& brk, int& col) {
  for (int i = brk - 1; i > segStart; --i) {
    if (IsBlank(static_cast<unsigned char>(text[i]))) {
      col -= brk - (i + 1);
      brk = i + 1;
      return;
    }
  }
}

}  // namespace

void BeginWrapBuffer(ByteBuffer& buf, WrapContext& ctx, int bytes) {
  ctx.nCount = 0;
  ctx.nCapacity = kWrapInitialRecords;
  ctx.nGrowBy = kWrapGrowMany;
  const int want = std::max(bytes, kWrapInitialRecords * kRecordBytes);
  if (!buf.Resize(want)) throw std::bad_alloc();
  ctx.nCapacity = want / kRecordBytes;
}

void WrapLinePixels(ByteBuffer& buf, const EditLine* head, WrapContext& ctx) {
  const int len = head->nSpan;
  const char* text = head->pText;
  WriteHead(buf, head, ctx);
  if (len <= 0 || !text || !ctx.hdc) {
    FinishLine(buf, ctx);
    return;
  }
  const EditGlobals& g = theEditGlobals;
  IDeviceContext& dc = *ctx.hdc;
  const int budget = ctx.nWidth - 1;
  const int wide = std::max(1, ctx.nWideCharWidth);
  const int tab = std::max(1, ctx.nTabSize);
  int segStart = 0, col = 0, continuations = 0;
  for (;;) {
    int chunk = segStart, width = 0, brk = -1;
    bool fits = false;  // the rest of the line fits on this segment
    while (brk < 0 && !fits) {
      int n = std::max(1, (budget - width) / wide);
      const int col0 = col, width0 = width;
      for (;;) {
        // n characters from the chunk; a TAB counts as the columns it spans and is
        // measured by the font as one glyph, so its true width is corrected here.
        int p = chunk, taken = 0, correction = 0;
        col = col0;
        while (taken < n && p < len) {
          const unsigned char b = static_cast<unsigned char>(text[p]);
          if (g.IsLead(b)) {
            p = std::min(p + 2, len);
            col += 2;
            ++taken;
          } else if (b == '\t') {
            const int t = tab - col % tab;
            col += t;
            taken += t;
            correction += t * ctx.nSpaceWidth - ctx.nTabGlyphWidth;
            ++p;
          } else {
            ++col;
            ++taken;
            ++p;
          }
        }
        const int w = width0 + correction + dc.GetTextExtent(text + chunk, p - chunk).cx;
        if (p >= len) {
          if (w <= budget) {
            fits = true;
            break;
          }
        } else if (w < budget) {
          chunk = p;
          width = w;
          break;
        } else if (w == budget) {
          brk = p;
          break;
        }
        // Too wide: measure fewer characters, down to one.
        if (n > 1) {
          n = std::max(1, n / 10);
          continue;
        }
        if (chunk == segStart) {
          // A display line holds at least one character, however narrow the window.
          if (p >= len) fits = true;
          else brk = p;
        } else {
          brk = chunk;
          col = col0;
        }
        break;
      }
    }
    if (fits) break;
    // A break on a blank needs no back-off, nor one between double-byte characters, which
    // may break anywhere.
    const unsigned char at = static_cast<unsigned char>(text[brk]);
    if (!IsBlank(at) && !g.IsLead(at)) BackOffToBlank(text, segStart, brk, col);
    StartContinuation(buf, ctx, text, len, segStart, brk, col, continuations);
    segStart = brk;
  }
  FinishLine(buf, ctx);
}

void WrapLineColumns(ByteBuffer& buf, const EditLine* head, WrapContext& ctx) {
  const int len = head->nSpan;
  const char* text = head->pText;
  WriteHead(buf, head, ctx);
  const int tab = std::max(1, ctx.nTabSize);
  const int width = std::max(1, ctx.nWidth);
  // No line of that many bytes can be wider than the width: nothing to scan.
  if (len <= 0 || !text || static_cast<long long>(tab) * len <= ctx.nWidth) {
    FinishLine(buf, ctx);
    return;
  }
  const EditGlobals& g = theEditGlobals;
  int segStart = 0, col = 0, p = 0, continuations = 0;
  for (;;) {
    int taken = 0, last = p, lastCol = col;
    while (taken < width && p < len) {
      last = p;
      lastCol = col;
      const unsigned char b = static_cast<unsigned char>(text[p]);
      int w;
      if (g.IsLead(b)) {
        w = 2;
        p = std::min(p + 2, len);
      } else {
        w = b == '\t' ? tab - col % tab : 1;
        ++p;
      }
      col += w;
      taken += w;
    }
    // Reaching the end finishes the line even when its last character went past the width.
    if (p >= len) break;
    int brk = p;
    if (taken > width && last > segStart) {
      brk = last;
      col = lastCol;
    }
    if (!IsBlank(static_cast<unsigned char>(text[brk]))) BackOffToBlank(text, segStart, brk, col);
    StartContinuation(buf, ctx, text, len, segStart, brk, col, continuations);
    segStart = p = brk;
  }
  FinishLine(buf, ctx);
}

namespace {

void LayOut(ByteBuffer& buf, const EditLine* head, int mode, WrapContext& ctx) {
  if (mode == WRAP_WINDOW) {
    WrapLinePixels(buf, head, ctx);
  } else if (mode == WRAP_COLUMNS) {
    WrapLineColumns(buf, head, ctx);
  } else {
    const EditLine src = *head;
    EditLine& r = Append(buf, ctx);
    r = src;
    r.nLength = r.nSpan;
    r.flags |= ELF_HAS_EOL;
  }
}

}  // namespace

int LayoutOneLine(ByteBuffer& buf, const EditLine* head, int mode, WrapContext& ctx) {
  ctx.nCount = 0;
  ctx.nCapacity = buf.pData ? buf.nLength / kRecordBytes : 0;
  ctx.nGrowBy = kWrapGrowOne;
  LayOut(buf, head, mode, ctx);
  return ctx.nCount;
}

int LayoutLines(ByteBuffer& buf, const EditLine* heads, int n, int& index, int mode,
                WrapContext& ctx) {
  if (n <= 0) return 0;
  BeginWrapBuffer(buf, ctx, kWrapInitialRecords * kRecordBytes);
  int at = index;
  for (int i = 0; i < n; ++i) {
    if (i == index) at = ctx.nCount;
    LayOut(buf, heads + i, mode, ctx);
  }
  if (mode != WRAP_NONE) index = at;
  return ctx.nCount;
}
