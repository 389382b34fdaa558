// What the document needs from an edit view. The document reaches its views only through
// these calls; the edit view implements them, and a document with no view attached (or a
// test's fake) works with the defaults, which do nothing.
#pragma once
#include "engine/EditCodes.h"
#include "engine/EditLine.h"

class CMyEditTypeInfo;
struct ByteBuffer;

class IEditView {
 public:
  virtual ~IEditView() = default;

  // Refresh: kind is one of UV_* (engine/EditCodes.h). The primary view passes it on to the document's second view.
  virtual void UpdateViews(int kind, int first, int last) { (void)kind, (void)first, (void)last; }
  // WRAP_NONE, WRAP_WINDOW, or WRAP_COLUMNS at `width` columns; whether anything moved.
  virtual int SetWrapMode(int mode, int width) { (void)mode, (void)width; return 0; }
  virtual void RecalcLayout() {}

  // The syntax scheme the view draws with.
  virtual CMyEditTypeInfo* GetTypeInfo() const { return nullptr; }
  virtual void SetTypeInfo(CMyEditTypeInfo* scheme) { (void)scheme; }

  // Re-layout of edited logical lines in the document's current wrap mode. The defaults
  // are the unwrapped layout (one record per logical line), see EditLineLayout below.
  virtual int RewrapLine(ByteBuffer& buf, const EditLine* head);
  virtual int RewrapLines(ByteBuffer& buf, ConstLineRecords heads, int n, int& index);

  // Caret services used when an edit moves the caret of the view that made it.
  virtual TextPos GetCaret() const { return TextPos{}; }
  virtual void SetCaret(TextPos pos) { (void)pos; }
  virtual int GetCaretX() const { return 0; }
  virtual void SetCaretX(int x) { (void)x; }
  virtual int GetCaretCol() const { return 0; }
  // Pixel width of bytes with tabs expanded, starting at visual column `column`.
  virtual int MeasureTabbedText(const char* text, int len, int column) {
    (void)text, (void)len, (void)column;
    return 0;
  }
  virtual int TextPosToX(TextPos pos) { (void)pos; return 0; }
  // Whether anything scrolled.
  virtual int ScrollToShow(int line, int x) { (void)line, (void)x; return 0; }
  virtual void PlaceCaret(int x, int updateColumn, int updatePreferred) {
    (void)x, (void)updateColumn, (void)updatePreferred;
  }
};

// The unwrapped layout: one record per logical line, nLength = nSpan, ELF_HAS_EOL on the
// last record written. Used when no view is attached and by views not wrapping.
int UnwrappedRewrapLine(ByteBuffer& buf, const EditLine* head);
int UnwrappedRewrapLines(ByteBuffer& buf, ConstLineRecords heads, int n);
