#include "base/EditGlobals.h"

#include "platform/CodePage.h"
#include "platform/Cursor.h"

// Constructed before every other static object (schemes of other translation units use
// its pool from their destructors) and destroyed after all of them.
EditGlobals theEditGlobals __attribute__((init_priority(101)));

EditGlobals::EditGlobals() {
  hCursorArrow = LoadCursor(IDC_ARROW);
  hCursorIBeam = LoadCursor(IDC_IBEAM);
  hCursorCross = LoadCursor(IDC_CROSS);
  for (int b = 0; b < 256; ++b) leadByte[b] = IsDBCSLeadByte(BYTE(b)) ? 1 : 0;
}

EditGlobals::~EditGlobals() {
  if (hCursorArrow) DestroyCursor(hCursorArrow);
  if (hCursorIBeam) DestroyCursor(hCursorIBeam);
  if (hCursorCross) DestroyCursor(hCursorCross);
}
