// Fonts as opaque handles. A handle names a logical font description; each device
// context realises it in its own way (the toolkit's font on screen and paper, fixed
// metrics in tests), so fonts can be created before any toolkit object exists.
#pragma once
#include "platform/Types.h"

struct LOGFONT {
  int lfHeight = 0;      // pixels: > 0 the character cell, < 0 the em; 0: default
  int lfWidth = 0;
  int lfWeight = 400;    // 400 normal, 700 bold
  BYTE lfItalic = 0;
  BYTE lfCharSet = 0;
  char lfFaceName[32] = {};  // face name as code-page bytes
};

struct TEXTMETRIC {
  int tmHeight = 0;
  int tmAscent = 0;
  int tmDescent = 0;
  int tmInternalLeading = 0;
  int tmExternalLeading = 0;
  int tmAveCharWidth = 0;
  int tmMaxCharWidth = 0;
  int tmWeight = 0;
};

HFONT CreateFontIndirect(const LOGFONT& lf);
// Deletes a font made by CreateFontIndirect; null and the stock font are ignored.
void DeleteFont(HFONT font);
// The font used when a caller asks for none.
HFONT GetStockSystemFont();
// The description behind a handle; null stands for the stock font.
const LOGFONT& GetFontDescription(HFONT font);
