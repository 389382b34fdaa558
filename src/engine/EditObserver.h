// What a document tells whoever follows its text: every insertion and deletion once it is
// done, and the moments the text becomes equal to its file again. Positions are logical
// (line, byte offset), so they mean the same whatever the wrap mode; inserted text holds
// its line breaks as CR LF, as InsertText takes them. Undo and redo arrive as the
// insertions and deletions they are made of.
#pragma once
#include "engine/EditLine.h"

class IEditObserver {
 public:
  virtual ~IEditObserver() = default;
  virtual void OnTextInserted(TextPos at, const char* text, int len) = 0;
  virtual void OnTextDeleted(TextPos from, TextPos to) = 0;
  // The document was opened, saved, made new, or undone back to where it was saved.
  virtual void OnSavePoint() = 0;
  // All text went (before a load, or after one that failed, which leaves it empty).
  virtual void OnTextCleared() = 0;
};
