// The input as the lines of a document (its first byte picks the scheme and a wrap width):
// the carry-in pass over all lines, every display line lexed from an exact-size copy of its
// bytes, and every character and word step forward and backward from every position.
// Results must stay on the character boundaries that stepping forward from the line's
// start defines, and character steps must undo each other.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "base/TypeInfo.h"
#include "engine/FileCodec.h"
#include "scenario/FdsKeywords.h"
#include "syntax/CharClass.h"
#include "syntax/Lexer.h"

using namespace syntax;

namespace {

// The FDS scheme as the scenario document registers it.
CMyEditTypeInfo* FdsScheme() {
  static CMyEditTypeInfo* s = [] {
    auto* scheme = new CMyEditTypeInfo;
    scheme->syntaxColoring = 1;
    fds::RegisterKeywordSet(*scheme);
    return scheme;
  }();
  return s;
}

// Every slot used, markers of two characters and of double-byte characters, a slot with no
// closing string, an escape character, double-byte delimiters and keywords starting with
// delimiters: what no scenario file needs but the lexer supports.
CMyEditTypeInfo* RichScheme() {
  static CMyEditTypeInfo* s = [] {
    auto* scheme = new CMyEditTypeInfo;
    scheme->syntaxColoring = 1;
    scheme->tabWidth = 4;
    ColorEntry kw{0, 0x112233, "kw"};
    int k = scheme->AddKeywordClass(kw);
    for (const char* w : {"&HEAD", "&&", "IF", "0x10", "\xA3\xAC" "X", "--", "ab"})
      scheme->AddKeyword(k, w);
    scheme->SetDelimiters("+-=*/~!%^&|()<>,;:\xA3\xAC\xA1\xA3");
    scheme->SetMarker(MARK_LINECOMMENT1, "//", nullptr);
    scheme->SetMarker(MARK_LINECOMMENT2, "!", nullptr);
    scheme->SetMarker(MARK_BLOCKCOMMENT1, "/*", "*/");
    scheme->SetMarker(MARK_BLOCKCOMMENT2, "\xA1\xBE", "\xA1\xBF");
    scheme->SetMarker(MARK_STRING1, "\"", "\"");
    scheme->SetMarker(MARK_STRING2, "'", nullptr);
    scheme->SetMarker(MARK_BRACKETS, "(", ")");
    scheme->escapeChar = '\\';
    scheme->keywords.caseSensitiveMarkers = 0;
    return scheme;
  }();
  return s;
}

// Every position of a short line; of a long one (word steps cost the line's length) the
// first and last hundred and an even sample between, so long lines do not slow the run.
bool Sampled(std::size_t k, std::size_t count) {
  return count <= 300 || k < 100 || k + 100 >= count || k % 31 == 0;
}

// Boundaries of a run of bytes as stepping forward from its start makes them.
std::vector<int> Boundaries(const char* text, int len) {
  std::vector<int> b{0};
  if (!text) return b;
  const char* end = text + len;
  for (const char* p = text; p < end;) {
    const char* n = GetNextCharPos(p, end);
    FUZZ_CHECK(n > p && n <= end, "no progress");
    p = n;
    b.push_back(int(p - text));
  }
  return b;
}

class CheckingPainter : public ILexPainter {
 public:
  CheckingPainter(const char* text, int len, const std::vector<int>& bounds, int* col)
      : m_text(text), m_len(len), m_col(col) {
    m_isBoundary.assign(std::size_t(len) + 1, false);
    for (int b : bounds) m_isBoundary[std::size_t(b)] = true;
  }
  bool OnToken(const char* t, int n, int color) override {
    FUZZ_CHECK(n > 0, "empty token");
    FUZZ_CHECK(color >= 0 && color < CMyEditTypeInfo::kColors, std::to_string(color));
    return Piece(t, n);
  }
  bool OnSpan(const char* t, int n, int color) override {
    FUZZ_CHECK(n > 0, "empty span");
    FUZZ_CHECK(color >= 0 && color < CMyEditTypeInfo::kColors, std::to_string(color));
    return Piece(t, n);
  }
  bool OnBlank(const char* b) override {
    FUZZ_CHECK(IsBlankByte(*b), "a blank that is not one");
    return Piece(b, 1);
  }
  int covered = 0;

