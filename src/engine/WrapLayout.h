// Cutting logical lines into display lines: the records a wrapped line is shown as.
// The view owns the measuring (its device context, its text width and its scheme's tab
// size) and fills a WrapContext; the layout itself only counts bytes and asks for extents.
#pragma once
#include "engine/EditLine.h"

class IDeviceContext;
struct ByteBuffer;

struct WrapContext {
  IDeviceContext* hdc = nullptr;  // the edit font selected; pixel mode only
  int nWideCharWidth = 0;
  int nTabGlyphWidth = 0;  // what the font measures a TAB as
  int nSpaceWidth = 0;
  int nTabSize = 8;
  int nWidth = 0;     // pixels (window width) or columns
  int nCount = 0;     // records written so far
  int nCapacity = 0;  // records the buffer holds
  int nGrowBy = 0;    // records added when it is full
};

// Work buffer sizes: whole-document layout and several lines start with room for 910
// records and grow by 10000; one edited line starts empty and grows by 910.
enum : int {
  kWrapBufferBytes = 32768,
  kWrapInitialRecords = 910,
  kWrapGrowMany = 10000,
  kWrapGrowOne = 910,
};

// A context for several lines: buffer allocated for kWrapInitialRecords, growth 10000.
void BeginWrapBuffer(ByteBuffer& buf, WrapContext& ctx, int bytes);

// Append the display records of one logical line (the head record `head`, which must not
// live in `buf`) to `buf`; ctx.nCount counts them. The last record gets ELF_HAS_EOL.
void WrapLinePixels(ByteBuffer& buf, const EditLine* head, WrapContext& ctx);
void WrapLineColumns(ByteBuffer& buf, const EditLine* head, WrapContext& ctx);

// One line in the given mode: an empty line is one record; WRAP_NONE copies the head
// with nLength = nSpan. Returns the number of records in `buf`.
int LayoutOneLine(ByteBuffer& buf, const EditLine* head, int mode, WrapContext& ctx);
// n consecutive head records laid out in order; `index` names one input on entry and
// holds the output index of its head record on return.
int LayoutLines(ByteBuffer& buf, ConstLineRecords heads, int n, int& index, int mode,
                WrapContext& ctx);
