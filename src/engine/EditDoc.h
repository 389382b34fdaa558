// The edit engine's document: the line store, the undo history, the settings its views
// read, and the lifecycle (new, open, save) on top of the framework's document.
//
// Sources by concern:
//   EditDoc.cpp            construction, lifecycle, modified flag, schemes, views, notify
//   EditDoc_Lines.cpp      line array and text blocks
//   EditDoc_Positions.cpp  display/logical positions, text access
//   EditDoc_Serialize.cpp  Serialize and the readers/writers of the four encodings
//   EditDoc_Edit.cpp       InsertText / DeleteText
//   EditDoc_Undo.cpp       undo history
//   EditDoc_Wrap.cpp       laying the whole document out at a wrap mode
#pragma once
#include <cstdint>
#include <exception>
#include <string_view>

#include "engine/EditLine.h"
#include "engine/EditObserver.h"
#include "engine/FileCodec.h"  // ENC_* (m_nEncoding, m_nForcedEncoding)
#include "engine/IEditView.h"
#include "engine/UndoRecord.h"
#include "platform/DocFramework.h"
#include "platform/Types.h"

class CMyEditTypeInfo;
struct ByteBuffer;
struct MappedFile;
struct WrapContext;

// Engine notifications (OnEngineNotify codes).
enum : int {
  EN_READONLY = 1,         // an edit was refused: the document is read-only
  EN_SEARCH_WRAPPED = 2,   // a search went on from the other end
  EN_PROGRESS = 3,         // value: percentage 1 … 100
  EN_EXCEPTION = 257,
  EN_OUT_OF_MEMORY = 258,
  EN_RESOURCE = 259,
  EN_DECODE_FAILED = 260,  // converting the file's text failed on loading
  EN_ENCODE_FAILED = 261,  // converting the text failed on saving
};

class CLumEditDoc : public CDocument {
 public:
  CLumEditDoc();
  ~CLumEditDoc() override;

  // ---- Display settings -----------------------------------------------------------------
  // Shared by every view of the document; whoever changes one repaints the views.
  BOOL GetShowRuler() const { return m_bShowRuler; }
  BOOL GetShowLineNumbers() const { return m_bShowLineNumbers; }
  BOOL GetShowWhitespace() const { return m_bShowWhitespace; }
  BOOL GetShowLineEnds() const { return m_bShowLineEnds; }
  void SetShowRuler(BOOL on) { m_bShowRuler = on ? 1 : 0; }
  void SetShowLineNumbers(BOOL on) { m_bShowLineNumbers = on ? 1 : 0; }
  void SetShowWhitespace(BOOL on) { m_bShowWhitespace = on ? 1 : 0; }
  void SetShowLineEnds(BOOL on) { m_bShowLineEnds = on ? 1 : 0; }

  // While set, every edit is refused. The edit commands' states follow it, so setting it
  // tells them.
  BOOL IsReadOnly() const { return m_bReadOnly; }
  void SetReadOnly(BOOL on);

  // The first two edit views; [0] is the primary view. Null where there is none.
  IEditView* GetEditView(int i) const { return i == 0 || i == 1 ? m_pViews[i] : nullptr; }

  // ---- Layout, line breaks and encoding ---------------------------------------------------
  // How the lines are laid out (WRAP_*) and at what width; WrapAll and UnwrapAll set them.
  int GetWrapMode() const { return m_nWrapMode; }
  int GetWrapWidth() const { return m_nWrapWidth; }
  // The line break (EOL_*) that saving writes and copying puts between lines, and its bytes.
  int GetEolType() const { return m_nEolType; }
  int GetEolSize() const { return m_nEolSize; }
  // Another break from now on; the length, which counts every break, follows it.
  void SetEolType(int type);
  // The encoding saving writes (ENC_*); loading sets it to the file's.
  int GetEncoding() const { return m_nEncoding; }
  void SetEncoding(int encoding) { m_nEncoding = encoding; }
  // ENC_DETECT, or the encoding the next file loaded is read as whatever it looks like.
  int GetForcedEncoding() const { return m_nForcedEncoding; }
  void SetForcedEncoding(int encoding) { m_nForcedEncoding = encoding; }