 private:
  bool Piece(const char* t, int n) {
    // In text order, each piece starting where the one before ended, on character edges.
    FUZZ_CHECK(t == m_text + covered, "piece at " + std::to_string(t - m_text) + ", expected " +
                                          std::to_string(covered));
    FUZZ_CHECK(covered + n <= m_len, "piece past the line's end");
    FUZZ_CHECK(m_isBoundary[std::size_t(covered + n)],
               "piece ends inside a character at " + std::to_string(covered + n));
    FUZZ_CHECK(*m_col >= m_lastCol, "column went back");
    m_lastCol = *m_col;
    covered += n;
    return true;
  }
  const char* m_text;
  int m_len;
  int* m_col;
  int m_lastCol = 0;
  std::vector<bool> m_isBoundary;
};

void CheckSteps(const CMyEditTypeInfo* scheme, const char* text, int len,
                const std::vector<int>& b) {
  if (!text) return;
  const char* end = text + len;
  std::vector<int> index(std::size_t(len) + 1, -1);
  for (std::size_t k = 0; k < b.size(); ++k) index[std::size_t(b[k])] = int(k);
  auto onBoundary = [&](const char* p) {
    return p >= text && p <= end && index[std::size_t(p - text)] >= 0;
  };

  for (std::size_t k = 0; k < b.size(); ++k) {
    if (!Sampled(k, b.size())) continue;
    const char* p = text + b[k];
    const std::string at = "at " + std::to_string(b[k]);
    if (k + 1 < b.size()) {
      FUZZ_CHECK(GetNextCharPos(p, end) == text + b[k + 1], at);
      FUZZ_CHECK(CharLengthAt(p, end) == b[k + 1] - b[k], at);
    } else {
      FUZZ_CHECK(GetNextCharPos(p, end) == end, at);
    }
    FUZZ_CHECK(GetPrevCharPos(p, text) == text + b[k > 0 ? k - 1 : 0], at);

    const char* nw = FindNextWordStart(scheme, p, end);
    const char* pw = FindPrevWordStart(scheme, p, text);
    FUZZ_CHECK(onBoundary(nw) && (nw > p || p == end), at);
    FUZZ_CHECK(onBoundary(pw) && (pw < p || p == text), at);
    // Back from the next word's start never lands after where the step started.
    if (p < end) FUZZ_CHECK(FindPrevWordStart(scheme, nw, text) <= p, at);
    const char* rs = GetWordRunStart(scheme, p, text);
    const char* re = GetWordRunEnd(scheme, p, end);
    FUZZ_CHECK(onBoundary(rs) && onBoundary(re) && rs <= p && p <= re, at);
    for (const char* q = rs; q < re; q = GetNextCharPos(q, end))
      FUZZ_CHECK(!IsBlankByte(*q) && !IsDelimiterAt(scheme, q, end), at);
  }
  // The prefix of whole characters reads nothing past the cut, so it may leave out the last
  // character before it (a lead byte whose trail lies past the cut, or the first part of
  // what may be a four-byte character), but never more, and it ends on a boundary. At the
  // line's end it cannot know that nothing follows: there it is held to the boundaries of
  // the line continued by a digit, the byte that completes the most four-byte characters
  // (lead, digit, lead at the end is one of them then, not two).
  std::string continued(text ? text : "", std::size_t(len));
  continued += '0';
  const std::vector<int> cb = Boundaries(continued.data(), len + 1);
  for (int n = 0, k = 0; n <= len; ++n) {
    while (k + 1 < int(b.size()) && b[std::size_t(k) + 1] <= n) ++k;
    if (!Sampled(std::size_t(n), std::size_t(len) + 1)) continue;
    const int whole = CountWholeCharBytes(text, n);
    int floor = b[std::size_t(k > 0 ? k - 1 : 0)];
    if (n == len) {
      std::size_t c = 0;
      while (c + 1 < cb.size() && cb[c + 1] <= n) ++c;
      floor = std::min(floor, cb[c > 0 ? c - 1 : 0]);
    }
    FUZZ_CHECK(onBoundary(text + whole) && whole <= n && whole >= floor,
               "prefix " + std::to_string(n));
  }
}

struct Document {
  // Display lines over shared logical-line allocations (as the document keeps them), and
  // the same display lines as exact-size copies for the lexer.
  std::vector<std::unique_ptr<char[]>> store;
  std::vector<EditLine> lines, copies;
};

void AddLine(Document& d, const char* text, int len, bool eol, int wrap) {
  char* base = nullptr;
  if (len > 0) {
    d.store.emplace_back(new char[std::size_t(len)]);
    base = d.store.back().get();
    std::memcpy(base, text, std::size_t(len));
  }
  // Segments of at most `wrap` bytes cut on character edges, as the wrap layout cuts.
  std::vector<int> cuts{0};
  if (wrap > 0 && base) {
    std::vector<int> b = Boundaries(base, len);
    int start = 0;
    for (std::size_t k = 1; k < b.size(); ++k)
      if (b[k] - start > wrap && b[k - 1] > start) cuts.push_back(start = b[k - 1]);
  }
  cuts.push_back(len);
  const int head = int(d.lines.size());
  for (std::size_t s = 0; s + 1 < cuts.size(); ++s) {
    EditLine l{};
    l.flags = s > 0 ? std::uint32_t(ELF_CONTINUATION) : 0;
    if (s + 2 == cuts.size() && eol) l.flags |= ELF_HAS_EOL;
    l.nLogical = -1;
    l.nStartCol = cuts[s];
    l.nLength = cuts[s + 1] - cuts[s];
    l.nSpan = s == 0 ? len : int(d.lines.size()) - head;
    l.nSelStart = l.nSelEnd = -1;
    l.pText = base ? base + cuts[s] : nullptr;
    d.lines.push_back(l);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int pick = data[0] & 3;
  const int wrap = data[0] >> 2;  // 0: no wrap
  const CMyEditTypeInfo* scheme = pick == 1 ? RichScheme() : pick == 2 ? nullptr : FdsScheme();
  const char* text = reinterpret_cast<const char*>(data + 1);

  Document d;
  ScanLines(text, size - 1, [&](const char* t, int len, int eol) { AddLine(d, t, len, eol != 0, wrap); });
  const int n = int(d.lines.size());

  std::vector<std::unique_ptr<char[]>> copyStore;
  for (const EditLine& l : d.lines) {
    EditLine c = l;
    if (l.nLength > 0) {
      copyStore.emplace_back(new char[std::size_t(l.nLength)]);
      std::memcpy(copyStore.back().get(), l.pText, std::size_t(l.nLength));
      c.pText = copyStore.back().get();
    } else {
      c.pText = nullptr;
    }
    d.copies.push_back(c);
  }

  // The carry-in pass over everything, against the line-by-line definition.
  CLineLexer lexer(scheme);
  int valid = -1;
  lexer.UpdateLexStates(n - 1, n - 1, -1, valid, d.copies.data());
  std::uint32_t state = 0;
  for (int i = 0; i < n; ++i) {
    const EditLine& l = d.copies[std::size_t(i)];
    FUZZ_CHECK((l.flags & LEX_STATE_MASK) == state, "carry-in of line " + std::to_string(i));
    FUZZ_CHECK(CLineLexer::CarryState(l.flags) == state, "line " + std::to_string(i));
    state = lexer.ComputeLineEndState(l.pText, l.nLength, l.flags);
    FUZZ_CHECK(state == 0 || CLineLexer::SlotForState(state) >= 0, "state " + std::to_string(state));
  }
  // A second pass from a midpoint changes nothing.
  if (n > 2) {
    int from = n / 2;
    FUZZ_CHECK(!lexer.UpdateLexStates(n - 1, n - 1, n - 1, from, d.copies.data()), "pass again");
  }

  for (int i = 0; i < n; ++i) {
    const EditLine& l = d.copies[std::size_t(i)];
    std::vector<int> b = Boundaries(l.pText, l.nLength);
    int col = l.nStartCol;
    CheckingPainter painter(l.pText, l.nLength, b, &col);
    lexer.LexLine(l, col, painter, (i & 1) != 0);
    FUZZ_CHECK(painter.covered == l.nLength,
               "line " + std::to_string(i) + " lexed " + std::to_string(painter.covered) + " of " +
                   std::to_string(l.nLength));
    FUZZ_CHECK(col >= l.nStartCol + l.nLength, "columns");
  }

  // Character and word steps within each logical line, from exact-size copies.
  for (int i = 0; i < n; ++i) {
    const EditLine& l = d.lines[std::size_t(i)];
    if (l.flags & ELF_CONTINUATION) continue;
    std::unique_ptr<char[]> copy;
    if (l.nSpan > 0) {
      copy.reset(new char[std::size_t(l.nSpan)]);
      std::memcpy(copy.get(), l.pText, std::size_t(l.nSpan));
    }
    CheckSteps(scheme, copy.get(), l.nSpan, Boundaries(copy.get(), l.nSpan));
  }

  // Caret steps over the display lines: every position reached is a character edge of its
  // logical line, and a step right then left comes back.
  const EditLine* lines = d.lines.data();
  std::vector<int> hb;
  for (int i = 0; i < n; ++i) {
    const EditLine& l = lines[i];
    const int head = (l.flags & ELF_CONTINUATION) ? i - l.nSpan : i;
    if (head == i) hb = Boundaries(l.pText, l.nSpan);
    const int base = l.pText && lines[head].pText ? int(l.pText - lines[head].pText) : 0;
    auto first = std::lower_bound(hb.begin(), hb.end(), base);
    auto last = std::upper_bound(hb.begin(), hb.end(), base + l.nLength);
    const std::size_t count = std::size_t(last - first);
    for (std::size_t k = 0; k < count; ++k) {
      if (!Sampled(k, count)) continue;
      TextPos caret{first[std::ptrdiff_t(k)] - base, i};
      // A wrap point belongs to the end of the earlier segment.
      if (caret.nOffset == 0 && i > head) continue;
      for (bool byWord : {false, true}) {
        TextPos next = GetNextCaretPos(scheme, lines, n, caret, byWord);
        TextPos prev = GetPrevCaretPos(scheme, lines, n, caret, byWord);
        for (TextPos p : {next, prev}) {
          FUZZ_CHECK(p.nLine >= 0 && p.nLine < n && p.nOffset >= 0 &&
                         p.nOffset <= lines[p.nLine].nLength,
                     "caret step left the text");
          FUZZ_CHECK(SnapToCharBoundary(lines, n, p) == p, "caret step inside a character");
        }
        if (!byWord && !(next == caret))
          FUZZ_CHECK(GetPrevCaretPos(scheme, lines, n, next, false) == caret,
                     "right then left from line " + std::to_string(i) + " offset " +
                         std::to_string(caret.nOffset));
      }
    }
  }
  return 0;
}
