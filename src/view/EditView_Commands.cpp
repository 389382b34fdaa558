// The editing commands: copy, cut, paste (stream and column block), clearing a range,
// undo and redo, the transfer of text to and from the clipboard and drops, and the two
// display switches.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/EditGlobals.h"
#include "base/TypeInfo.h"
#include "engine/EditDoc.h"
#include "engine/Undo.h"
#include "syntax/CharClass.h"
#include "view/EditScopes.h"
#include "view/EditView.h"

namespace {

// Offset of the first CR LF at or after `from`, or len when there is none.
int FindBreak(const char* text, int len, int from) {
  // Only the pair counts, so a lone CR or LF stays inside its piece. In "ab", CR LF, "cd" the
  // result from 0 is 2, and from 4 it is the length, 6.
  for (int i = from; i + 1 < len; ++i)
    if (text[i] == '\r' && text[i + 1] == '\n') return i;
  return len;
}

}  // namespace

// ---- Clipboard ----------------------------------------------------------------------------

bool CLumEditView::CopySelectionToGlobal(bool forDrag, std::string& text) {
  text.clear();
  if (forDrag) theEditGlobals.hColumnDrag = nullptr;  // the drag names its own block
  if (!HasSelection()) return false;
  // The buffer is one byte larger than the text, so an empty selection gives 1 and is refused.
  // Afterwards the string is cut to the length GetSelectedText reports, a negative one counting as
  // zero.
  const int n = GetSelectedByteCount(EOL_CRLF, true) + 1;
  if (n <= 1) return false;
  text.resize(std::size_t(n));
  const int got = GetSelectedText(EOL_CRLF, text.data(), n);
  text.resize(std::size_t(std::max(0, got)));
  return !text.empty();
}

bool CLumEditView::IsColumnSelection() const {
  return m_nSelMode == SelMode::Column && m_pEditDoc && m_pEditDoc->GetDocLength() > 0;
}

BOOL CLumEditView::Copy() {
  std::string text;
  if (!m_pHost || !CopySelectionToGlobal(false, text)) return 0;
  const bool column = IsColumnSelection();
  HGLOBAL handle = m_pHost->SetClipboardText(text.data(), int(text.size()), column);
  if (!handle) return 0;
  // Only the very block put there now pastes as a column block later.
  theEditGlobals.hColumnClip = column ? handle : nullptr;
  // A stream copy resets both globals, so an earlier column block is no longer recognised. The
  // size includes one extra byte and is therefore nonzero for a column block, which
  // IsOwnColumnClip requires.
  theEditGlobals.nColumnClipSize = column ? int(text.size()) + 1 : 0;
  return 1;
}

BOOL CLumEditView::Cut() {
  if (!HasSelection()) return 0;
  // Read-only is checked before copying, so a refused cut leaves the clipboard alone. The copy in
  // turn must succeed before anything is deleted, or the text would be lost.
  if (RefuseReadOnly()) return 0;
  if (!Copy()) return 0;
  ClearRange(-1, 0, -1, 0);
  return 1;
}

bool CLumEditView::IsOwnColumnClip(bool forDrop, HGLOBAL handle) const {
  if (!handle) return false;
  // Drags and the clipboard each have their own remembered handle, so a block offered by one is
  // not taken for the other's.
  if (forDrop) return handle == theEditGlobals.hColumnDrag;
  return handle == theEditGlobals.hColumnClip && theEditGlobals.nColumnClipSize != 0;
}

BOOL CLumEditView::Paste(int line, int offset) {
  if (RefuseReadOnly()) return 0;
  if (!m_pHost || !m_pHost->IsClipboardTextAvailable()) return 0;
  // The group spans both the removal of the selection and the insertion, so that they are undone
  // together.
  UndoGroupScope group(*m_pEditDoc, UA_PASTE);
  if (HasSelection()) DeleteSelection();
  TextPos target = m_caret;
  // A caller's position is logical and is converted to a display position here; the caret already
  // is one.
  if (line != -1 || offset != -1) target = ClampedDisplayPos(TextPos{offset, line});
  std::string text;
  HGLOBAL column = nullptr;
  if (!m_pHost->GetClipboardText(text, &column)) return 0;
  // Like the zero-terminated text of the clipboard: nothing after a zero byte.
  const int len = int(std::strlen(text.c_str()));
  // A column block needs word wrap off, because PasteColumn puts each row on the next display
  // line, which under wrapping may be just a further part of the same logical line.
  if (m_pEditDoc->GetWrapMode() == WRAP_NONE && IsOwnColumnClip(false, column))
    PasteColumn(target, text.data(), len);
  else
    PasteText(target, text.data(), len);
  return 1;
}

TextPos CLumEditView::ClampedDisplayPos(TextPos logical) const {
  m_pEditDoc->NormalizePos(logical);
  // An offset that falls inside a multi-byte character is moved to a boundary, so that an edit
  // there cannot split it.
  return syntax::SnapToCharBoundary(m_pEditDoc->Records(), m_pEditDoc->LineCount(), logical);
}

