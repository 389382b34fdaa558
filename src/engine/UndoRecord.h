// One step of the undo history.
#pragma once
#include "engine/EditLine.h"
#include "platform/Types.h"

enum : WORD {
  UR_GROUP_START = 0x1,  // first record of a group
  UR_IN_GROUP = 0x2,     // made while a group was open
  UR_INSERT = 0x4,
  UR_DELETE = 0x8,
  // The saved text holds CR LF byte pairs that lay inside a line, not between lines; their
  // offsets follow the text (see EditDoc_Undo.cpp).
  UR_RAW_CRLF = 0x10,
};

struct UndoRecord {
  WORD nFlags;
  WORD nAction;      // action code of the group it was made in; 0 outside groups
  TextPos start;     // logical positions
  TextPos end;
  int nTextLen;      // bytes of saved text
  char* pText;       // saved text, lines separated by CR LF; null when none
  TextBlock* pBlock; // undo text block holding pText
};
