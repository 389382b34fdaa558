#include "engine/EditDoc.h"
#include "platform/LongWork.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/EditGlobals.h"
#include "base/TypeInfo.h"
#include "platform/ExactMemory.h"

CLumEditDoc::CLumEditDoc()
    : m_nUndoGrow(platform::kExactMemory ? 1 : 2048) {
  DeleteContents();
}

CLumEditDoc::~CLumEditDoc() { DeleteContents(); }

// Progress goes to whoever the program installed to show it; its answer, nonzero, asks the
// work to stop (word wrap then drops its layout and leaves the document as it was).
int CLumEditDoc::OnEngineNotify(int code, int value) {
  if (code == EN_PROGRESS) return platform::ReportProgress(value) ? 1 : 0;
  return 0;
}

int CLumEditDoc::ResetForFile(const char*) {
  if (m_nLines == 0) InsertLine(0, nullptr, 0, 0);
  // Saving under a new name keeps the text, and a wrapped text keeps its continuation
  // records: they must not outlive the mode that made them. The view unwraps keeping its
  // caret; without one the records are joined here. Records the wrap laid out number
  // their heads from 0; fresh ones (new, loaded) carry -1 and are left alone, and so is
  // the view, whose caret may still belong to the previous text.
  if (m_nWrapMode != WRAP_NONE && Line(0).nLogical == 0) {
    if (m_pViews[0]) m_pViews[0]->SetWrapMode(WRAP_NONE, 0);
    JoinWrappedLines();
  }
  m_nWrapMode = WRAP_NONE;
  m_nWrapWidth = 0;
  m_bShowRuler = m_bShowLineNumbers = m_bShowWhitespace = m_bShowLineEnds = 1;
  return 1;
}

void CLumEditDoc::SetModifiedFlag(BOOL modified) {
  if (!modified) m_nSavePos = m_nUndoPos;
  CDocument::SetModifiedFlag(modified);
  if (!modified && m_pEditObserver) m_pEditObserver->OnSavePoint();
}

void CLumEditDoc::DeleteContents() {
  if (m_pEditObserver) m_pEditObserver->OnTextCleared();
  FreeAllLines();
  ClearUndo();
  m_bNoCompact = 0;
  m_bQuietProgress = 0;
  m_nLexValidLine = -1;
  m_nLexPrevValidLine = -1;
  m_nLogicalLines = 1;
  m_nDocLength = 0;
  m_nSignature = -1;  // loading sets it again
  m_nStrayByte = -1;
  NoteTextChanged();
  m_lineChange = LineChange{0, 0, 0, true, true};
}

CLumEditDoc::LineChange CLumEditDoc::TakeLineChange() {
  LineChange c = m_lineChange;
  m_lineChange = LineChange{};
  return c;
}

void CLumEditDoc::NoteLineChange(int first, int removed, int added) {
  NoteTextChanged();
  LineChange& c = m_lineChange;
  if (c.whole) return;
  if (!c.any) {
    c = LineChange{first, removed, added, true, false};
    return;
  }
  // Merge: the span so far in old lines, the new edit in current lines.
  const int lo = std::min(c.first, first);
  const int currentEnd = std::max(c.first + c.added, first + removed);
  const int oldEnd = currentEnd - (c.added - c.removed);
  const int newEnd = currentEnd + (added - removed);
  c.first = lo;
  c.removed = oldEnd - lo;
  c.added = newEnd - lo;
}

void CLumEditDoc::OnChangedViewList() {
  m_pViews[0] = m_pViews[1] = nullptr;
  int n = 0;
  for (CView* v : GetViews()) {
    if (auto* ev = dynamic_cast<IEditView*>(v)) {
      m_pViews[n++] = ev;
      if (n == 2) break;
    }
  }
  CDocument::OnChangedViewList();
}

BOOL CLumEditDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return 0;
  return ResetForFile(nullptr);
}

BOOL CLumEditDoc::OnOpenDocument(const char* path) {
  m_bLooksBinary = 0;
  if (!CDocument::OnOpenDocument(path)) return 0;
  if (m_bLooksBinary) {
    std::string name = path;
    std::string::size_type slash = name.find_last_of('/');
    std::string msg = "文件“";
    msg += slash == std::string::npos ? name : name.substr(slash + 1);
    msg += "”看起来不是文本文件（含有空字符或大量控制字符）。\n编辑并保存可能会改变它。";
    GetDocumentHost().ReportWarning(msg);
  }
  return ResetForFile(path);
}

