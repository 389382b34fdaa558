#include "scenario/CaretContext.h"

#include "engine/EditDoc.h"

namespace scenario {

std::string_view LogicalLine(const CLumEditDoc& doc, int l) {
  TextPos head{0, l};
  if (l < 0 || l >= doc.m_nLogicalLines) return {};
  doc.LogicalToDisplay(head);
  if (head.nLine < 0 || head.nLine >= doc.m_nLines) return {};
  const EditLine& e = doc.m_pLines[head.nLine];
  return e.pText ? std::string_view(e.pText, std::size_t(e.nSpan)) : std::string_view();
}

CompletionContext CaretCompletionContext(DocumentModel& follower, CLumEditDoc& doc, int line,
                                         std::string_view text, int column) {
  const InputModel* above = follower.CurrentAbove(doc, line);
  if (!above) return CompletionContextAt(follower.Current(doc), line, text, column);
  // The record still open where `line` starts, if any: the reader carries nothing else
  // from one line to the next, so reading from that record's first line on reproduces what
  // a whole read makes of `line`.
  int base = line;
  if (line > 0) {
    const std::size_t i = above->RecordIndexFrom(line - 1);
    if (i < above->Records().size()) {
      const InputRecord& r = above->Records()[i];
      if (r.firstLine < line && (r.lastLine >= line || !r.closed)) base = r.firstLine;
    }
  }
  InputModel local;
  local.Read(line - base + 1, [&](int k) { return LogicalLine(doc, base + k); });
  return CompletionContextAt(local, line - base, text, column);
}

}  // namespace scenario