  int LogicalLineCount() const { return m_nLogicalLines; }
  // Bytes, each line break counted as GetEolSize().
  int GetDocLength() const { return m_nDocLength; }

  // A long run of edits (BulkEditScope): text blocks are not compacted and progress is not
  // reported until it is switched off again; clearing the document switches it off too.
  void SetBulkEdit(BOOL on) { m_bNoCompact = m_bQuietProgress = on ? 1 : 0; }
  BOOL IsCompactionHeld() const { return m_bNoCompact; }
  BOOL IsProgressQuiet() const { return m_bQuietProgress; }

  // ---- Line store (read side; the store itself is private, see below) ------------------
  int LineCount() const { return m_nLines; }
  // Records allocated and not in use: the gap, wherever it sits.
  int LineSpare() const { return m_nLineSpare; }
  bool HasLines() const { return m_pLines != nullptr; }
  EditLine& Line(int i) { return m_pLines[i < m_nGapStart ? i : i + m_nLineSpare]; }
  const EditLine& Line(int i) const { return m_pLines[i < m_nGapStart ? i : i + m_nLineSpare]; }
  // All records by display index, for code that takes them as a whole (lexer, caret steps).
  LineRecords Records() { return {m_pLines, m_nGapStart, m_nLineSpare}; }
  ConstLineRecords Records() const { return {m_pLines, m_nGapStart, m_nLineSpare}; }
  TextBlock* TextBlocks() const { return m_pTextBlocks; }  // for checks that count blocks

  // Calls f(head, breakFollows) for each logical line in order, its continuation lines
  // skipped; head.pText and head.nSpan hold the whole logical line. The way to read the
  // whole text from outside the engine, wrap on or off.
  template <typename F>
  void ForEachLogicalLine(F&& f) const {
    int i = 0;
    while (i < m_nLines) {
      const EditLine& head = Line(i);
      int next = i + 1;
      while (next < m_nLines && (Line(next).flags & ELF_CONTINUATION)) ++next;
      f(head, next < m_nLines);
      i = next;
    }
  }
  // The bytes of logical line l, break excluded; valid until the next edit, empty for a
  // line that does not exist.
  std::string_view LogicalLineText(int l) const;

  // ---- Undo history (EditDoc_Undo.cpp) ------------------------------------------------
  int GetUndoCount() const { return m_nUndoCount; }  // records, done and undone
  int GetUndoPos() const { return m_nUndoPos; }      // records done; the rest were undone
  int GetSavePos() const { return m_nSavePos; }      // the position whose text is the file's
  BOOL CanUndo() const { return m_nUndoPos > 0; }
  BOOL CanRedo() const { return m_nUndoPos < m_nUndoCount; }
  // The records [0, GetUndoCount()), oldest first; valid until the next edit or step.
  const UndoRecord* GetUndoRecords() const { return m_pUndo; }
  TextBlock* GetUndoBlocks() const { return m_pUndoBlocks; }  // for checks that count blocks
  int GetUndoSpare() const { return m_nUndoSpare; }  // allocated records after them
  int GetUndoLimit() const { return m_nUndoLimit; }
  int GetUndoGrow() const { return m_nUndoGrow; }
  // Most records the history holds (when full it forgets its older half) and how many it
  // adds each time it grows; both take effect the next time it runs out of room.
  void SetUndoLimits(int limit, int grow);
  // The group being made: how deeply nested (0 none), its action (UA_*), and whether its
  // first record, which carries UR_GROUP_START, is still to come.
  int GetUndoGroupDepth() const { return m_nGroupDepth; }
  int GetUndoGroupAction() const { return m_nGroupAction; }
  BOOL IsUndoGroupStarting() const { return m_bGroupStart; }
  // The group just begun goes on the last one instead of starting its own, so one undo
  // step takes both back (a run of overwriting keys).
  void ContinueLastUndoGroup() { m_bGroupStart = 0; }

