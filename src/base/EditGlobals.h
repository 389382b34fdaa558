// The process-wide edit state every document and view of the engine shares: the edit
// font's metrics, the mouse cursors, the memory pools, the default syntax scheme and the
// lead-byte table. Built before anything else and destroyed after everything else.
#pragma once
#include "base/Pools.h"
#include "platform/Types.h"
#include "base/TypeInfo.h"

struct EditGlobals {
  int nTabGlyphWidth = 0;
  int nSpaceWidth = 0;
  int nMarkSize = 0;
  int nDigitWidth = 0;
  int nAveCharWidth = 0;
  int nWideCharWidth = 0;
  int nCharHeight = 0;
  int nLineHeight = 0;
  int nLineGap = 10;
  int nMinMargin = 5;
  int nEmHeight = 0;
  int nAveCharWidth2 = 0;
  int nRulerHeight = 0;
  int nCaretWidth = 0;
  int nCaretHeight = 0;
  HGLOBAL hColumnClip = nullptr;
  int nColumnClipSize = 0;
  HGLOBAL hColumnDrag = nullptr;
  HFONT hMetricsFont = nullptr;
  HCURSOR hCursorIBeam = nullptr;
  HCURSOR hCursorCross = nullptr;
  HCURSOR hCursorArrow = nullptr;
  // Declared in this order so that members are destroyed scheme first, then the block
  // pool, then the small-block pool the scheme gave its entries back to.
  PoolAllocator pool;
  BlockPool blockPool;
  CMyEditTypeInfo defaultScheme;
  unsigned char leadByte[256] = {};

  EditGlobals();
  ~EditGlobals();
  EditGlobals(const EditGlobals&) = delete;
  EditGlobals& operator=(const EditGlobals&) = delete;

  bool IsLead(unsigned char b) const { return leadByte[b] != 0; }
};

extern EditGlobals theEditGlobals;
