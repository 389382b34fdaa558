// The input model of an open document: the document's logical lines as the model reads
// them. The document must not change while the model reads it.
#pragma once
#include "scenario/InputModel.h"

class CLumEditDoc;

namespace scenario {

InputModel ReadDocumentModel(const CLumEditDoc& doc);

// Keeps one document's input model current: after an edit only the records the edit
// touched are read again (the document records which logical lines changed), after a load
// the whole text. One follower per document: it takes the document's change record.
class DocumentModel {
 public:
  const InputModel& Current(CLumEditDoc& doc);
  const InputModel& Model() const { return m_model; }
  // The model as last read, when every logical line before `line` is still as it was read
  // (what changed since lies at or after `line`); null when it cannot be told so cheaply.
  // A key typed on a line leaves the records above it as they were: they need no new read.
  const InputModel* CurrentAbove(const CLumEditDoc& doc, int line) const;

 private:
  InputModel m_model;
  const CLumEditDoc* m_doc = nullptr;
  std::uint64_t m_revision = 0;
  bool m_read = false;
};

}  // namespace scenario
