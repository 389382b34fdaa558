// The edit view: one window showing one edit document, with its own caret, selection,
// scroll position and layout. It reaches its window only through an IViewHost.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/EditLine.h"
#include "engine/IEditView.h"
#include "engine/WrapLayout.h"
#include "platform/DocFramework.h"
#include "platform/DeviceContext.h"
#include "platform/ViewEvents.h"
#include "platform/ViewHost.h"
#include "platform/Types.h"
#include "view/RenderContext.h"
#include "view/RowPainter.h"

class CLumEditDoc;
class CMyEditTypeInfo;

// The view window's own class, set up once per process on the first window creation.
extern bool g_bEditViewClassRegistered;
extern char g_szEditViewClass[64];

// How the selection grows: by characters (a click, Shift with the keys or the mouse), by
// whole words (a double click held down and dragged), or as a column block (an Alt drag).
enum class SelMode { Stream, Words, Column };

// The part of the client area a point falls in (HitTest): the blank strip between the
// line numbers and the text, and the window's edges, are elsewhere.
enum class ViewArea { Elsewhere, Ruler, LineNumbers, Text };

class CLumEditView : public CView, public IEditView, public IViewEvents {
 public:
  CLumEditView();
  ~CLumEditView() override;
  CLumEditView(const CLumEditView&) = delete;
  CLumEditView& operator=(const CLumEditView&) = delete;

  // The host gives the view its window; it stays attached until the view is destroyed.
  void AttachHost(IViewHost* host) override {
    m_pHost = host;
    m_measureDC.reset();  // measured on the old window
  }
  IViewHost* Host() const override { return m_pHost; }
  CLumEditDoc* GetEditDoc() const { return m_pEditDoc; }

