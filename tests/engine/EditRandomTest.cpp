// Random edits, undo and redo against a plain model of the text and its history, checked
// after every operation. SCORCHPAD_FUZZ_SEED and SCORCHPAD_FUZZ_COUNT pick another seed
// and a longer run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "EditTestUtil.h"
#include "engine/EditDoc.h"
#include "engine/EditJournal.h"
#include "base/EditGlobals.h"
#include "platform/CodePage.h"
#include "engine/TextBlocks.h"
#include "engine/Undo.h"
#include "support/TempDir.h"
#include "support/UndoModel.h"

using namespace edittest;

namespace {

constexpr char kBreak = '\0';  // the model's line break; never part of the random text

unsigned long EnvNumber(const char* name, unsigned long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoul(v, nullptr, 0) : fallback;
}

// Counts notifications: undo and redo refuse a read-only document silently, and nothing
// else these operations do has anything to report.
class CountingDoc : public CLumEditDoc {
 public:
  int notifications = 0;
  int OnEngineNotify(int, int) override { return ++notifications, 0; }
};

// The view of the editing commands: where the document put the caret and what it repainted.
class CaretView : public IEditView {
 public:
  TextPos caret{};
  int caretX = 0;
  int kind = 0, first = 0, last = 0, updates = 0;
  int preferred = -1;
  void UpdateViews(int k, int f, int l) override { kind = k, first = f, last = l, ++updates; }
  TextPos GetCaret() const override { return caret; }
  void SetCaret(TextPos p) override { caret = p; }
  int GetCaretX() const override { return caretX; }
  void SetCaretX(int x) override { caretX = x; }
  int MeasureTabbedText(const char*, int len, int) override { return len * 7; }
  int TextPosToX(TextPos p) override { return p.nOffset * 7; }
  void PlaceCaret(int x, int, int pref) override { caretX = x, preferred = pref; }
};

struct Config {
  int eolSize;
  // The lone byte that random text may hold: CR, LF, or 0 for both, so that a CR and an LF
  // end up side by side inside a line (pasted apart, or brought together by a join).
  char loneByte;
  int undoLimit, undoGrow;
};

// The document's logical lines; a line may hold a CR byte right before an LF byte.
std::vector<std::string> LogicalLines(const CLumEditDoc& doc) { return Lines(doc); }

// A document holding exactly `lines`: their CR LF pairs are inserted in two pieces so that
// none is taken for a break.
void FillLines(CLumEditDoc& doc, const std::vector<std::string>& lines) {
  doc.ResetForFile(nullptr);
  TextPos at{0, 0};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) doc.InsertText(at, "\r\n", 2, nullptr);
    const std::string& l = lines[i];
    for (std::size_t from = 0; from < l.size();) {
      std::size_t pair = l.find("\r\n", from);
      std::size_t end = pair == std::string::npos ? l.size() : pair + 1;
      doc.InsertText(at, l.data() + from, int(end - from), nullptr);
      from = end;
    }
  }
  doc.ClearUndo();
  doc.SetModifiedFlag(0);
}

// The recovery journal following the document, and the text of its last save point, which
// replaying the journal starts from.
class BaseJournal : public journal::EditJournal {
 public:
  BaseJournal(const std::string& folder, CLumEditDoc& doc) : EditJournal(folder, "random"), m_doc(doc) {}
  void OnSavePoint() override {
    EditJournal::OnSavePoint();
    base = LogicalLines(m_doc);
    ++savePoints;
  }
  std::vector<std::string> base{""};
  int savePoints = 0;

 private:
  CLumEditDoc& m_doc;
};

class Fuzzer {
 public:
  Fuzzer(const Config& cfg, unsigned long seed) : m_cfg(cfg), m_rng(std::uint32_t(seed)) {
    Fill(m_doc, "");
    m_doc.SetEolType(cfg.eolSize == 1 ? EOL_LF : EOL_CRLF);
    m_doc.SetUndoLimits(cfg.undoLimit, cfg.undoGrow);
    // Small enough that the runs compact the journal now and then.
    m_journal.SetCompaction(1024, 1);
    m_journal.Attach(&m_doc);
  }
  ~Fuzzer() { m_journal.Detach(); }

