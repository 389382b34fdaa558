#include "scenario/DocumentInput.h"

#include "engine/EditDoc.h"

namespace scenario {

std::vector<std::string_view> DocumentLines(const CLumEditDoc& doc) {
  std::vector<std::string_view> lines;
  lines.reserve(std::size_t(doc.LineCount()));
  doc.ForEachLogicalLine([&](const EditLine& e, bool) {
    lines.emplace_back(e.pText ? e.pText : "", std::size_t(e.pText ? e.nSpan : 0));
  });
  return lines;
}

InputModel ReadDocumentModel(const CLumEditDoc& doc) {
  std::vector<std::string_view> lines = DocumentLines(doc);
  InputModel model;
  model.Read(int(lines.size()), [&](int i) { return lines[std::size_t(i)]; });
  return model;
}

const InputModel& DocumentModel::Current(CLumEditDoc& doc) {
  if (m_read && m_doc == &doc && m_revision == doc.m_nRevision) return m_model;
  std::vector<std::string_view> lines = DocumentLines(doc);
  auto reader = [&](int i) { return lines[std::size_t(i)]; };
  CLumEditDoc::LineChange change = doc.TakeLineChange();
  if (!m_read || m_doc != &doc || change.whole || !change.any)
    m_model.Read(int(lines.size()), reader);
  else
    m_model.Update({change.first, change.removed, change.added}, int(lines.size()), reader);
  m_doc = &doc;
  m_revision = doc.m_nRevision;
  m_read = true;
  return m_model;
}

const InputModel* DocumentModel::CurrentAbove(const CLumEditDoc& doc, int line) const {
  if (!m_read || m_doc != &doc) return nullptr;
  if (m_revision == doc.m_nRevision) return &m_model;
  const CLumEditDoc::LineChange& c = doc.m_lineChange;
  // A revision raised with no change noted is a change of unknown extent.
  if (!c.any || c.whole) return nullptr;
  return c.first >= line ? &m_model : nullptr;
}

}  // namespace scenario