  // Window life.
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  // The window is created for the document the view was added to; -1 stops the creation.
  virtual int OnCreate();
  void OnDestroy() override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, long hint, void* hintObject) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnShowWindow(bool show, UINT status) override;
  void OnPaint(IDeviceContext& dc, const RECT& update) override;
  void OnDraw(IDeviceContext* dc) override;
  void OnRButtonUp(UINT flags, POINT pt) override;
  void OnHScroll(int code, int pos) override;
  void OnVScroll(int code, int pos) override;
  void OnSetFocus() override;
  void OnKillFocus() override;

  // Commands reach the view first, through its table (Commands()); a command it has no
  // entry for goes on to the document and the frame, and shows greyed when nobody has it.
  bool HasCommandHandler(UINT id) const override;
  bool OnCommand(UINT id) override;

  // Measures a font (null: the system font) into the shared edit metrics.
  int SetEditFont(HFONT font);

  // Print job (EditView_Print.cpp). The framework's print loop calls these in order.
  bool OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(IDeviceContext* dc, CPrintInfo* info) override;
  void OnPrepareDC(IDeviceContext* dc, CPrintInfo* info) override;
  void OnPrint(IDeviceContext* dc, CPrintInfo* info) override;
  void OnEndPrinting(IDeviceContext* dc, CPrintInfo* info) override;
  virtual void ReleasePrintContext();
  // Between filling the job's settings and laying out its pages; false cancels the job.
  virtual BOOL OnSetupPrintContext(RenderContext* rc);
  // Each colour of the job replaced by what its printer renders, none left white.
  void MapPrintColors(RenderContext* rc);

  // What the document calls.
  void UpdateViews(int kind, int first, int last) override;
  int SetWrapMode(int mode, int width) override;
  void RecalcLayout() override;
  CMyEditTypeInfo* GetTypeInfo() const override { return m_pTypeInfo; }
  void SetTypeInfo(CMyEditTypeInfo* scheme) override;
  TextPos GetCaret() const override { return m_caret; }
  void SetCaret(TextPos pos) override { m_caret = pos; }
  int GetCaretX() const override { return m_nCaretX; }
  void SetCaretX(int x) override { m_nCaretX = x; }
  int GetCaretCol() const override { return m_nCaretCol; }
  int ScrollToShow(int line, int x) override;
  void PlaceCaret(int x, int updateColumn, int updatePreferred) override;
  int MeasureTabbedText(const char* text, int len, int column) override {
    return MeasureTabbedText(text, len, &column, nullptr);
  }
  int TextPosToX(TextPos pos) override { return TextPosToX(&pos); }
  int RewrapLine(ByteBuffer& buf, const EditLine* head) override;
  int RewrapLines(ByteBuffer& buf, ConstLineRecords heads, int n, int& index) override;

  // ---- Word wrap (EditView_Wrap.cpp): the whole document laid out again ----------------
  // At `width` pixels of the edit font (mode WRAP_WINDOW) or `cols` columns; whether the
  // layout was replaced. SetWrapMode calls these and keeps caret and selection.
  int WrapAllPixels(int width);
  int WrapAllColumns(int cols);
  void UnwrapAll();
  void WrapLinePixels(ByteBuffer& buf, const EditLine* head, WrapContext& ctx);
  void WrapLineColumns(ByteBuffer& buf, const EditLine* head, WrapContext& ctx);

  // ---- Coordinates: document pixels and client pixels ---------------------------------
  int DocXFromClient(int x) const;
  int DocYFromClient(int y) const;
  int ClientXFromDoc(int x) const;
  int ClientYFromDoc(int y) const;
  int LineToY(int line) const;
  int YToLine(int y) const;
  // Document x of a display position; the offset is moved off a trail byte and clamped.
  int TextPosToX(TextPos* pos);
  // The character boundary of a display line nearest to document x; x becomes its x.
  int XToOffset(int line, int& x);
  static int ColumnAt(const char* text, const char* end, int tabSize, int startColumn);
  // Width of bytes with tabs expanded; *column moves past them. Null dc: a client one.
  int MeasureTabbedText(const char* text, int len, int* column, IDeviceContext* dc);
  POINT LogicalPosToClientPoint(int offset, int logicalLine);

  // ---- Caret ---------------------------------------------------------------------------
  void ShowCaretAt(int x, int y);
  void CreateEditCaret();
  void DestroyEditCaret();
  void MoveCaretTo(int offset, int line);
  void ClampCaret();
  void GetCaretLogicalPos(TextPos* out, bool asColumn);

  // ---- Selection -----------------------------------------------------------------------
  void GetAnchor(TextPos* out);
  void SetSelection(int anchorOffset, int anchorLine);
  void SetColumnSelection(const RECT& rect);
  void ClearSelection();
  void DeleteSelection();
  void CollapseSelection(UINT key);
  void SelectRange(int startLine, int startOffset, int endLine, int endOffset);
  bool GetSelectionBounds(TextPos* start, TextPos* end);
  int GetSelectedByteCount(int eolType, bool exact);
  int GetSelectedText(int eolType, char* buffer, int bufferSize);
  bool IsPointInSelection(int x, int y);
  void InvalidateSelectionChange(int oldFirst, int oldLast);

  // ---- Editing primitives; the caller opens and closes the undo group -----------------
  void InsertAt(TextPos& pos, const char* data, int len, bool notify);
  void RemoveRange(TextPos from, TextPos to, bool notify);
  void ReplaceRange(TextPos& from, TextPos to, const char* data, int len, bool notify);

  // ---- Layout, scrolling, refresh ------------------------------------------------------
  ViewArea HitTest(int x, int y) const;
  // Scroll bars: SB_HORZ or SB_VERT.
  void SetScrollRanges(int bar);
  void SetScrollPosition(int bar, int pos);
  // The new top line / scroll column for a scroll-bar code; the caller stores it.
  int ScrollLines(int code);
  int ScrollColumns(int code);
  void EnsureCaretVisible();
  void ScrollOrInvalidate(int line, int x, int first, int last);
  void InvalidateLines(int a, int b);
  CLumEditView* GetOtherView() const;

  // ---- Line marks ------------------------------------------------------------------------
  // A small square of the given colour at the left of the line-number margin, on each
  // logical line listed (any order; one mark per line, the later entry wins). An empty
  // list removes them. They are part of the screen paint only, never printed.
  void SetLineMarks(std::vector<std::pair<int, COLORREF>> marks);
  // The mark colour of a logical line, or CLR_NONE.
  COLORREF LineMark(int logicalLine) const;

  // ---- Keyboard (EditView_Keys.cpp) ------------------------------------------------------
  void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnImeCommit(const char* text, int len) override;
  void OnImePreedit(const char* text, int len, int cursor) override;
  // Types bytes at the caret, inserting or overwriting, as one undo step.
  void TypeText(const char* data, int len);
  void InsertTab();
  // The last undo step was an overwriting key that ended at the caret.
  bool ContinuesOverwriteRun() const;
  // Indents (outdents) every line of the selection, or the caret's line, by one step.
  void ShiftLines(bool outdent);
  bool SelectionSpansLines();
  void InsertNewLine();
  void DeleteBackward(bool byWord);
  void DeleteForward(bool byWord);
  void ToggleOverwrite();
  void MoveLeft(bool shift, bool ctrl);
  void MoveRight(bool shift, bool ctrl);
  void MoveUp(bool shift, bool ctrl);
  void MoveDown(bool shift, bool ctrl);
  void MoveHome(bool shift, bool ctrl);
  void MoveEnd(bool shift, bool ctrl);
  void MovePageUp(bool shift);
  void MovePageDown(bool shift);
  // The caret onto `line` at its preferred x; a selection stretched from `anchor` (Shift),
  // or else display lines first…last (where the caret was and is) painted again.
  void EndPageMove(int line, int first, int last, const TextPos* anchor);
  // Columns of leading blanks of a position's logical line, up to the position.
  int GetIndentColumns(TextPos pos) const;
  // Tabs and spaces (or spaces only) that fill `columns` columns from `startColumn`.
  int CountFillChars(int startColumn, int columns) const;
  int FillWhitespace(int startColumn, int columns, char* buffer, int count) const;
  // The text an input method is composing, shown at the caret; empty when none.
  const std::string& Preedit() const { return m_strPreedit; }

  // ---- Mouse, drag and drop (EditView_Mouse.cpp) -----------------------------------------
  void OnLButtonDown(UINT flags, POINT pt) override;
  void OnLButtonUp(UINT flags, POINT pt) override;
  void OnLButtonDblClk(UINT flags, POINT pt) override;
  void OnRButtonDown(UINT flags, POINT pt) override;
  void OnMouseMove(UINT flags, POINT pt) override;
  bool OnMouseWheel(UINT flags, short delta, POINT pt) override;
  void OnCaptureChanged() override;
  // The primary selection (EditView_Primary.cpp).
  bool HasSelectedText() override;
  bool GetSelectedText(std::string& text) override;
  void OnPastePrimary(POINT pt, const char* text, int len) override;
  bool OnSetCursor(POINT pt) override;
  DROPEFFECT OnDragEnter(const DragData& data, DWORD keyState, POINT pt) override;
  DROPEFFECT OnDragOver(const DragData& data, DWORD keyState, POINT pt) override;
  void OnDragLeave() override;
  bool OnDrop(const DragData& data, DROPEFFECT effect, POINT pt) override;
  // Scrolls while something is dragged near the edges: SB_ codes, vertical in the high
  // byte, horizontal in the low one; whether the view moved (with doScroll false, whether
  // it could).
  bool OnScroll(UINT codes, int pos, bool doScroll);
  void SetTracking(bool on);
  // Releases the mouse and finishes what the button started (a column band, a word drag).
  void EndTracking();
  void UpdateCursor(int x, int y);
  void SelectLine(int line);
  void SelectWordAt(int offset, int line);
  // Deletes the dragged selection; `pos` keeps naming the same place in the text.
  void RemoveDragSource(TextPos& pos);

  // ---- Editing commands (EditView_Commands.cpp) ------------------------------------------
  BOOL Copy();
  BOOL Cut();
  // At a logical position, or at the caret when both are -1.
  BOOL Paste(int line, int offset);
  // Logical positions; (-1, ., -1, .) is the Delete key, (0, ., -1, .) the whole text.
  BOOL ClearRange(int startLine, int startOffset, int endLine, int endOffset);
  BOOL Undo();
  BOOL Redo();
  void PasteText(TextPos pos, const char* text, int len);
  void PasteColumn(TextPos pos, const char* text, int len);
  // The selection as CR LF text, zero bytes turned into spaces; false without one.
  bool CopySelectionToGlobal(bool forDrag, std::string& text);
  // A dropped text at a display position: a column block when `column` names the block
  // this view offered for dragging.
  BOOL InsertGlobalText(const char* text, int len, HGLOBAL column, int offset, int line);
  bool IsOwnColumnClip(bool forDrop, HGLOBAL handle) const;
  void SetShowLineEnds(BOOL on);
  void SetShowWhitespace(BOOL on);
  bool HasSelection() const { return m_nSelFirstLine >= 0; }

 protected:
  void ResetMembers();
  // The few document facts the view's window life needs.
  bool IsPrimaryView() const;
  int DocLineCount() const;
  int DocWrapMode() const;
  int DocWrapWidth() const;
  IDeviceContext* MeasuringDC();
  void RestoreCaretAfterRewrap(TextPos logical, bool hadSelection);
  // What a layout measures with: the edit font on a client context, the scheme's tabs.
  WrapContext MakeWrapContext(int mode, int width);
  // The width edited lines are laid out at: the text area's in mode 1.
  int WrapWidthNow() const;
  void PaintTopBand(IDeviceContext& dc, PaintState& ps);
  void LayOutPrintPage(PrintJobContext& job, IDeviceContext& dc);
  void BuildPrintLines(PrintJobContext& job, IDeviceContext& dc);
  void PrintPageLines(PrintJobContext& job, IDeviceContext& dc);

  IViewHost* m_pHost = nullptr;

 public:
  // Data members in the order the rest of the engine expects them.
  void* m_dropTarget = nullptr;  // drop-target registration; the host keeps the real one
  CLumEditDoc* m_pEditDoc = nullptr;
  CMyEditTypeInfo* m_pTypeInfo = nullptr;
  RenderContext* m_pPrintContext = nullptr;
  BOOL m_bOverwrite = 0;
  BOOL m_bTracking = 0;
  BOOL m_bColumnTracking = 0;
  BOOL m_bDragSource = 0;
  BOOL m_bDropOnSelf = 0;
  BOOL m_bNeedRewrap = 0;
  SelMode m_nSelMode = SelMode::Stream;
  int m_nSelBytes = 0;
  int m_nSelFirstLine = -1;
  int m_nSelLastLine = -1;
  TextPos m_posWordStart;
  TextPos m_posWordEnd;
  int m_nScrollCol = 0;
  int m_nTopLine = 0;
  TextPos m_caret;
  int m_nCaretCol = 0;
  int m_nCaretX = 0;
  int m_nCaretY = 0;
  int m_nPreferredX = 0;
  int m_nVisibleLines = 0;
  RECT m_rcClient{};
  RECT m_rcRuler{};
  RECT m_rcText{};
  RECT m_rcLineNumbers{};
  RECT m_rcColumnBlock{};
  // Band between the line numbers and the text, laid out by this view for its own painter;
  // two views of one document may differ in it.
  int m_nGutterWidth = 0;

  // Keys and commands.
  bool IsKeyHeld(int vk) const;
  // True (after telling the document) when an edit must not happen.
  bool RefuseReadOnly();
  int LastVisibleLine() const;
  int CaretToPreferredX(int line);
  void MoveSideways(bool shift, bool ctrl, bool right);
  int HomeTarget() const;
  bool IsColumnSelection() const;
  TextPos ClampedDisplayPos(TextPos logical) const;
  BOOL UndoOrRedo(bool redo);
  void ShowPreedit(const char* text, int len, int cursor);
  void PaintPreedit(IDeviceContext& dc);

  TextPos PointToPos(POINT pt, int& x, int& y);
  bool DragDropEnabled() const;
  const char* LogicalLineBytes(int logical, int* len) const;
  void ExtendWordDrag(TextPos pos);
  void DragSelection();
  // SB_ codes for a drag point near the text area's edges (SB_ENDSCROLL: none).
  UINT AutoScrollCodes(POINT pt) const;

  std::string m_strPreedit;
  int m_nPreeditCursor = 0;
  // Columns of the widest display line, counted in bytes (-1: not known yet). Found by one
  // pass over the line records when the layout is new, widened as edited lines grow; the
  // horizontal bar spans it.
  int m_nWidestCols = -1;
  int WidestColumns();
  void WidenForLines(int first, int last);

 private:
  std::vector<std::pair<int, COLORREF>> m_lineMarks;  // sorted by line
  std::unique_ptr<IDeviceContext> m_measureDC;  // a client context with the edit font
  HFONT m_measureFont = nullptr;

  // Along one long line, x and column at the edges of its measuring pieces, so that a
  // position far into the line is measured from the nearest edge instead of from the
  // line's start. Any edit reported to the views drops them; the key catches the rest.
  struct XEdge {
    int offset;
    int x;
    int column;
  };
  struct XEdges {
    int line = -1;
    const char* text = nullptr;
    int length = 0;
    int startColumn = 0;
    HFONT font = nullptr;
    int tabWidth = 0;
    int spaceWidth = 0;
    int tabGlyphWidth = 0;
    std::vector<XEdge> edges;
  };
  XEdges m_xEdges;
  // Lines shorter than this are measured from their start.
  static constexpr int kLongLineBytes = 16384;
  // The edges of a long `line` known up to `offset` (or, with byX, until one lies beyond
  // x = `offset`): the last edge at or before that point; null without a measuring context.
  const XEdge* XEdgeBefore(int line, int offset, bool byX = false);
  void DropXEdges();
};