  // Replays what the journal holds on the text of the last save point, as a start after a
  // crash does, and compares with the document.
  void CheckJournal() {
    ASSERT_TRUE(m_journal.Flush()) << m_journal.LastError();
    ++journalChecks;
    if (!m_doc.IsModified()) {
      // Undone back to the save point, or just saved: nothing to keep.
      ASSERT_FALSE(m_journal.FileExists()) << "op " << m_op;
      return;
    }
    ASSERT_TRUE(m_journal.FileExists()) << "op " << m_op;
    journal::Contents c;
    std::string error;
    ASSERT_TRUE(journal::Read(m_journal.FilePath(), c, &error)) << error;
    ASSERT_FALSE(c.cutShort) << "op " << m_op;
    CLumEditDoc again;
    FillLines(again, m_journal.base);
    again.SetEolType(m_doc.GetEolType());
    ASSERT_TRUE(journal::Replay(c, again, &error)) << "op " << m_op << ": " << error;
    ASSERT_EQ(LogicalLines(again), LogicalLines(m_doc)) << "op " << m_op;
    ASSERT_TRUE(again.IsModified());
    replayedEdits += long(c.edits.size());
  }

  void Run(long count) {
    for (m_op = 0; m_op < count && !HasFailed(); ++m_op) {
      int r = Rand(100);
      if (r < 28) TypeRun();
      else if (r < 34) TypeEnter();
      else if (r < 44) Paste();
      else if (r < 56) DeleteRange(UA_DELETE, true);
      else if (r < 62) TypeOverSelection();
      else if (r < 66) Ungrouped();
      else if (r < 71) NestedReplace();
      else if (r < 72) {
        ReadOnlyUndoRedo();
        continue;
      } else if (r < 73) DeleteAll();
      else if (r < 86) {
        // Undo and redo come in runs, as a user steps back and forth.
        for (int k = 1 + Rand(4); k > 0 && !HasFailed(); --k) Undo(), Check();
        continue;
      } else if (r < 96) {
        for (int k = 1 + Rand(4); k > 0 && !HasFailed(); --k) Redo(), Check();
        continue;
      } else {
        Save();
      }
      Check();
      if (HasFailed()) return;
      // Written about as often as typing makes the program write it.
      if (m_op % 40 == 0) {
        ASSERT_TRUE(m_journal.Flush()) << m_journal.LastError();
      }
      if (m_op % 200 == 199) CheckJournal();
    }
    if (!HasFailed()) CheckJournal();
  }

  int undos = 0, redos = 0, wholeDeletes = 0, viewEdits = 0;
  int journalChecks = 0;
  long replayedEdits = 0;
  int Compactions() const { return m_journal.Compactions(); }
  int SavePoints() const { return m_journal.savePoints; }
  int Merges() const { return m_history.merges; }
  int Halvings() const { return m_history.halvings; }
  int rawPairStates = 0;  // checks made while a line held a CR byte right before an LF byte

 private:
  static bool HasFailed() {
    return ::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure();
  }

  // ---- random pieces -------------------------------------------------------------------
  int Rand(int n) { return int(m_rng() % std::uint32_t(n)); }

  std::string RandomText(bool withBreaks, int maxPieces) {
    std::string s;
    int pieces = 1 + Rand(maxPieces);
    for (int i = 0; i < pieces; ++i) {
      int r = Rand(20);
      if (r < 9) s += char('a' + Rand(26));
      else if (r < 11) s += Rand(2) ? ' ' : '\t';
      else if (r == 14) {  // a four-byte character: lead, digit, lead, digit
        s += char(0x81 + Rand(0xFE - 0x81 + 1));
        s += char('0' + Rand(10));
        s += char(0x81 + Rand(0xFE - 0x81 + 1));
        s += char('0' + Rand(10));
      } else if (r < 14) {  // a double-byte character
        s += char(0x81 + Rand(0xFE - 0x81 + 1));
        int trail = 0x40 + Rand(0xFE - 0x40);
        if (trail >= 0x7F) ++trail;
        s += char(trail);
      } else if (r < 16) s += m_cfg.loneByte ? m_cfg.loneByte : (Rand(2) ? '\r' : '\n');
      else if (withBreaks) s += "\r\n";
      else s += char('0' + Rand(10));
    }
    return s;
  }