void CLumEditView::PasteText(TextPos pos, const char* text, int len) {
  if (!text || len <= 0 || !m_pEditDoc || !m_pEditDoc->HasLines()) return;
  pos.nLine = m_pEditDoc->ClampLine(pos.nLine);
  pos.nOffset = m_pEditDoc->ClampOffset(pos.nLine, pos.nOffset);
  InsertAt(pos, text, len, true);
}

// Each CR LF piece goes on the next line down, at the x of the first insertion. Short lines are
// padded with blanks up to that x, and rows past the last line are appended. The rows are inserted
// without notice to the views, which get one update after the loop.
void CLumEditView::PasteColumn(TextPos pos, const char* text, int len) {
  if (!text || len <= 0 || !m_pEditDoc || !m_pEditDoc->HasLines()) return;
  CLumEditDoc& doc = *m_pEditDoc;
  pos.nLine = doc.ClampLine(pos.nLine);
  pos.nOffset = doc.ClampOffset(pos.nLine, pos.nOffset);
  const int x0 = TextPosToX(&pos);
  // At least 1, because the gap in pixels is divided by it below.
  const int space = std::max(1, theEditGlobals.nSpaceWidth);
  const int tab = std::max(1, m_pTypeInfo->tabWidth);
  TextPos target = pos;
  int line = pos.nLine;
  std::string bytes;
  for (int start = 0; start < len;) {
    const int brk = FindBreak(text, len, start);
    const char* piece = text + start;
    const int pieceLen = brk - start;
    // Skips the CR LF. A final break adds no empty row: "ab" with CR LF has length 4, the break is
    // at 2, and start becomes 4, which ends the loop.
    start = brk + 2;

    int x = 0;
    int column = 0;
    const bool newLine = line >= doc.LineCount();
    if (newLine) {
      // Past the end, the row is added behind the last line with a CR LF in front. x and column
      // stay 0, so the padding covers the whole distance to x0.
      const int last = doc.LineCount() - 1;
      target = TextPos{doc.Line(last).nLength, last};
    } else {
      x = x0;
      // XToOffset replaces x with the x of the boundary it found, so x0 - x is the gap still to
      // fill. A boundary to the right of x0 makes it negative, which counts as no padding.
      target = TextPos{XToOffset(line, x), line};
      const EditLine& l = doc.Line(line);
      column = ColumnAt(l.pText, l.pText ? l.pText + target.nOffset : nullptr, tab, l.nStartCol);
    }
    // Whole spaces only: with x0 at 80, x at 56 and spaces 8 wide, 3 columns are filled; a
    // remainder narrower than a space is dropped.
    const int fillColumns = std::max(0, x0 - x) / space;
    const int fill = m_pTypeInfo->tabsAsSpaces ? fillColumns : CountFillChars(column, fillColumns);
    if (newLine || fill > 0) {
      bytes.assign(newLine ? "\r\n" : "");
      const std::size_t at = bytes.size();
      bytes.resize(at + std::size_t(fill));
      FillWhitespace(column, fillColumns, bytes.data() + at, fill);
      bytes.append(piece, std::size_t(pieceLen));
      InsertAt(target, bytes.data(), int(bytes.size()), false);
    } else {
      InsertAt(target, piece, pieceLen, false);
    }
    // InsertAt takes target by reference and moves it along with the text, so after an appended
    // row this again lies past the end and the next row is appended too.
    line = target.nLine + 1;
    if (m_bDragSource) {
      TextPos end = target;
      const int width = TextPosToX(&end) - x0;
      if (std::abs(m_rcColumnBlock.right - m_rcColumnBlock.left) < width)
        m_rcColumnBlock.right = m_rcColumnBlock.left + width;
    }
  }
  UpdateViews(UV_RELAYOUT, 0, 0);
  if (!(m_caret == target)) MoveCaretTo(target.nOffset, target.nLine);
}

BOOL CLumEditView::InsertGlobalText(const char* text, int len, HGLOBAL column, int offset,
                                    int line) {
  if (!text || !m_pEditDoc || !m_pEditDoc->HasLines()) return 0;
  ClearSelection();
  TextPos pos;
  pos.nLine = m_pEditDoc->ClampLine(line);
  pos.nOffset = m_pEditDoc->ClampOffset(pos.nLine, offset);
  if (m_pEditDoc->GetWrapMode() != WRAP_NONE || !IsOwnColumnClip(true, column)) {
    // The anchor is kept as a logical position while the text goes in, because the insertion can
    // change how lines wrap and so renumber display lines. It is turned back into a display
    // position before the selection is set.
    TextPos anchor = pos;
    m_pEditDoc->ToLogicalPos(anchor);
    PasteText(pos, text, len);
    if (m_bDragSource) {
      // The dropped text ends up selected, the caret after it.
      m_pEditDoc->NormalizePos(anchor);
      SetSelection(anchor.nOffset, anchor.nLine);
    }
  } else {
    // The left and top edges are taken before pasting. PasteColumn leaves the caret on the last
    // row, which then supplies the bottom edge of the new selection.
    const int left = TextPosToX(&pos);
    const int top = LineToY(pos.nLine);
    const int width = std::abs(m_rcColumnBlock.right - m_rcColumnBlock.left);
    PasteColumn(pos, text, len);
    if (m_bDragSource)
      SetColumnSelection(RECT{left, top, left + width, LineToY(m_caret.nLine)});
  }
  return 1;
}

