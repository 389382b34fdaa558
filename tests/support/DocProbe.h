// States that tests set up by hand instead of through the document's own ways to reach
// them: lines laid out as the wrap would lay them, counts of a text built record by record,
// an undo position without the edits behind it.
#pragma once
#include "engine/EditDoc.h"

struct DocProbe {
  // Records the layout mode the test's records are in (or that a view is to start from).
  static void SetWrap(CLumEditDoc& doc, int mode, int width) {
    doc.m_nWrapMode = mode;
    doc.m_nWrapWidth = width;
  }
  // Only the mark a state pass starts from, not what the painters have seen.
  static void SetLexValidLine(CLumEditDoc& doc, int line) { doc.m_nLexValidLine = line; }
  static void SetLogicalLineCount(CLumEditDoc& doc, int n) { doc.m_nLogicalLines = n; }
  static void SetDocLength(CLumEditDoc& doc, int bytes) { doc.m_nDocLength = bytes; }
  static void SetUndoPos(CLumEditDoc& doc, int pos) { doc.m_nUndoPos = pos; }
  // The counts of lines the test inserted itself (InsertLine), wrap off.
  static void CountInsertedLines(CLumEditDoc& doc) {
    int len = 0;
    for (int i = 0; i < doc.LineCount(); ++i)
      len += doc.Line(i).nLength + (doc.Line(i).flags & ELF_HAS_EOL ? doc.GetEolSize() : 0);
    doc.m_nLogicalLines = doc.LineCount();
    doc.m_nDocLength = len;
  }
};