  int LineCount() const {
    int n = 1;
    for (char c : m_text) n += c == kBreak;
    return n;
  }
  std::size_t LineStart(int line) const {
    std::size_t i = 0;
    for (int l = 0; l < line; ++l) i = m_text.find(kBreak, i) + 1;
    return i;
  }
  int LineLength(int line) const {
    std::size_t s = LineStart(line);
    std::size_t e = m_text.find(kBreak, s);
    return int((e == std::string::npos ? m_text.size() : e) - s);
  }
  std::size_t Index(TextPos p) const { return LineStart(p.nLine) + std::size_t(p.nOffset); }

  // A character boundary on a random line.
  TextPos RandomPos() {
    int edge = Rand(16);
    if (edge == 0) return TextPos{0, 0};
    if (edge == 1) return TextPos{LineLength(LineCount() - 1), LineCount() - 1};
    int line = Rand(LineCount());
    std::size_t s = LineStart(line);
    int len = LineLength(line);
    std::vector<int> bounds{0};
    for (int i = 0; i < len;) {
      i += codepage::CharLength(m_text.data() + s + std::size_t(i), m_text.data() + s + std::size_t(len));
      bounds.push_back(i);
    }
    return TextPos{bounds[std::size_t(Rand(int(bounds.size())))], line};
  }
  static bool Before(TextPos a, TextPos b) {
    return a.nLine < b.nLine || (a.nLine == b.nLine && a.nOffset < b.nOffset);
  }
  void RandomRange(TextPos& a, TextPos& b) {
    a = RandomPos();
    b = RandomPos();
    if (Before(b, a)) std::swap(a, b);
    if (b.nLine - a.nLine > 6) b = TextPos{0, a.nLine + 1};  // keep most ranges short
  }