  // Told of every edit and save point (see EditObserver.h); null when nobody follows.
  IEditObserver* m_pEditObserver = nullptr;
  // The logical form of a display position, worked out only while someone follows.
  TextPos LogicalForObserver(TextPos pos) const {
    if (m_pEditObserver) ToLogicalPos(pos);
    return pos;
  }

  // ---- Hooks added to the framework's ---------------------------------------------------
  virtual int OnEngineNotify(int code, int value);
  virtual int ResetForFile(const char* path);

  // ---- Framework overrides ------------------------------------------------------------
  void Serialize(CArchive& ar) override;
  void SetModifiedFlag(BOOL modified = 1) override;
  void DeleteContents() override;
  void OnChangedViewList() override;
  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(const char* path) override;
  BOOL OnSaveDocument(const char* path) override;
  BOOL ReloadFromDisk() override;  // keeps the primary view's caret on its line

  // ---- Change tracking, for readers that follow the text (the scenario input model) ----
  // Raised by every change of the text and every load or clear; never goes back, so a
  // reader that remembers it knows for certain whether what it read is still current.
  std::uint64_t Revision() const { return m_nRevision; }
  // The logical lines changed since the last TakeLineChange: the old lines
  // [first, first + removed) are now [first, first + added); `whole` after a load or clear.
  struct LineChange {
    int first = 0, removed = 0, added = 0;
    bool any = false, whole = false;
  };
  const LineChange& PendingLineChange() const { return m_lineChange; }
  // Hands over and forgets the changes noted so far.
  LineChange TakeLineChange();
  void NoteLineChange(int first, int removed, int added);
  // Raises the revision and tells the command states (undo, redo, save follow the text).
  void NoteTextChanged() {
    ++m_nRevision;
    m_commands.CommandsChanged();
  }
  // The logical line of a head display line (with wrap off every line is its own).
  int LogicalOf(int headLine) const {
    return Line(headLine).nLogical >= 0 ? Line(headLine).nLogical : headLine;
  }

  // ---- Colour states ------------------------------------------------------------------
  // The lexer's carry-in states live in the records, so every view of the document shares
  // them, and what the painters have seen of them is the document's to keep.
  // Highest line whose state may already be on a screen; -1 none.
  int LexPaintedLine() const { return m_nLexPrevValidLine; }
  // Last display line whose carry-in state is right; -1 none. A state pass starts from it.
  int LexValidLine() const { return m_nLexValidLine; }
  // A state pass ran before a paint and left the states right through display line
  // `valid`: those are now the ones being shown.
  void NoteLexStatesPainted(int valid) { m_nLexValidLine = m_nLexPrevValidLine = valid; }
  // The text changed from display line `first` on. Several edits may come before one
  // paint: what was painted is known up to the highest valid line any of them saw, so the
  // larger value stays until a state pass has used it.
  void LexStatesStaleFrom(int first) {
    if (m_nLexValidLine > m_nLexPrevValidLine) m_nLexPrevValidLine = m_nLexValidLine;
    if (m_nLexValidLine >= first) m_nLexValidLine = first - 1;
  }
  // Every state to be worked out again (a new text or a new scheme).
  void ForgetLexStates() { m_nLexValidLine = m_nLexPrevValidLine = -1; }

  // ---- Document operations ------------------------------------------------------------
  void AddLength(int delta);
  int SetTypeInfo(CMyEditTypeInfo* scheme);
  void RefreshViews(BOOL rewrap);
  CMyEditTypeInfo* GetFirstViewScheme() const;
  int Notify(int code, int value);
  static int ExceptionCode(const std::exception* e);
  IEditView* GetPrimaryView() const { return m_pViews[0]; }

  // ---- Line store (display indexes) ---------------------------------------------------
  EditLine* InsertLineSlots(int index, int n);
  void RemoveLineSlots(int index, int n);
  EditLine* InsertLine(int index, const char* text, int len, std::uint32_t flags);
  static void InitLines(EditLine* records, int n);
  void ReplaceLines(const EditLine* records, int index, int oldCount, int newCount,
                    TextPos& pos);
  void ResizeLineText(EditLine* line, int newLen);
  void RenumberLines(int from, int first);
  void AllocText(int n, char*& ptr, TextBlock*& block);
  void ReleaseText(TextBlock* block, int n);
  void FreeAllLines();
  TextBlock* NewTextBlock(int n);

