// Reading and writing the document's file. Until the encoding-aware readers and writers
// arrive this handles plain bytes: lines end at LF (a CR before it is dropped), and
// saving writes the document's break style.
#include <vector>

#include "engine/EditDoc.h"

void CLumEditDoc::Serialize(CArchive& ar) {
  CFile* file = ar.GetFile();
  if (!file) return;
  if (ar.IsLoading()) {
    std::vector<char> bytes(std::size_t(file->GetLength()));
    bytes.resize(file->Read(bytes.data(), UINT(bytes.size())));
    int start = 0, n = int(bytes.size()), line = 0;
    for (int i = 0; i < n; ++i) {
      if (bytes[std::size_t(i)] != '\n') continue;
      int end = (i > start && bytes[std::size_t(i) - 1] == '\r') ? i - 1 : i;
      InsertLine(line++, bytes.data() + start, end - start, ELF_HAS_EOL);
      start = i + 1;
    }
    InsertLine(line++, bytes.data() + start, n - start, 0);
    m_nLogicalLines = line;
    m_nDocLength = n;
    return;
  }
  const char* eol = GetEolText(m_nEolType);
  const int eolSize = GetEolSize(m_nEolType);
  for (int i = 0; i < m_nLines; ++i) {
    const EditLine& l = m_pLines[i];
    if (l.flags & ELF_CONTINUATION) continue;
    if (l.pText && l.nSpan > 0) ar.Write(l.pText, UINT(l.nSpan));
    int next = GetNextHead(i);
    if (next >= 0) ar.Write(eol, UINT(eolSize));
  }
}
