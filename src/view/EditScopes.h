// Scopes that keep a document's state straight on every way out of an edit, exceptions
// included.
#pragma once
#include "engine/EditDoc.h"
#include "engine/IEditView.h"

// One undo group around a command's edits.
class UndoGroupScope {
 public:
  UndoGroupScope(CLumEditDoc& doc, int action) : m_doc(doc) { m_doc.BeginUndoGroup(action); }
  ~UndoGroupScope() { m_doc.EndUndoGroup(); }
  UndoGroupScope(const UndoGroupScope&) = delete;
  UndoGroupScope& operator=(const UndoGroupScope&) = delete;

 private:
  CLumEditDoc& m_doc;
};

// A long run of edits (replacing every match, undoing that): word wrap off so that display
// and logical positions coincide and no edit re-lays out the document, block compaction and
// progress reports suspended; all of it put back at the end.
class BulkEditScope {
 public:
  BulkEditScope(IEditView& view, CLumEditDoc& doc)
      : m_view(view), m_doc(doc), m_mode(doc.GetWrapMode()), m_width(doc.GetWrapWidth()) {
    if (m_mode != WRAP_NONE) m_view.SetWrapMode(WRAP_NONE, 0);
    m_doc.SetBulkEdit(1);
  }
  ~BulkEditScope() {
    m_doc.SetBulkEdit(0);
    if (m_mode != WRAP_NONE) m_view.SetWrapMode(m_mode, m_width);
  }
  BulkEditScope(const BulkEditScope&) = delete;
  BulkEditScope& operator=(const BulkEditScope&) = delete;

 private:
  IEditView& m_view;
  CLumEditDoc& m_doc;
  int m_mode;
  int m_width;
};