// ---- Deleting -----------------------------------------------------------------------------

BOOL CLumEditView::ClearRange(int startLine, int startOffset, int endLine, int endOffset) {
  if (RefuseReadOnly()) return 0;
  // With both lines -1 the offsets are ignored, and the call returns before an undo group is
  // opened here.
  if (startLine == -1 && endLine == -1) {
    DeleteForward(false);
    return 1;
  }
  UndoGroupScope group(*m_pEditDoc, UA_DELETE);
  ClearSelection();
  TextPos start, end;
  if (startLine == 0 && endLine == -1) {
    // The end is the last display line at its full length, so the whole text is covered whether or
    // not it is wrapped.
    const int last = m_pEditDoc->LineCount() - 1;
    start = TextPos{0, 0};
    end = TextPos{m_pEditDoc->Line(last).nLength, last};
  } else {
    start = ClampedDisplayPos(TextPos{startOffset, startLine});
    end = ClampedDisplayPos(TextPos{endOffset, endLine});
    if (start.nLine == end.nLine && start.nOffset > end.nOffset) std::swap(start, end);
  }
  RemoveRange(start, end, true);
  return 1;
}

// ---- Undo and redo --------------------------------------------------------------------------

BOOL CLumEditView::Undo() { return UndoOrRedo(false); }
BOOL CLumEditView::Redo() { return UndoOrRedo(true); }

BOOL CLumEditView::UndoOrRedo(bool redo) {
  CLumEditDoc* doc = m_pEditDoc;
  if (!doc || !doc->HasLines() || doc->IsReadOnly()) return 0;
  if (redo ? !doc->CanRedo() : !doc->CanUndo()) return 0;
  ClearSelection();
  // Looked up before the step, which moves the undo position. Redo takes the record at that
  // position, undo the last one made; its action decides how the step is run.
  const UndoRecord& next = redo ? doc->GetUndoRecords()[doc->GetUndoPos()] : *doc->GetLastUndo();
  const int linesBefore = doc->LineCount();
  const int posBefore = doc->GetUndoPos();
  TextPos out = m_caret;
  int done;
  if (next.nAction == UA_REPLACE_ALL) {
    // Taken back as it was made: unwrapped, in one run.
    BulkEditScope bulk(*this, *doc);
    // The caret is stored before the scope closes, because its destructor restores word wrap, and
    // SetWrapMode carries the caret it finds over to the new layout.
    done = redo ? doc->RedoStep(out) : doc->UndoStep(out);
    m_caret = out;
  } else {
    done = redo ? doc->RedoStep(out) : doc->UndoStep(out);
    m_caret = out;
  }
  if (!done) return 0;
  ClampCaret();
  // Text taken out or put back can make its neighbours pair into another character.
  m_caret = syntax::SnapToCharBoundary(doc->Records(), doc->LineCount(), m_caret);
  // Only lines from the highest change down are touched: telling the views more would
  // send the colour state pass back to the top of a huge file on every step.
  int first = 0;
  if (next.nAction != UA_REPLACE_ALL) {
    int logical = -1;
    const int a = std::min(posBefore, doc->GetUndoPos()), b = std::max(posBefore, doc->GetUndoPos());
    const UndoRecord* records = doc->GetUndoRecords();
    for (int i = a; i < b; ++i)
      if (logical < 0 || records[i].start.nLine < logical) logical = records[i].start.nLine;
    TextPos p{0, std::max(logical, 0)};
    doc->LogicalToDisplay(p);
    first = p.nLine;
  }
  // With an unchanged line count the update ends at the last line; otherwise -1 is passed as the
  // end, since the lines below have been renumbered.
  const bool same = doc->LineCount() == linesBefore;
  UpdateViews(same ? UV_SAME_LINES : UV_LINES_CHANGED, first, same ? doc->LineCount() - 1 : -1);
  MoveCaretTo(m_caret.nOffset, m_caret.nLine);
  return 1;
}

// ---- Display switches ---------------------------------------------------------------------

void CLumEditView::SetShowLineEnds(BOOL on) {
  if (!m_pEditDoc) return;
  // Reduced to 0 or 1 so that the comparison works for any nonzero value: 5 matches a stored 1 and
  // causes no repaint.
  on = on ? 1 : 0;
  if (m_pEditDoc->GetShowLineEnds() == on) return;
  m_pEditDoc->SetShowLineEnds(on);
  UpdateViews(UV_REPAINT, 0, m_pEditDoc->LineCount() - 1);
}

void CLumEditView::SetShowWhitespace(BOOL on) {
  if (!m_pEditDoc) return;
  on = on ? 1 : 0;
  if (m_pEditDoc->GetShowWhitespace() == on) return;
  m_pEditDoc->SetShowWhitespace(on);
  // The switch belongs to the document, not to this view, so the repaint goes through UpdateViews
  // and covers every line.
  UpdateViews(UV_REPAINT, 0, m_pEditDoc->LineCount() - 1);
}
