// The input model of an open document: the document's logical lines as the model reads
// them. The document must not change while the model reads it.
#pragma once
#include "scenario/InputModel.h"

class CLumEditDoc;

namespace scenario {

InputModel ReadDocumentModel(const CLumEditDoc& doc);

// The document's logical lines (head lines only: with wrapping on, a head line's text runs
// on through its logical line), valid until the document changes.
std::vector<std::string_view> DocumentLines(const CLumEditDoc& doc);

// Keeps one document's input model current: after an edit only the records the edit
// touched are read again (the document records which logical lines changed), after a load
// the whole text. One follower per document: it takes the document's change record.
class DocumentModel {
 public:
  const InputModel& Current(CLumEditDoc& doc);
  const InputModel& Model() const { return m_model; }

 private:
  InputModel m_model;
  const CLumEditDoc* m_doc = nullptr;
  std::uint64_t m_revision = 0;
  bool m_read = false;
};

}  // namespace scenario
