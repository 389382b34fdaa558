// The input as what a user does in an edit view on the recording host: key presses with
// Shift and Ctrl, typed bytes (a double-byte character arrives in two messages), input-
// method commits, pastes of any bytes, cut, copy, ranges selected and cleared, undo, redo,
// and word wrap switched on at a column or off. After every step the document must be a
// sound store with the caret on a character edge; every state undo reaches must be one the
// session showed, undoing everything must give the starting text back and redoing
// everything the newest.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "base/EditGlobals.h"
#include "base/TypeInfo.h"
#include "engine/EditDoc.h"
#include "platform/Font.h"
#include "support/RecordingDC.h"
#include "support/RecordingViewHost.h"
#include "syntax/CharClass.h"
#include "view/EditView.h"

namespace {

using fuzzsupport::Reader;

std::string Tokens(Reader& in, int n) {
  static const char* const kTokens[] = {"a", "&MESH", " ", "\t", "\r\n", "\r", "\n",
                                        "\xD6\xD0", "\xB9\xFA", "\x81\x40", "/", "'",
                                        "\"", "  ", "\x81\x30\x81\x30", "z9"};
  std::string s;
  while (n-- > 0) s += kTokens[in.Below(16)];
  return s;
}

// The whole text, lines joined by CR LF, read over the display lines.
std::string Text(const CLumEditDoc& doc) {
  TextPos end{doc.Line(doc.LineCount() - 1).nLength, doc.LineCount() - 1};
  int n = doc.GetTextLength(TextPos{0, 0}, end, 0);
  std::string s(std::size_t(n > 0 ? n : 0), '\0');
  if (n > 0) doc.CopyText(TextPos{0, 0}, end, s.data(), n, 0);
  return s;
}

class Session {
 public:
  explicit Session(Reader& in) : m_in(in) {
    theEditGlobals.hMetricsFont = nullptr;
    SetDesktopDCFactory([] { return std::make_unique<RecordingDC>(); });
    LOGFONT lf;
    lf.lfHeight = 16;
    m_font = CreateFontIndirect(lf);
    m_doc.AddView(&m_view);
    m_view.AttachHost(&m_host);
    m_view.OnCreate();
    m_view.SetEditFont(m_font);
    m_view.SetTypeInfo(&m_scheme);
    m_doc.ResetForFile(nullptr);
    const int setup = m_in.Byte();
    m_doc.SetEolType((setup & 1) ? EOL_LF : EOL_CRLF);
    m_view.OnSize(0, 200 + 40 * ((setup >> 1) & 15), 100 + 40 * ((setup >> 5) & 7));
    // Some text to start from, as if loaded.
    TextPos p{0, 0};
    std::string start = Tokens(m_in, m_in.Below(24));
    if (!start.empty()) m_doc.InsertText(p, start.data(), int(start.size()), nullptr);
    m_doc.ClearUndo();
    m_doc.SetModifiedFlag(0);
    m_view.MoveCaretTo(0, 0);
    m_first = Text(m_doc);
    m_seen.insert(m_first);
  }
  ~Session() {
    m_doc.RemoveView(&m_view);
    m_view.AttachHost(nullptr);
    SetDesktopDCFactory(nullptr);
    theEditGlobals.hMetricsFont = nullptr;
    DeleteFont(m_font);
  }

  void Run() {
    static const UINT kKeys[] = {VK_BACK, VK_TAB,   VK_RETURN, VK_PRIOR,  VK_NEXT,
                                 VK_END,  VK_HOME,  VK_LEFT,   VK_UP,     VK_RIGHT,
                                 VK_DOWN, VK_INSERT, VK_DELETE, VK_ESCAPE};
    for (int op = 0; !m_in.Done() && op < 300; ++op) {
      switch (m_in.Below(12)) {
        case 0:
        case 1: {
          const int mods = m_in.Byte();
          m_host.keyStates[VK_SHIFT] = (mods & 1) ? short(0x8000) : 0;
          m_host.keyStates[VK_CONTROL] = (mods & 2) ? short(0x8000) : 0;
          m_view.OnKeyDown(kKeys[(mods >> 2) % 14], 1, 1);
          m_host.keyStates.clear();
          break;
        }
        case 2:
        case 3:
          for (int n = 1 + m_in.Below(6); n > 0; --n) m_view.OnChar(UINT(m_in.Byte()), 1, 1);
          break;
        case 4: {
          std::string t = Tokens(m_in, 1 + m_in.Below(4));
          m_view.OnImeCommit(t.data(), int(t.size()));
          break;
        }
        case 5:
          m_host.SetForeignClipboard(m_in.Below(2) ? Tokens(m_in, 1 + m_in.Below(12))
                                                   : m_in.Bytes(m_in.Below(40)));
          m_view.Paste(-1, -1);
          break;
        case 6:
          if (m_in.Below(2)) m_view.Cut();
          else m_view.Copy();
          break;
        case 7: {
          int l1 = m_in.Below(m_doc.LineCount() + 1) - (m_in.Below(8) == 0);
          int o1 = m_in.Below(40);
          int l2 = l1 + m_in.Below(3);
          int o2 = m_in.Below(40);
          if (m_in.Below(3)) m_view.SelectRange(l1, o1, l2, o2);
          else m_view.ClearRange(l1, o1, l2, o2);
          break;
        }
        case 8: m_view.Undo(); break;
        case 9: m_view.Redo(); break;
        case 10: m_view.Paste(-1, -1); break;
        case 11: {
          int w = m_in.Byte();
          m_view.SetWrapMode(w < 64 ? WRAP_NONE : WRAP_COLUMNS, 1 + w % 40);
          break;
        }
      }
      Check();
    }
    Finish();
  }

