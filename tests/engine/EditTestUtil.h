// Small helpers for tests that edit a document the way the editing commands do.
#pragma once
#include <string>
#include <vector>

#include "engine/EditDoc.h"
#include "engine/Undo.h"

namespace edittest {

// A fresh, unmodified document holding `text` (lines separated by CR LF).
inline void Fill(CLumEditDoc& doc, const std::string& text) {
  doc.ResetForFile(nullptr);
  if (!text.empty()) {
    TextPos p{0, 0};
    doc.InsertText(p, text.data(), int(text.size()), nullptr);
  }
  doc.ClearUndo();
  doc.SetModifiedFlag(0);
}

inline std::string Line(const CLumEditDoc& doc, int i) {
  const EditLine& l = doc.Line(i);
  return l.nLength ? std::string(l.pText, std::size_t(l.nLength)) : std::string();
}

inline std::vector<std::string> Lines(const CLumEditDoc& doc) {
  std::vector<std::string> v;
  for (int i = 0; i < doc.LineCount(); ++i) v.push_back(Line(doc, i));
  return v;
}

inline TextPos End(const CLumEditDoc& doc) {
  return TextPos{doc.Line(doc.LineCount() - 1).nLength, doc.LineCount() - 1};
}

// The whole text with CR LF breaks.
inline std::string Text(const CLumEditDoc& doc) {
  int n = doc.GetTextLength(TextPos{0, 0}, End(doc), 0);
  std::string s(std::size_t(n), '\0');
  if (n) doc.CopyText(TextPos{0, 0}, End(doc), s.data(), n, 0);
  return s;
}

// Inserts at `caret` (moved behind the text) and records it, in a group of `action`.
inline void Type(CLumEditDoc& doc, TextPos& caret, const std::string& s, int action = UA_TYPING,
                 IEditView* view = nullptr) {
  doc.BeginUndoGroup(action);
  TextPos start = caret;
  doc.ToHeadLine(start);
  doc.InsertText(caret, s.data(), int(s.size()), view);
  doc.RecordInsertion(start, caret);
  doc.EndUndoGroup();
}

// Records and deletes a range in a group of `action`; returns where the text was.
inline TextPos Erase(CLumEditDoc& doc, TextPos from, TextPos to, int action = UA_DELETE,
                     IEditView* view = nullptr) {
  doc.BeginUndoGroup(action);
  doc.RecordDeletion(from, to);
  doc.DeleteText(from, to, view);
  doc.EndUndoGroup();
  return from;
}

}  // namespace edittest
