#include "scenario/DocumentInput.h"

#include "engine/EditDoc.h"

namespace scenario {

namespace {

// The document's logical lines as the model asks for them: mostly one after the other, so
// the next is found by stepping over the continuations of wrapped lines, and a jump asks the
// document. No list of every line is built for an edit of one.
struct LineCursor {
  const CLumEditDoc& doc;
  int logical = -1, display = -1;

  std::string_view operator()(int l) {
    if (l != logical) {
      int d = -1;
      if (l == logical + 1 && display >= 0) {
        d = display + 1;
        while (d < doc.LineCount() && (doc.Line(d).flags & ELF_CONTINUATION)) ++d;
      } else {
        TextPos p{0, l};
        doc.LogicalToDisplay(p);
        d = p.nLine;
      }
      logical = l;
      display = d;
    }
    if (display < 0 || display >= doc.LineCount()) return {};
    const EditLine& head = doc.Line(display);
    return head.pText && head.nSpan > 0 ? std::string_view(head.pText, std::size_t(head.nSpan))
                                        : std::string_view();
  }
};

}  // namespace

InputModel ReadDocumentModel(const CLumEditDoc& doc) {
  LineCursor cursor{doc};
  InputModel model;
  model.Read(doc.LogicalLineCount(), [&](int i) { return cursor(i); });
  return model;
}

const InputModel& DocumentModel::Current(CLumEditDoc& doc) {
  if (m_read && m_doc == &doc && m_revision == doc.Revision()) return m_model;
  LineCursor cursor{doc};
  auto reader = [&](int i) { return cursor(i); };
  const int lines = doc.LogicalLineCount();
  CLumEditDoc::LineChange change = doc.TakeLineChange();
  if (!m_read || m_doc != &doc || change.whole || !change.any)
    m_model.Read(lines, reader);
  else
    m_model.Update({change.first, change.removed, change.added}, lines, reader);
  m_doc = &doc;
  m_revision = doc.Revision();
  m_read = true;
  return m_model;
}

const InputModel* DocumentModel::CurrentAbove(const CLumEditDoc& doc, int line) const {
  if (!m_read || m_doc != &doc) return nullptr;
  if (m_revision == doc.Revision()) return &m_model;
  const CLumEditDoc::LineChange& c = doc.PendingLineChange();
  // A revision raised with no change noted is a change of unknown extent.
  if (!c.any || c.whole) return nullptr;
  return c.first >= line ? &m_model : nullptr;
}

}  // namespace scenario