  // ---- the model -------------------------------------------------------------------------
  void ModelInsert(TextPos at, const std::string& text, TextPos& end) {
    std::string t;
    int line = at.nLine, off = at.nOffset;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        t += kBreak;
        ++i;
        ++line;
        off = 0;
      } else {
        t += text[i];
        ++off;
      }
    }
    m_text.insert(Index(at), t);
    end = TextPos{off, line};
  }
  void ModelErase(TextPos a, TextPos b) { m_text.erase(Index(a), Index(b) - Index(a)); }

  // ---- operations as the editing commands make them ---------------------------------------
  void Begin(int action) {
    m_history.Begin(action);
    m_doc.BeginUndoGroup(action);
  }
  void End() {
    m_history.End();
    m_doc.EndUndoGroup();
  }
  void Insert(TextPos at, const std::string& text) {
    TextPos end;
    ModelInsert(at, text, end);
    TextPos p = at;
    const int linesBefore = m_doc.LineCount();
    const bool withView = Rand(4) == 0;
    if (withView) {
      m_view = CaretView{};
      if (Rand(2)) m_view.caret = at;
    }
    m_doc.InsertText(p, text.data(), int(text.size()), withView ? &m_view : nullptr);
    ASSERT_EQ(p, end) << "op " << m_op;
    if (withView) CheckView(linesBefore, at, p, true);
    m_doc.RecordInsertion(at, p);
    m_history.Record(true, at, end, m_text, m_doc.GetUndoLimit());
    m_caret = end;
  }
  void Delete(TextPos a, TextPos b) {
    m_doc.RecordDeletion(a, b);
    ModelErase(a, b);
    TextPos from = a;
    const int linesBefore = m_doc.LineCount();
    const bool withView = Rand(4) == 0;
    bool forward = false;
    if (withView) {
      m_view = CaretView{};
      forward = Rand(2);
      m_view.caret = forward ? a : b;
      m_view.caretX = 12345;
    }
    m_doc.DeleteText(from, b, withView ? &m_view : nullptr);
    ASSERT_EQ(from, a) << "op " << m_op;
    if (withView) {
      CheckView(linesBefore, a, from, a.nLine == b.nLine);
      // A forward delete leaves the caret's x and the x vertical moves aim at alone.
      const bool caretStays = forward || a == b;
      ASSERT_EQ(m_view.preferred, caretStays ? 0 : 1) << "op " << m_op;
      if (caretStays) {
        ASSERT_EQ(m_view.caretX, 12345) << "op " << m_op;
      }
    }
    m_history.Record(false, a, b, m_text, m_doc.GetUndoLimit());
    m_caret = a;
  }

  void TypeRun() {
    // Mostly go on where the last typing stopped, so that merging gets exercised.
    TextPos at = Rand(4) && m_caret.nLine >= 0
                     ? m_caret
                     : RandomPos();
    Begin(UA_TYPING);
    Insert(at, RandomText(false, 2));
    End();
  }
  void TypeEnter() {
    Begin(UA_TYPING);
    Insert(RandomPos(), "\r\n");
    End();
  }
  void Paste() {
    if (m_text.size() > 6000) return DeleteRange(UA_DELETE, false);
    if (m_cfg.loneByte == 0 && Rand(3) == 0) {
      // A text ending in a lone CR, then one starting with a lone LF right behind it.
      Begin(UA_PASTE);
      Insert(RandomPos(), RandomText(true, 3) + '\r');
      End();
      Begin(UA_PASTE);
      Insert(m_caret, '\n' + RandomText(true, 3));
      End();
      return;
    }
    Begin(UA_PASTE);
    Insert(RandomPos(), RandomText(true, 12));
    End();
  }
  void DeleteRange(int action, bool grouped) {
    TextPos a, b;
    RandomRange(a, b);
    if (grouped) Begin(action);
    Delete(a, b);
    if (grouped) End();
  }
  void TypeOverSelection() {
    TextPos a, b;
    RandomRange(a, b);
    Begin(UA_TYPING);
    Delete(a, b);
    Insert(a, RandomText(false, 1));
    End();
  }
  void Ungrouped() {
    if (Rand(2)) Insert(RandomPos(), RandomText(true, 4));
    else DeleteRange(0, false);
  }
  void NestedReplace() {
    Begin(Rand(2) ? UA_REPLACE : UA_DROP_MOVE);
    int n = 1 + Rand(3);
    for (int i = 0; i < n; ++i) {
      if (Rand(2)) {
        Begin(UA_TYPING);
        Insert(RandomPos(), RandomText(Rand(2), 3));
        End();
      } else {
        DeleteRange(UA_DELETE, true);
      }
    }
    if (Rand(4) == 0) {  // a group that records nothing
      Begin(UA_PASTE);
      End();
    }
    End();
  }
  void DeleteAll() {
    TextPos end{LineLength(LineCount() - 1), LineCount() - 1};
    Begin(UA_DELETE);
    Delete(TextPos{0, 0}, end);
    End();
    ++wholeDeletes;
  }
  // The undo and redo steps refuse a read-only document without a word; the history and
  // the text stay as they are.
  void ReadOnlyUndoRedo() {
    const int pos = m_doc.GetUndoPos(), count = m_doc.GetUndoCount();
    m_doc.SetReadOnly(1);
    TextPos out{-7, -7};
    ASSERT_EQ(m_doc.UndoStep(out), 0) << "op " << m_op;
    ASSERT_EQ(m_doc.RedoStep(out), 0) << "op " << m_op;
    m_doc.SetReadOnly(0);
    ASSERT_EQ(out, (TextPos{-7, -7})) << "op " << m_op;
    ASSERT_EQ(m_doc.GetUndoPos(), pos) << "op " << m_op;
    ASSERT_EQ(m_doc.GetUndoCount(), count) << "op " << m_op;
    Check();
  }
  void CheckView(int linesBefore, TextPos start, TextPos result, bool oneLine) {
    ++viewEdits;
    ASSERT_EQ(m_view.caret, result) << "op " << m_op;
    ASSERT_EQ(m_view.updates, 1) << "op " << m_op;
    ASSERT_EQ(m_view.first, start.nLine) << "op " << m_op;
    if (oneLine && m_doc.LineCount() == linesBefore) {
      ASSERT_EQ(m_view.kind, 4) << "op " << m_op;
      ASSERT_EQ(m_view.last, start.nLine) << "op " << m_op;
    } else {
      ASSERT_EQ(m_view.kind, 8) << "op " << m_op;
      ASSERT_EQ(m_view.last, -1) << "op " << m_op;
    }
  }
  void CheckOut(TextPos out) {
    ASSERT_GE(out.nLine, 0) << "op " << m_op;
    ASSERT_LT(out.nLine, m_doc.LineCount()) << "op " << m_op;
    ASSERT_GE(out.nOffset, 0) << "op " << m_op;
    ASSERT_LE(out.nOffset, m_doc.Line(out.nLine).nLength) << "op " << m_op;
  }

  void Undo() {
    TextPos out;
    int done = m_doc.UndoStep(out);
    ASSERT_EQ(done != 0, m_history.CanUndo()) << "op " << m_op;
    if (!done) return;
    CheckOut(out);
    ++undos;
    m_caret = TextPos{0, -1};
    m_text = m_history.Undone([&] { return ModelOf(m_doc); });
  }
  void Redo() {
    TextPos out;
    int done = m_doc.RedoStep(out);
    ASSERT_EQ(done != 0, m_history.CanRedo()) << "op " << m_op;
    if (!done) return;
    CheckOut(out);
    ++redos;
    m_caret = TextPos{0, -1};
    m_text = m_history.Redone();
  }
  void Save() {
    m_doc.SetModifiedFlag(0);
    m_history.Saved();
    // Typing straight on after a save merges into the record the save point stands behind.
    if (Rand(2) && m_caret.nLine >= 0) {
      Check();
      if (!HasFailed()) TypeRun();
    }
  }

  static std::string ModelOf(const CLumEditDoc& doc) {
    std::string s;
    for (int i = 0; i < doc.LineCount(); ++i) {
      if (i) s += kBreak;
      s += Line(doc, i);
    }
    return s;
  }

  void Check() {
    ASSERT_EQ(ModelOf(m_doc), m_text) << "op " << m_op;
    int lines = LineCount();
    ASSERT_EQ(m_doc.LineCount(), lines) << "op " << m_op;
    ASSERT_EQ(m_doc.LogicalLineCount(), lines) << "op " << m_op;
    ASSERT_EQ(m_doc.GetDocLength(), int(m_text.size()) - (lines - 1) + (lines - 1) * m_cfg.eolSize)
        << "op " << m_op;
    ASSERT_EQ(m_doc.IsModified() != 0, m_history.modified) << "op " << m_op;
    ASSERT_EQ(m_doc.GetUndoPos(), m_history.DoneRecords()) << "op " << m_op;
    ASSERT_EQ(m_doc.GetUndoCount(), m_history.TotalRecords()) << "op " << m_op;
    ASSERT_EQ(m_doc.GetUndoGroupDepth(), 0) << "op " << m_op;
    for (int i = 0; i < m_doc.LineCount(); ++i) {
      const EditLine& l = m_doc.Line(i);
      ASSERT_EQ((l.flags & ELF_HAS_EOL) != 0, i + 1 < m_doc.LineCount()) << "op " << m_op;
      ASSERT_EQ(l.nLength, l.nSpan) << "op " << m_op;
      ASSERT_EQ(l.pText == nullptr, l.nLength == 0) << "op " << m_op;
    }
    if (m_text.find("\r\n") != std::string::npos) ++rawPairStates;
    ASSERT_EQ(m_doc.IsCompactionHeld(), 0) << "op " << m_op;
    ASSERT_EQ(m_doc.notifications, 0) << "op " << m_op;
    // Walking a long history after every step would dominate the run.
    if (m_doc.GetUndoCount() < 1000 || m_op % 16 == 0) CheckBlocks();
  }

  // Every block's own count of live bytes must match what the lines and records hold in
  // it; compaction sizes its new block by that count.
  void CheckBlocks() {
    std::unordered_map<const TextBlock*, long long> held;
    for (int i = 0; i < m_doc.LineCount(); ++i)
      if (m_doc.Line(i).pBlock) held[m_doc.Line(i).pBlock] += m_doc.Line(i).nSpan;
    for (int i = 0; i < m_doc.GetUndoCount(); ++i) {
      const UndoRecord& r = m_doc.GetUndoRecords()[i];
      ASSERT_EQ(r.pText == nullptr, r.nTextLen == 0) << "op " << m_op << " record " << i;
      ASSERT_EQ(r.pBlock == nullptr, r.nTextLen == 0) << "op " << m_op << " record " << i;
      // Text is kept only for what is not in the document: done deletions, undone insertions.
      const bool done = i < m_doc.GetUndoPos();
      if (r.nTextLen) {
        ASSERT_EQ(done, (r.nFlags & UR_DELETE) != 0) << "op " << m_op << " record " << i;
        held[r.pBlock] += r.nTextLen;
      }
    }
    std::size_t blocks = 0;
    for (TextBlock* list : {m_doc.TextBlocks(), m_doc.GetUndoBlocks()}) {
      for (TextBlock* b = list; b; b = b->pNext, ++blocks) {
        auto it = held.find(b);
        ASSERT_TRUE(it != held.end()) << "op " << m_op << ": a block with nothing in it";
        ASSERT_EQ(textblocks::Live(b), it->second) << "op " << m_op;
      }
    }
    ASSERT_EQ(blocks, held.size()) << "op " << m_op << ": text in a block not in the lists";
  }

  Config m_cfg;
  std::mt19937 m_rng;
  CountingDoc m_doc;
  TempDir m_journalDir{"journal"};
  BaseJournal m_journal{m_journalDir.path, m_doc};
  CaretView m_view;
  std::string m_text;
  UndoModel<std::string> m_history{m_text};
  TextPos m_caret{};
  long m_op = 0;
};

