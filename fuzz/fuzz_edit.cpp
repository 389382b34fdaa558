// The input as a sequence of editing operations (typing, Enter, pastes of any bytes,
// deletions, typing over a range, ungrouped and nested edits, deep group nesting, undo,
// redo, save points, deleting everything), each checked against a plain model of the text
// and of its undo history, the way the randomised edit test checks its random ones.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/EditDoc.h"
#include "engine/Undo.h"
#include "support/UndoModel.h"
#include "syntax/CharClass.h"

namespace {

using fuzzsupport::Reader;

class Session {
 public:
  Session(Reader& in) : m_in(in) {
    const int setup = m_in.Byte();
    m_doc.ResetForFile(nullptr);
    m_doc.SetEolType((setup & 1) ? EOL_LF : EOL_CRLF);
    // Small limits make the history halve now and then.
    static const int kLimits[4] = {16384, 64, 41, 7};
    m_doc.SetUndoLimits(kLimits[(setup >> 1) & 3], 1 + ((setup >> 3) & 15));
  }

  void Run() {
    for (m_op = 0; !m_in.Done() && m_op < 600; ++m_op) {
      switch (m_in.Below(13)) {
        case 0: Typing(); break;
        case 1: Group(UA_TYPING, [&] { Insert(Pos(), "\r\n"); }); break;
        case 2: Group(UA_PASTE, [&] { Insert(Pos(), m_in.Bytes(m_in.Below(48))); }); break;
        case 3: Group(UA_PASTE, [&] { Insert(Pos(), Tokens(1 + m_in.Below(16))); }); break;
        case 4: {
          TextPos a, b;
          Range(a, b);
          Group(UA_DELETE, [&] { Delete(a, b); });
          break;
        }
        case 5: {
          TextPos a, b;
          Range(a, b);
          Group(UA_TYPING, [&] {
            Delete(a, b);
            Insert(a, Tokens(1));
          });
          break;
        }
        case 6:
          if (m_in.Below(2)) Insert(Pos(), Tokens(1 + m_in.Below(6)));
          else {
            TextPos a, b;
            Range(a, b);
            Delete(a, b);
          }
          break;
        case 7: Nested(); break;
        case 8: Deep(); break;
        case 9:
          for (int k = 1 + m_in.Below(4); k > 0; --k) Undo();
          break;
        case 10:
          for (int k = 1 + m_in.Below(4); k > 0; --k) Redo();
          break;
        case 11: Save(); break;
        case 12: {
          TextPos end{int(m_text.back().size()), int(m_text.size()) - 1};
          Group(UA_DELETE, [&] { Delete(TextPos{0, 0}, end); });
          break;
        }
      }
      Check();
    }
  }

 private:
  // ---- choosing from the input ------------------------------------------------------------
  // A character edge of a line, as the commands only ever pass.
  TextPos Pos() {
    int line = m_in.Below(int(m_text.size()));
    const std::string& s = m_text[std::size_t(line)];
    std::vector<int> edges{0};
    for (const char* p = s.data(), *end = s.data() + s.size(); p < end;) {
      p = syntax::GetNextCharPos(p, end);
      edges.push_back(int(p - s.data()));
    }
    int pick = m_in.Byte();
    // Favour the ends of the line: that is where breaks join and split.
    int k = pick < 64 ? 0 : pick < 128 ? int(edges.size()) - 1 : pick % int(edges.size());
    return TextPos{edges[std::size_t(k)], line};
  }
  static bool Before(TextPos a, TextPos b) {
    return a.nLine < b.nLine || (a.nLine == b.nLine && a.nOffset < b.nOffset);
  }
  void Range(TextPos& a, TextPos& b) {
    a = Pos();
    b = Pos();
    if (Before(b, a)) std::swap(a, b);
  }
  // Text from a small alphabet that reaches the interesting cases quickly.
  std::string Tokens(int n) {
    static const char* const kTokens[] = {"a", "&MESH", " ", "\t", "\r\n", "\r", "\n",
                                          "\xD6\xD0", "\xB9\xFA", "\x81\x40", "/", "'",
                                          "\"", "\r\r\n\n", "\x81\x30\x81\x30", "z9"};
    std::string s;
    while (n-- > 0) s += kTokens[m_in.Below(16)];
    return s;
  }

