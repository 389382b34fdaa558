// The program's pictures, drawn in code: the toolbar buttons and the About box's icons.
#pragma once
#include <QIcon>
#include <QPixmap>

#include "platform/Types.h"

// The 16 × 16 picture of a toolbar command; a null icon for a command without one.
QIcon ToolbarIcon(UINT id);
// The About box's icons (136: the program, 138: a scenario document) at `size` pixels.
QPixmap AboutIcon(int id, int size = 32);
