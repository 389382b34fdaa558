// Building documents for the document tests without the loader or the wrap layout.
#pragma once
#include <string>
#include <vector>

#include "engine/EditDoc.h"
#include "support/DocProbe.h"

namespace doctest_util {

// Fills an empty document with the given lines, every one but the last followed by a break.
inline void Fill(CLumEditDoc& doc, const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bool last = i + 1 == lines.size();
    doc.InsertLine(int(i), lines[i].data(), int(lines[i].size()), last ? 0u : std::uint32_t(ELF_HAS_EOL));
  }
  DocProbe::CountInsertedLines(doc);
}

// Cuts the logical line whose head is display line `head` into segments of the given
// lengths, as the wrap layout does, and numbers the heads. Turns wrap mode 2 on.
inline void Wrap(CLumEditDoc& doc, int head, const std::vector<int>& segments) {
  DocProbe::SetWrap(doc, 2, doc.GetWrapWidth());
  int n = int(segments.size());
  LineRecords h = doc.Records().From(head);
  std::uint32_t eol = h[0].flags & ELF_HAS_EOL;
  h[0].flags &= ~std::uint32_t(ELF_HAS_EOL);
  doc.InsertLineSlots(head + 1, n - 1);
  h = doc.Records().From(head);
  h[0].nLength = segments[0];
  int col = segments[0];
  for (int k = 1; k < n; ++k) {
    EditLine& c = h[k];
    c.flags = ELF_CONTINUATION;
    c.nLogical = -1;
    c.nStartCol = col;
    c.nLength = segments[std::size_t(k)];
    c.nSpan = k;
    c.nSelStart = c.nSelEnd = -1;
    c.pText = h[k - 1].pText + h[k - 1].nLength;
    c.pBlock = nullptr;
    col += c.nLength;
  }
  h[n - 1].flags |= eol;
  doc.RenumberLines(0, 0);
}

inline std::string LineText(const CLumEditDoc& doc, int display) {
  const EditLine& l = doc.Line(display);
  return l.pText ? std::string(l.pText, std::size_t(l.nLength)) : std::string();
}

}  // namespace doctest_util

// Every display record in order, copied out of the store.
inline std::vector<EditLine> AllRecords(const CLumEditDoc& doc) {
  std::vector<EditLine> v;
  v.reserve(std::size_t(doc.LineCount()));
  for (int i = 0; i < doc.LineCount(); ++i) v.push_back(doc.Line(i));
  return v;
}