  // ---- the model ----------------------------------------------------------------------------
  TextPos ModelInsert(TextPos at, const std::string& text) {
    std::string& line = m_text[std::size_t(at.nLine)];
    std::string tail = line.substr(std::size_t(at.nOffset));
    line.erase(std::size_t(at.nOffset));
    int l = at.nLine;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        m_text.insert(m_text.begin() + ++l, std::string());
        ++i;
      } else {
        m_text[std::size_t(l)] += text[i];
      }
    }
    TextPos end{int(m_text[std::size_t(l)].size()), l};
    m_text[std::size_t(l)] += tail;
    return end;
  }
  void ModelErase(TextPos a, TextPos b) {
    std::string joined = m_text[std::size_t(a.nLine)].substr(0, std::size_t(a.nOffset)) +
                         m_text[std::size_t(b.nLine)].substr(std::size_t(b.nOffset));
    m_text.erase(m_text.begin() + a.nLine + 1, m_text.begin() + b.nLine + 1);
    m_text[std::size_t(a.nLine)] = joined;
  }
  // ---- operations as the commands make them -----------------------------------------------
  void Begin(int action) {
    m_history.Begin(action);
    m_doc.BeginUndoGroup(action);
  }
  void End() {
    m_history.End();
    m_doc.EndUndoGroup();
  }
  template <typename F>
  void Group(int action, F body) {
    Begin(action);
    body();
    End();
  }
  void Insert(TextPos at, const std::string& text) {
    if (text.empty()) return;
    TextPos end = ModelInsert(at, text);
    TextPos p = at;
    m_doc.InsertText(p, text.data(), int(text.size()), nullptr);
    FUZZ_CHECK(p == end, Where() + "insert ended at " + std::to_string(p.nLine) + ":" +
                             std::to_string(p.nOffset));
    m_doc.RecordInsertion(at, p);
    m_history.Record(true, at, end, m_text, m_doc.GetUndoLimit());
    m_caret = end;
  }
  void Delete(TextPos a, TextPos b) {
    m_doc.RecordDeletion(a, b);
    ModelErase(a, b);
    TextPos from = a;
    m_doc.DeleteText(from, b, nullptr);
    FUZZ_CHECK(from == a, Where() + "delete");
    m_history.Record(false, a, b, m_text, m_doc.GetUndoLimit());
    m_caret = a;
  }
  void Typing() {
    TextPos at = m_in.Below(4) && m_caret.nLine >= 0 ? m_caret : Pos();
    Group(UA_TYPING, [&] { Insert(at, Tokens(1)); });
  }
  void Nested() {
    Group(m_in.Below(2) ? UA_REPLACE : UA_DROP_MOVE, [&] {
      for (int n = 1 + m_in.Below(3); n > 0; --n) {
        if (m_in.Below(2)) {
          Group(UA_TYPING, [&] { Insert(Pos(), Tokens(1 + m_in.Below(3))); });
        } else {
          TextPos a, b;
          Range(a, b);
          Group(UA_DELETE, [&] { Delete(a, b); });
        }
      }
      if (m_in.Below(4) == 0) Group(UA_PASTE, [] {});
    });
  }
  // Groups nested deeper than any command nests them, with an edit at the bottom: the
  // whole stack must still make one undo step, and closing it must leave no group open.
  void Deep() {
    const int depth = 1 + m_in.Byte() * 2;
    for (int k = 0; k < depth; ++k) Begin(UA_PASTE);
    Insert(Pos(), Tokens(1 + m_in.Below(3)));
    for (int k = 0; k < depth; ++k) End();
  }
  void Undo() {
    TextPos out{-1, -1};
    int done = m_doc.UndoStep(out);
    FUZZ_CHECK((done != 0) == m_history.CanUndo(), Where() + "undo");
    if (!done) return;
    CheckOut(out);
    m_caret = TextPos{0, -1};
    m_text = m_history.Undone([&] { return DocText(); });
  }
  void Redo() {
    TextPos out{-1, -1};
    int done = m_doc.RedoStep(out);
    FUZZ_CHECK((done != 0) == m_history.CanRedo(), Where() + "redo");
    if (!done) return;
    CheckOut(out);
    m_caret = TextPos{0, -1};
    m_text = m_history.Redone();
  }
  void Save() {
    m_doc.SetModifiedFlag(0);
    m_history.Saved();
  }

  // ---- checks -------------------------------------------------------------------------------
  std::string Where() const { return "op " + std::to_string(m_op) + ": "; }
  void CheckOut(TextPos out) {
    FUZZ_CHECK(out.nLine >= 0 && out.nLine < m_doc.LineCount() && out.nOffset >= 0 &&
                   out.nOffset <= m_doc.Line(out.nLine).nLength,
               Where() + "undo position outside the text");
  }
  std::vector<std::string> DocText() const {
    std::vector<std::string> v;
    for (int i = 0; i < m_doc.LineCount(); ++i) v.push_back(fuzzsupport::LineText(m_doc, i));
    return v;
  }
  void Check() {
    if (DocText() != m_text) {
      std::string detail = Where() + "text differs from the model\n";
      std::vector<std::string> t = DocText();
      for (std::size_t i = 0; i < std::max(t.size(), m_text.size()); ++i)
        detail += "  doc   " + (i < t.size() ? fuzzsupport::Hex(t[i]) : "-") + "\n  model " +
                  (i < m_text.size() ? fuzzsupport::Hex(m_text[i]) : "-") + "\n";
      fuzzsupport::Fail(__FILE__, __LINE__, "DocText() == m_text", detail);
    }
    fuzzsupport::CheckLineStore(m_doc);
    FUZZ_CHECK((m_doc.IsModified() != 0) == m_history.modified, Where() + "modified flag");
    FUZZ_CHECK(m_doc.GetUndoPos() == m_history.DoneRecords(), Where() + "undo position");
    FUZZ_CHECK(m_doc.GetUndoCount() == m_history.TotalRecords(), Where() + "undo records");
    FUZZ_CHECK(m_doc.GetUndoGroupDepth() == 0, Where() + "group left open");
    FUZZ_CHECK(m_doc.IsCompactionHeld() == 0, Where() + "compaction left off");
    for (int i = 0; i < m_doc.GetUndoCount(); ++i) {
      const UndoRecord& r = m_doc.GetUndoRecords()[i];
      // Text is kept only for what is not in the document: done deletions, undone insertions.
      if (r.nTextLen)
        FUZZ_CHECK((i < m_doc.GetUndoPos()) == ((r.nFlags & UR_DELETE) != 0),
                   Where() + "record " + std::to_string(i));
    }
  }

  Reader& m_in;
  CLumEditDoc m_doc;
  std::vector<std::string> m_text{std::string()};
  UndoModel<std::vector<std::string>> m_history{m_text};
  TextPos m_caret{};
  int m_op = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  Session s(in);
  s.Run();
  return 0;
}