BOOL CLumEditDoc::ReloadFromDisk() {
  IEditView* view = m_pViews[0];
  int line = -1;
  if (view && m_nLines > 0) {
    TextPos caret = view->GetCaret();
    caret.nLine = ClampLine(caret.nLine);
    caret.nOffset = ClampOffset(caret.nLine, caret.nOffset);
    ToLogicalPos(caret);
    line = caret.nLine;
  }
  if (!CDocument::ReloadFromDisk()) return 0;
  view = m_pViews[0];
  if (view && line >= 0 && m_nLines > 0) {
    TextPos at{0, line};
    NormalizePos(at);
    view->SetCaret(at);
    int x = view->TextPosToX(at);
    view->ScrollToShow(at.nLine, x);
    view->PlaceCaret(x, 1, 1);
  }
  return 1;
}

BOOL CLumEditDoc::OnSaveDocument(const char* path) {
  // Byte-wise: paths are compared as the bytes the file system sees.
  const std::string& current = GetPathName();
  bool newPath = !path || current != path;
  bool reset = m_bReadOnly || newPath;
  if (!CDocument::OnSaveDocument(path)) return 0;
  if (reset) ResetForFile(path);
  return 1;
}

void CLumEditDoc::SetEolType(int type) {
  const int size = GetEolSize(type);
  m_nDocLength += (m_nLogicalLines - 1) * (size - m_nEolSize);
  m_nEolType = type;
  m_nEolSize = size;
}

void CLumEditDoc::SetUndoLimits(int limit, int grow) {
  m_nUndoLimit = std::max(1, limit);
  m_nUndoGrow = std::max(1, grow);
}

void CLumEditDoc::SetReadOnly(BOOL on) {
  m_bReadOnly = on ? 1 : 0;
  m_commands.CommandsChanged();
}

void CLumEditDoc::AddLength(int delta) {
  m_nDocLength += delta;
  NoteTextChanged();
  SetModifiedFlag(1);
}

int CLumEditDoc::SetTypeInfo(CMyEditTypeInfo* scheme) {
  if (!scheme) scheme = &theEditGlobals.defaultScheme;
  for (IEditView* v : m_pViews)
    if (v) v->SetTypeInfo(scheme);
  m_bShowRuler = scheme->showRuler;
  m_bShowLineNumbers = scheme->showLineNumbers;
  m_bShowLineEnds = scheme->showLineEnds;
  m_bShowWhitespace = scheme->showWhitespace;
  if (IEditView* v = m_pViews[0]) {
    v->UpdateViews(UV_ALL, 0, 0);
    if (m_nWrapMode != WRAP_NONE) v->SetWrapMode(scheme->wrapMode, scheme->wrapColumn);
  }
  return 1;
}

void CLumEditDoc::RefreshViews(BOOL rewrap) {
  IEditView* v = m_pViews[0];
  if (!v) return;
  if (rewrap && m_nWrapMode == WRAP_WINDOW) {
    v->RecalcLayout();
    m_nWrapMode = WRAP_NONE;
    m_nWrapWidth = 0;
    v->SetWrapMode(WRAP_WINDOW, 0);
  } else {
    v->UpdateViews(UV_ALL, 0, 0);
  }
}

CMyEditTypeInfo* CLumEditDoc::GetFirstViewScheme() const {
  return m_pViews[0] ? m_pViews[0]->GetTypeInfo() : nullptr;
}

int CLumEditDoc::Notify(int code, int value) {
  if (code == EN_PROGRESS && (m_bQuietProgress || m_nDocLength < 65536)) return 0;
  return OnEngineNotify(code, value);
}

int CLumEditDoc::ExceptionCode(const std::exception* e) {
  if (dynamic_cast<const std::bad_alloc*>(e)) return EN_OUT_OF_MEMORY;
  if (dynamic_cast<const CResourceException*>(e)) return EN_RESOURCE;
  return EN_EXCEPTION;
}

int CLumEditDoc::RewrapLine(ByteBuffer& buf, const EditLine* head) {
  if (m_pViews[0]) return m_pViews[0]->RewrapLine(buf, head);
  return UnwrappedRewrapLine(buf, head);
}

int CLumEditDoc::RewrapLines(ByteBuffer& buf, ConstLineRecords heads, int n, int& index) {
  if (m_pViews[0]) return m_pViews[0]->RewrapLines(buf, heads, n, index);
  return UnwrappedRewrapLines(buf, heads, n);
}
