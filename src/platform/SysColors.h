// System colours from fixed defaults. Schemes read them during static initialisation,
// long before any toolkit object exists, so they cannot come from the toolkit's palette.
#pragma once
#include "platform/Types.h"

COLORREF GetSysColor(int index);
// System metric SM_CXBORDER: width of a window border in pixels.
int GetBorderWidth();