  // Re-layout of edited lines through the primary view, or unwrapped without one.
  int RewrapLine(ByteBuffer& buf, const EditLine* head);
  int RewrapLines(ByteBuffer& buf, ConstLineRecords heads, int n, int& index);

  // ---- Positions ----------------------------------------------------------------------
  BOOL IsValidLogicalLine(int l) const;
  BOOL IsValidLogicalPos(int l, int off) const;
  int ClampLogicalLine(int l) const;
  int ClampLogicalOffset(int l, int off) const;
  int ClampLine(int i) const;
  int ClampOffset(int i, int off) const;
  int GetLogicalLength(int l) const;  // bytes of a valid logical line
  void NormalizePos(TextPos& pos) const;
  void LogicalToDisplay(TextPos& pos) const;
  void LocateSegment(TextPos& pos) const;
  void ToHeadLine(TextPos& pos) const;
  void DisplayToLogicalLine(TextPos& pos) const;
  void ToLogicalPos(TextPos& pos) const;
  int GetHeadLine(int i) const;
  int GetPrevHead(int i) const;
  int GetNextHead(int i) const;
  int CountDisplayLines(int i) const;
  int GetCharIndex(TextPos pos) const;
  void GetPosFromCharIndex(int n, TextPos& pos) const;

  // ---- Text access --------------------------------------------------------------------
  int GetLineText(int l, char* dst, int cap) const;
  static const char* GetEolText(int type);
  static const char16_t* GetEolTextW(int type);
  static int GetEolSize(int type);
  int GetTextLength(TextPos from, TextPos to, int eolType) const;
  int CopyText(TextPos from, TextPos to, char* dst, int cap, int eolType) const;

  // ---- File reading and writing (EditDoc_Serialize.cpp) -------------------------------
  void LoadAnsi(MappedFile& map);
  void LoadUtf8(MappedFile& map);
  void LoadUtf16Le(MappedFile& map);
  void LoadUtf16Be(MappedFile& map);
  void SaveAnsi(CArchive& ar);
  void SaveUtf8(CArchive& ar);
  void SaveUtf16Le(CArchive& ar);
  void SaveUtf16Be(CArchive& ar);

  // ---- Editing (EditDoc_Edit.cpp) -----------------------------------------------------
  void InsertText(TextPos& pos, const char* text, int len, IEditView* view);
  void DeleteText(TextPos& from, TextPos to, IEditView* view);

  // ---- Undo (EditDoc_Undo.cpp) --------------------------------------------------------
  void BeginUndoGroup(int action);
  void EndUndoGroup();
  void RecordInsertion(TextPos from, TextPos to);
  void RecordDeletion(TextPos from, TextPos to);
  UndoRecord* GetLastUndo() const;
  int GetLastUndoAction() const;
  void UndoRemoveText(UndoRecord* rec, TextPos& out, BOOL redo);
  void UndoInsertText(UndoRecord* rec, TextPos& out, BOOL redo);
  void ClearUndo();
  UndoRecord* NewUndoRecord();
  void SetUndoText(UndoRecord* rec, int n);
  WORD MakeUndoFlags(int kind);
  // One undo step: the newest group (or lone record) taken back; 0 when there is none or
  // the document is read-only. `out` is where the last change happened. The caller
  // refreshes the views.
  int UndoStep(TextPos& out);
  // The engine side of redo: the oldest undone group made again, the same way.
  int RedoStep(TextPos& out);

  // One record per logical line again, if any are wrapped; the caller sets the mode.
  void JoinWrappedLines();

  // ---- Whole-document layout (EditDoc_Wrap.cpp); the view measures, see WrapLayout.h --
  // Lays every logical line out in `mode` (WRAP_WINDOW or WRAP_COLUMNS) at ctx.nWidth and
  // sets the mode and width; progress goes to Notify. Whether the array was replaced.
  int WrapAll(int mode, WrapContext& ctx);
  // One display line per logical line, as loading made them; mode and width 0.
  void UnwrapAll();

