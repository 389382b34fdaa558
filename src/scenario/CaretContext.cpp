#include "scenario/CaretContext.h"

#include "engine/EditDoc.h"

namespace scenario {

namespace {

// A line whose first character past blanks and tabs is '&' leaves the reader in the same
// state whatever came before it: it ends a record left open (even inside a string) and
// either starts one or is a record the simulator never reads. Reading from there on gives
// what a whole read gives.
bool ResetsTheReader(std::string_view line) {
  const std::size_t i = line.find_first_not_of(" \t");
  return i != std::string_view::npos && line[i] == '&';
}

// How far up a key looks for such a line before it asks the model instead (a long comment
// block between records).
constexpr int kLookUp = 2000;

}  // namespace

CompletionContext CaretCompletionContext(DocumentModel& follower, CLumEditDoc& doc, int line,
                                         std::string_view text, int column) {
  int base = line;
  // A line that resets the reader starts the read itself (the document's line: `text` may
  // hold a character not yet typed, which the model must not see either).
  if (!ResetsTheReader(doc.LogicalLineText(line))) {
    while (base > 0 && line - base < kLookUp && !ResetsTheReader(doc.LogicalLineText(base - 1)))
      --base;
    if (base > 0 && line - base >= kLookUp) base = -1;
    else if (base > 0) --base;
  }
  if (base < 0) {
    // Far from any record's start: the records above stand as read when only this line and
    // those below changed; the record open where the line starts is read again.
    const InputModel* above = follower.CurrentAbove(doc, line);
    if (!above) return CompletionContextAt(follower.Current(doc), line, text, column);
    base = line;
    if (line > 0) {
      const std::size_t i = above->RecordIndexFrom(line - 1);
      if (i < above->Records().size()) {
        const InputRecord& r = above->Records()[i];
        if (r.firstLine < line && (r.lastLine >= line || !r.closed)) base = r.firstLine;
      }
    }
  }
  InputModel local;
  local.Read(line - base + 1, [&](int k) { return doc.LogicalLineText(base + k); });
  return CompletionContextAt(local, line - base, text, column);
}

}  // namespace scenario
