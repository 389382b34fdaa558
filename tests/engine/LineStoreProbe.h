// The line store seen from inside, for the tests of its gap and growth.
#pragma once
#include "engine/EditDoc.h"

struct LineStoreProbe {
  // Gives the document a full array of n records (no spare), as a test lays it out.
  static void Adopt(CLumEditDoc& doc, EditLine* records, int n) {
    doc.m_pLines = records;
    doc.m_nLines = n;
    doc.m_nLineSpare = 0;
    doc.m_nGapStart = INT_MAX;
  }
  // Where the gap starts, the end counting as m_nLines.
  static int GapStart(const CLumEditDoc& doc) {
    return doc.m_nGapStart < doc.m_nLines ? doc.m_nGapStart : doc.m_nLines;
  }
};