 private:
  friend struct LineStoreProbe;  // tests: the gap and the blocks seen from inside
  friend struct DocProbe;        // tests: states set up by hand

  // ---- Change tracking (see Revision, PendingLineChange) ---------------------------------
  std::uint64_t m_nRevision = 0;
  LineChange m_lineChange;
  int m_nDocLength = 0;  // bytes, each line break counted as m_nEolSize

  // ---- Display settings and views --------------------------------------------------------
  BOOL m_bShowRuler = 0;
  BOOL m_bShowLineNumbers = 1;
  BOOL m_bShowWhitespace = 1;
  BOOL m_bShowLineEnds = 1;
  BOOL m_bReadOnly = 0;
  IEditView* m_pViews[2] = {nullptr, nullptr};  // see GetEditView

  // ---- Layout, line breaks, encoding, counts ---------------------------------------------
  BOOL m_bNoCompact = 0;       // while set, text blocks are not compacted
  BOOL m_bQuietProgress = 0;   // while set, progress notifications are dropped
  int m_nLexValidLine = -1;    // last display line whose lexer carry-in is right; -1 none
  int m_nWrapMode = WRAP_NONE;
  int m_nWrapWidth = 0;
  int m_nEolSize = 2;          // 2 or 1
  int m_nEolType = EOL_CRLF;
  int m_nForcedEncoding = ENC_DETECT;
  int m_nEncoding = ENC_ANSI;
  // Whether a Unicode file began with its signature (EF BB BF, FF FE, FE FF): 1 yes, 0 no,
  // -1 not loaded from one. Saving writes it back only when the file had it; a text not
  // loaded gets none in UTF-8 (other programs here expect none) and one in UTF-16.
  int m_nSignature = -1;
  // The last byte of a UTF-16 file of odd length (0-255), which belongs to no unit; -1 none.
  // Written back after the text, so a plain save keeps such a file byte for byte.
  int m_nStrayByte = -1;
  BOOL m_bLooksBinary = 0;  // the last file read as ANSI held NUL bytes or many control bytes
  int m_nLogicalLines = 1;

  // ---- Undo history ------------------------------------------------------------------------
  int m_nUndoCount = 0;  // records in the array, done and undone
  int m_nUndoSpare = 0;  // allocated records after them
  int m_nUndoGrow;           // records added when the array grows
  int m_nUndoLimit = 16384;  // most records the array may hold
  int m_nUndoPos = 0;        // records done; those from here on were undone
  int m_nSavePos = 0;        // m_nUndoPos at which the text equals the file
  WORD m_nGroupAction = 0;
  BYTE m_nGroupDepth = 0;
  BOOL m_bGroupStart = 0;
  UndoRecord* m_pUndo = nullptr;
  TextBlock* m_pUndoBlocks = nullptr;

  int m_nLexPrevValidLine = -1;  // see LexPaintedLine

  void CompactTextBlock(TextBlock* block);
  // Forgets the undone records once the text changes another way.
  void DropUndoneRecords();
  // One record further (redo) or back; reaching the save point clears the modified flag.
  void StepUndoPos(BOOL redo);
  // The gap put at display index `index` (moving the records between), or at the end.
  void MoveGap(int index);
  // Room for at least n records in the gap; grows by a share of the array, so a run of
  // line breaks reallocates only now and then.
  void ReserveGap(int n);
  // Copies n records from a plain array over display lines index… (either side of the gap).
  void StoreRecords(int index, const EditLine* records, int n);

  // ---- Line store ---------------------------------------------------------------------
  // Records [0, m_nGapStart) come first, then m_nLineSpare unused ones (the gap), then the
  // rest; m_nGapStart >= m_nLines (INT_MAX after a load) means the gap is at the end.
  int m_nLines = 0;      // display lines in use
  int m_nLineSpare = 0;  // records allocated and not in use (the gap)
  int m_nGapStart = INT_MAX;
  EditLine* m_pLines = nullptr;
  TextBlock* m_pTextBlocks = nullptr;
};
