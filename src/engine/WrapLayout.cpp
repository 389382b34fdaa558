#include "engine/WrapLayout.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/EditGlobals.h"
#include "base/Pools.h"
#include "engine/EditCodes.h"
#include "platform/CodePage.h"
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

// The column after the bytes from..to of a line, starting at column `col`.
int ColumnAfter(const char* text, int from, int to, int len, int col, int tab) {
  const EditGlobals& g = theEditGlobals;
  while (from < to) {
    const unsigned char b = static_cast<unsigned char>(text[from]);
    if (g.IsLead(b)) {
      from += codepage::CharLength(text + from, text + len);
      col += 2;
    } else {
      col = b == '\t' ? col + tab - col % tab : col + 1;
      ++from;
    }
  }
  return col;
}

// Whether the character ending at `brk` (the segment starting at `segStart`) is a double-
// byte or four-byte one: text in such characters may break between any two of them.
bool WideBefore(const char* text, int segStart, int brk, int len) {
  const EditGlobals& g = theEditGlobals;
  int p = segStart, last = 1;
  while (p < brk) {
    last = g.IsLead(static_cast<unsigned char>(text[p])) ? codepage::CharLength(text + p, text + len)
                                                           : 1;
    p += last;
  }
  return last > 1;
}

// Where the row that began at `segStart` ends when the text would run past the width at
// `brk`. Blanks hang at the end of the row they follow, never begin the next one. Between
// a word and what follows it with no blank (a number, a unit such as kW/m², a name) the
// break goes back to the last blank or comma in the row, so that nothing is split that
// reads as one; only a row with neither breaks where the width ends. `col` is the column
// at the break. Returns false when the rest of the line is blanks: the line ends here.
bool PlaceBreak(const char* text, int len, int segStart, int segCol, int tab, int& brk,
                int& col) {
  const unsigned char at = static_cast<unsigned char>(text[brk]);
  const bool wide = theEditGlobals.IsLead(at) && WideBefore(text, segStart, brk, len);
  if (!IsBlank(at) && !wide) {
    for (int i = brk - 1; i > segStart; --i) {
      const unsigned char b = static_cast<unsigned char>(text[i]);
      if (IsBlank(b) || b == ',') {
        brk = i + 1;
        break;
      }
    }
  }
  while (brk < len && IsBlank(static_cast<unsigned char>(text[brk]))) ++brk;
  col = ColumnAfter(text, segStart, brk, len, segCol, tab);
  return brk < len;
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
    const int segCol = col;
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
            p += codepage::CharLength(text + p, text + len);  // two bytes, or four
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
    if (fits || !PlaceBreak(text, len, segStart, segCol, tab, brk, col)) break;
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
    const int segCol = col;
    int taken = 0, last = p, lastCol = col;
    while (taken < width && p < len) {
      last = p;
      lastCol = col;
      const unsigned char b = static_cast<unsigned char>(text[p]);
      int w;
      if (g.IsLead(b)) {
        w = 2;
        p += codepage::CharLength(text + p, text + len);  // two bytes, or four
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
    if (!PlaceBreak(text, len, segStart, segCol, tab, brk, col)) break;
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

int LayoutLines(ByteBuffer& buf, ConstLineRecords heads, int n, int& index, int mode,
                WrapContext& ctx) {
  if (n <= 0) return 0;
  BeginWrapBuffer(buf, ctx, kWrapInitialRecords * kRecordBytes);
  int at = index;
  for (int i = 0; i < n; ++i) {
    if (i == index) at = ctx.nCount;
    LayOut(buf, &heads[i], mode, ctx);
  }
  if (mode != WRAP_NONE) index = at;
  return ctx.nCount;
}