class RandomEdits : public ::testing::TestWithParam<Config> {};

TEST_P(RandomEdits, MatchTheModel) {
  const unsigned long seed = EnvNumber("SCORCHPAD_FUZZ_SEED", 20261215);
  const long count = long(EnvNumber("SCORCHPAD_FUZZ_COUNT", 8000));
  Fuzzer f(GetParam(), seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  f.Run(count);
  RecordProperty("undos", f.undos);
  RecordProperty("redos", f.redos);
  RecordProperty("merges", f.Merges());
  RecordProperty("halvings", f.Halvings());
  RecordProperty("wholeDeletes", f.wholeDeletes);
  RecordProperty("viewEdits", f.viewEdits);
  RecordProperty("rawPairStates", f.rawPairStates);
  // The run is only worth something if it reached what it is meant to exercise.
  EXPECT_GT(f.undos, count / 20);
  EXPECT_GT(f.redos, count / 50);
  EXPECT_GT(f.Merges(), count / 50);
  EXPECT_GT(f.wholeDeletes, 0);
  EXPECT_GT(f.viewEdits, count / 20);
  if (GetParam().loneByte == 0) {
    EXPECT_GT(f.rawPairStates, count / 20);
  }
  if (GetParam().undoLimit < 1000) {
    EXPECT_GT(f.Halvings(), 0);
  }
  RecordProperty("journalChecks", f.journalChecks);
  RecordProperty("replayedEdits", int(f.replayedEdits));
  RecordProperty("compactions", f.Compactions());
  std::printf("journal: %d checks, %ld edits replayed, %d compactions\n", f.journalChecks,
              f.replayedEdits, f.Compactions());
  EXPECT_GT(f.Compactions(), 0);
  EXPECT_GT(f.SavePoints(), 0);
  EXPECT_GT(f.replayedEdits, 0);
}

// Failure messages name the configuration rather than dumping its bytes.
void PrintTo(const Config& c, std::ostream* os) {
  *os << "eol " << c.eolSize << " lone byte " << int(c.loneByte) << " undo limit " << c.undoLimit
      << " grow " << c.undoGrow;
}

INSTANTIATE_TEST_SUITE_P(Edit, RandomEdits,
                         ::testing::Values(Config{2, '\r', 16384, 2048},
                                           Config{1, '\n', 64, 16},
                                           Config{2, '\n', 41, 7},
                                           Config{1, 0, 100, 10}),
                         [](const auto& info) {
                           return "Eol" + std::to_string(info.param.eolSize) + "Limit" +
                                  std::to_string(info.param.undoLimit);
                         });

}  // namespace