 private:
  void Check() {
    const CLumEditDoc& d = m_doc;
    FUZZ_CHECK(d.LineCount() >= 1, "no lines");
    long long length = 0;
    int heads = 0;
    for (int i = 0; i < d.LineCount(); ++i) {
      const EditLine& l = d.Line(i);
      FUZZ_CHECK(l.nLength >= 0 && (l.pText != nullptr || l.nLength == 0), "line " + std::to_string(i));
      FUZZ_CHECK(((l.flags & ELF_CONTINUATION) != 0) ==
                     (i > 0 && !(d.Line(i - 1).flags & ELF_HAS_EOL)),
                 "break flags around line " + std::to_string(i));
      if (!(l.flags & ELF_CONTINUATION)) {
        ++heads;
        length += l.nSpan;
      }
    }
    FUZZ_CHECK(!(d.Line(d.LineCount() - 1).flags & ELF_HAS_EOL), "break after the last line");
    FUZZ_CHECK(d.LogicalLineCount() == heads, std::to_string(d.LogicalLineCount()) + " vs " + std::to_string(heads));
    length += (long long)(heads - 1) * d.GetEolSize();
    FUZZ_CHECK(d.GetDocLength() == length,
               std::to_string(d.GetDocLength()) + " vs " + std::to_string(length));
    if (d.GetWrapMode() == WRAP_NONE) fuzzsupport::CheckLineStore(d);
    const TextPos c = m_view.m_caret;
    FUZZ_CHECK(c.nLine >= 0 && c.nLine < d.LineCount() && c.nOffset >= 0 &&
                   c.nOffset <= d.Line(c.nLine).nLength,
               "caret outside the text");
    FUZZ_CHECK(syntax::SnapToCharBoundary(d.Records(), d.LineCount(), c) == c,
               "caret inside a character at " + std::to_string(c.nLine) + ":" +
                   std::to_string(c.nOffset));
    FUZZ_CHECK(d.GetUndoGroupDepth() == 0, "group left open");
    m_seen.insert(Text(m_doc));
  }

  void Finish() {
    // The session may have ended with undos: the newest text is the one redo reaches.
    int guard = 0;
    while (m_view.Redo()) {
      FUZZ_CHECK(++guard < 100000, "redo never ends");
      Check();
    }
    const std::string last = Text(m_doc);
    FUZZ_CHECK(m_seen.count(last), "redo reached a text never shown: " + fuzzsupport::Hex(last));
    while (m_view.Undo()) {
      FUZZ_CHECK(++guard < 100000, "undo never ends");
      Check();
      FUZZ_CHECK(m_seen.count(Text(m_doc)), "undo reached a text never shown: " +
                                                 fuzzsupport::Hex(Text(m_doc)));
    }
    FUZZ_CHECK(Text(m_doc) == m_first,
               "undo all: " + fuzzsupport::Hex(Text(m_doc)) + "\n  start " + fuzzsupport::Hex(m_first));
    while (m_view.Redo()) {
      FUZZ_CHECK(++guard < 300000, "redo never ends");
      Check();
    }
    FUZZ_CHECK(Text(m_doc) == last,
               "redo all: " + fuzzsupport::Hex(Text(m_doc)) + "\n  last " + fuzzsupport::Hex(last));
  }

  Reader& m_in;
  CLumEditDoc m_doc;
  CLumEditView m_view;
  RecordingViewHost m_host;
  CMyEditTypeInfo m_scheme;
  HFONT m_font = nullptr;
  std::string m_first;
  std::set<std::string> m_seen;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  Session s(in);
  s.Run();
  return 0;
}
