// Mouse cursors as opaque values. The engine stores and compares them; the host turns
// one into the toolkit's cursor shape when the view asks for it.
#pragma once
#include "platform/Types.h"

enum : int { IDC_ARROW = 32512, IDC_IBEAM = 32513, IDC_CROSS = 32515 };

HCURSOR LoadCursor(int id);       // a system cursor; null for an unknown id
void DestroyCursor(HCURSOR cursor);
int CursorId(HCURSOR cursor);      // the id a cursor was loaded from, 0 for null
