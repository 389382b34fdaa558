#include "search/TextSearch.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/EditGlobals.h"
#include "base/TypeInfo.h"
#include "engine/EditDoc.h"
#include "engine/Undo.h"
#include "platform/CodePage.h"
#include "platform/ViewHost.h"
#include "syntax/CharClass.h"
#include "view/EditScopes.h"
#include "view/EditView.h"

namespace {

bool IsLead(char c) { return theEditGlobals.IsLead(BYTE(c)); }

// Only the ASCII capitals fold; every other byte, trail bytes included, stays itself.
struct FoldTable {
  unsigned char map[256];
  FoldTable() {
    for (int b = 0; b < 256; ++b) map[b] = (b >= 'A' && b <= 'Z') ? BYTE(b + 32) : BYTE(b);
  }
};
const FoldTable kFold;

// Bytes of the character at p inside a window ending at end: a lead byte whose trail lies
// outside the window is a character of its own.
int CharLen(const char* p, const char* end) { return codepage::CharLength(p, end); }

bool IsWordChar(const CMyEditTypeInfo* scheme, const char* p, const char* end) {
  return !syntax::IsBlankByte(*p) && !syntax::IsDelimiterAt(scheme, p, end);
}

}  // namespace

CTextSearch::CTextSearch(CLumEditView& view)
    : m_view(view), m_pDoc(view.GetEditDoc()), m_pScheme(view.GetTypeInfo()) {}

// ---- Matchers -------------------------------------------------------------------------

// The byte search runs at memory speed; a hit only counts when it starts on a character
// boundary. Whether it does follows from the run of lead and digit bytes just before it:
// the run begins on a boundary (its first byte follows a byte that always ends its
// character, or a known boundary), and reading characters from there shows whether one
// starts at the hit. `known` keeps the scan linear.
const char* CTextSearch::FindExact(const char* text, int length, const char* pattern,
                                   int plen) {
  if (!text || !pattern || plen <= 0 || length < plen) return nullptr;
  const char* end = text + length;
  const char* known = text;
  const char* p = text;
  const std::size_t rest = std::size_t(plen - 1);
  while (end - p >= plen) {
    const void* hit = std::memchr(p, pattern[0], std::size_t(end - p - plen + 1));
    if (!hit) return nullptr;
    const char* q = static_cast<const char*>(hit);
    p = q + 1;
    if (rest && std::memcmp(q + 1, pattern + 1, rest) != 0) continue;
    const char* r = q;
    while (r > known && (IsLead(r[-1]) || codepage::IsDigitByte(BYTE(r[-1])))) --r;
    while (r < q) r += CharLen(r, end);
    if (r == q) return q;
    known = r;  // the character over q ends at r, so one starts there
  }
  return nullptr;
}

const char* CTextSearch::FindFolded(const char* text, int length, const char* pattern,
                                    int plen) {
  if (!text || !pattern || plen <= 0 || length < plen) return nullptr;
  const char* end = text + length;
  const char* last = end - plen;
  const char* pend = pattern + plen;
  const unsigned char first = BYTE(pattern[0]);
  for (const char* p = text; p <= last; p += CharLen(p, end)) {
    // A lead byte is no capital, so folding the first byte is a safe quick test for both
    // kinds of character.
    if (kFold.map[BYTE(*p)] != first) continue;
    const char* t = p;
    const char* q = pattern;
    bool same = true;
    while (q < pend) {
      if (t >= end) {
        same = false;
        break;
      }
      unsigned tc, pc;
      int tl, pl;
      // A four-byte character is compared as its two halves, byte for byte like a pair.
      if (IsLead(*t) && end - t >= 2) {
        tc = BYTE(t[0]) + 256u * BYTE(t[1]);
        tl = 2;
      } else {
        tc = kFold.map[BYTE(*t)];
        tl = 1;
      }
      if (IsLead(*q) && pend - q >= 2) {
        pc = BYTE(q[0]) + 256u * BYTE(q[1]);
        pl = 2;
      } else {
        pc = BYTE(*q);
        pl = 1;
      }
      if (tc != pc) {
        same = false;
        break;
      }
      t += tl;
      q += pl;
    }
    if (same) return p;
  }
  return nullptr;
}

const char* CTextSearch::FindWord(bool folded, const char* lineStart, const char* lineEnd,
                                  const char* text, int length, const char* pattern,
                                  int plen) const {
  if (!text || !pattern || plen <= 0 || length < plen) return nullptr;
  const char* pend = pattern + plen;
  const bool firstIsWord = IsWordChar(m_pScheme, pattern, pend);
  const char* lastChar = pattern;
  for (const char* c = pattern; c < pend; c += CharLen(c, pend)) lastChar = c;
  const bool lastBreaks =
      syntax::IsBlankByte(*lastChar) || syntax::IsDelimiterAt(m_pScheme, lastChar, pend);

  const char* end = text + length;
  const char* p = text;
  // The character before p, null at the line start.
  const char* prev = text > lineStart ? syntax::GetPrevCharPos(text, lineStart) : nullptr;
  while (end - p >= plen) {
    const char* q = folded ? FindFolded(p, int(end - p), pattern, plen)
                           : FindExact(p, int(end - p), pattern, plen);
    if (!q) return nullptr;
    const char* before = q == p ? prev : syntax::GetPrevCharPos(q, p);
    bool stands = !(before && firstIsWord && IsWordChar(m_pScheme, before, q));
    if (stands) {
      const char* after = q + plen;
      stands = after >= lineEnd || lastBreaks || !IsWordChar(m_pScheme, after, lineEnd);
    }
    if (stands) return q;
    prev = q;
    p = q + CharLen(q, end);
  }
  return nullptr;
}

const char* CTextSearch::FindWordExact(const char* lineStart, const char* lineEnd,
                                       const char* text, int length, const char* pattern,
                                       int plen) const {
  return FindWord(false, lineStart, lineEnd, text, length, pattern, plen);
}

const char* CTextSearch::FindWordFolded(const char* lineStart, const char* lineEnd,
                                        const char* text, int length, const char* pattern,
                                        int plen) const {
  return FindWord(true, lineStart, lineEnd, text, length, pattern, plen);
}

const char* CTextSearch::FindIn(const SearchRequest& req, bool word, const char* lineStart,
                                const char* lineEnd, const char* text, int length) const {
  if (word)
    return FindWord(!req.matchCase, lineStart, lineEnd, text, length, req.findText,
                    req.findLength);
  return req.matchCase ? FindExact(text, length, req.findText, req.findLength)
                       : FindFolded(text, length, req.findText, req.findLength);
}

// ---- Searching --------------------------------------------------------------------------

bool CTextSearch::Search(SearchRequest& req) {
  if (req.wholeWord) return req.forward ? SearchWordForward(req) : SearchWordBackward(req);
  return req.forward ? SearchForward(req) : SearchBackward(req);
}

bool CTextSearch::SearchForward(SearchRequest& req) { return Forward(req, false); }
bool CTextSearch::SearchBackward(SearchRequest& req) { return Backward(req, false); }
bool CTextSearch::SearchWordForward(SearchRequest& req) { return Forward(req, true); }
bool CTextSearch::SearchWordBackward(SearchRequest& req) { return Backward(req, true); }

bool CTextSearch::Forward(SearchRequest& req, bool word) {
  if (!m_pDoc || !m_pDoc->HasLines()) return false;
  const TextPos s = req.start;
  const TextPos e = req.end;
  auto find = [&](int head, int from, int to) -> int {
    const EditLine& h = m_pDoc->Line(head);
    if (!h.pText || to - from < req.findLength) return -1;
    const char* q = FindIn(req, word, h.pText, h.pText + h.nSpan, h.pText + from, to - from);
    return q ? int(q - h.pText) : -1;
  };
  int line = s.nLine;
  int m;
  if (s.nLine == e.nLine) {
    m = find(line, s.nOffset, e.nOffset);
  } else {
    m = find(line, s.nOffset, m_pDoc->Line(line).nSpan);
    if (m < 0) {
      for (line = m_pDoc->GetNextHead(s.nLine); line != -1 && line < e.nLine;
           line = m_pDoc->GetNextHead(line)) {
        m = find(line, 0, m_pDoc->Line(line).nSpan);
        if (m >= 0) break;
      }
    }
    if (m < 0) {
      line = e.nLine;
      m = find(line, 0, e.nOffset);
    }
  }
  if (m < 0) return false;
  req.start = TextPos{m, line};
  req.end = TextPos{m + req.findLength, line};
  return true;
}

int CTextSearch::LastInLine(const SearchRequest& req, bool word, int head, int from,
                            int bound) const {
  const EditLine& h = m_pDoc->Line(head);
  if (!h.pText) return -1;
  const char* ls = h.pText;
  const char* le = ls + h.nSpan;
  const char* b = ls + bound;
  const char* p = ls + from;
  int last = -1;
  while (b - p >= req.findLength) {
    const char* q = FindIn(req, word, ls, le, p, int(b - p));
    if (!q) break;
    last = int(q - ls);
    // Resume after the whole occurrence, so occurrences never overlap, and on a character
    // boundary even when the pattern ends in half a character.
    for (p = q; p < q + req.findLength && p < le;) p += CharLen(p, le);
  }
  return last;
}

bool CTextSearch::Backward(SearchRequest& req, bool word) {
  if (!m_pDoc || !m_pDoc->HasLines()) return false;
  const TextPos s = req.start;  // upper bound
  const TextPos e = req.end;    // lower bound
  auto span = [&](int head) { return m_pDoc->Line(head).nSpan; };
  int line = s.nLine;
  int m;
  if (s.nLine == e.nLine) {
    m = LastInLine(req, word, line, e.nOffset, s.nOffset);
  } else {
    m = LastInLine(req, word, line, 0, s.nOffset);
    if (m < 0) {
      for (line = m_pDoc->GetPrevHead(s.nLine); line != -1 && line >= e.nLine;
           line = m_pDoc->GetPrevHead(line)) {
        m = LastInLine(req, word, line, 0, span(line));
        if (m >= 0) break;
      }
    }
    if (m < 0) {
      line = e.nLine;
      m = LastInLine(req, word, line, e.nOffset, span(line));
    }
  }
  if (m < 0) return false;
  req.start = TextPos{m, line};
  req.end = TextPos{m + req.findLength, line};
  return true;
}

// ---- Preparing --------------------------------------------------------------------------

bool CTextSearch::PrepareFindText(SearchRequest& req) {
  if (!req.findText) return false;
  if (req.findLength == -1) req.findLength = int(std::strlen(req.findText));
  if (req.findLength <= 0) return false;
  if (!req.matchCase) {
    req.foldedCopy.assign(req.findText, std::size_t(req.findLength));
    codepage::LowerBuff(req.foldedCopy.data(), req.findLength);
    req.findText = req.foldedCopy.data();
  }
  return true;
}

TextPos CTextSearch::DocumentEnd() const {
  const int last = m_pDoc->LineCount() - 1;
  return TextPos{m_pDoc->Line(last).nLength, last};
}

TextPos CTextSearch::ClampedDisplayPos(TextPos pos) const {
  pos.nLine = m_pDoc->ClampLogicalLine(pos.nLine);
  pos.nOffset = m_pDoc->ClampLogicalOffset(pos.nLine, pos.nOffset);
  m_pDoc->NormalizePos(pos);
  return syntax::SnapToCharBoundary(m_pDoc->Records(), m_pDoc->LineCount(), pos);
}

bool CTextSearch::PrepareFind(SearchRequest& req) {
  if (!PrepareFindText(req)) return false;
  if (!m_pDoc || !m_pDoc->HasLines() || m_pDoc->LineCount() <= 0) return false;
  req.end = req.forward ? DocumentEnd() : TextPos{0, 0};
  m_pDoc->ToHeadLine(req.end);
  req.start = ClampedDisplayPos(req.start);
  m_pDoc->ToHeadLine(req.start);
  return true;
}

bool CTextSearch::PrepareReplace(SearchRequest& req) {
  if (req.replaceText && req.replaceLength == -1)
    req.replaceLength = int(std::strlen(req.replaceText));
  if (!req.replaceText || req.replaceLength < 0) req.replaceLength = 0;
  if (!m_pDoc || !m_pDoc->HasLines() || m_pDoc->LineCount() <= 0) return false;
  if (req.rangeOnly) {
    req.start = ClampedDisplayPos(req.start);
    req.end = ClampedDisplayPos(req.end);
    return true;
  }
  if (!PrepareFindText(req)) return false;
  req.start = TextPos{0, 0};
  req.end = DocumentEnd();
  m_pDoc->ToLogicalPos(req.start);
  m_pDoc->ToLogicalPos(req.end);
  return true;
}

// ---- Replacing every match ----------------------------------------------------------------

// The matches are collected on the text as it stands and then replaced from the last to
// the first, so no replacement is ever searched again and earlier positions stay put. The
// whole run is kept for undo as two records (the lines it touched, before and after), not
// two per match: the history holds a bounded number of records, and per-match records would
// let a large replace all fall partly out of it, leaving it impossible to undo.
bool CTextSearch::ReplaceAll(SearchRequest& req) {
  if (!m_pDoc || !m_pDoc->HasLines()) return false;
  BulkEditScope bulk(m_view, *m_pDoc);
  const TextPos from = req.start;
  const TextPos to = req.end;
  std::vector<TextPos> matches;
  while (req.wholeWord ? SearchWordForward(req) : SearchForward(req)) {
    matches.push_back(req.start);
    req.start = req.end;
    req.end = to;
  }
  req.start = from;
  req.end = to;
  m_nReplaced = int(matches.size());
  if (matches.empty()) return false;

  const int first = matches.front().nLine;
  const int last = matches.back().nLine;
  const int linesBefore = m_pDoc->LineCount();
  const int lastLen = m_pDoc->Line(last).nLength;
  const int tail = lastLen - (matches.back().nOffset + req.findLength);
  m_pDoc->RecordDeletion(TextPos{0, first}, TextPos{lastLen, last});
  for (auto m = matches.rbegin(); m != matches.rend(); ++m) {
    TextPos at = *m;
    m_pDoc->DeleteText(at, TextPos{m->nOffset + req.findLength, m->nLine}, nullptr);
    if (req.replaceText && req.replaceLength > 0)
      m_pDoc->InsertText(at, req.replaceText, req.replaceLength, nullptr);
  }
  const int delta = m_pDoc->LineCount() - linesBefore;
  const int newLast = last + delta;
  const int newLen = m_pDoc->Line(newLast).nLength;
  m_pDoc->RecordInsertion(TextPos{0, first}, TextPos{newLen, newLast});
  m_view.m_caret = TextPos{newLen - tail, newLast};
  // The range's end moves with the text before it.
  if (to.nLine == last) req.end.nOffset += newLen - lastLen;
  if (to.nLine >= last) req.end.nLine += delta;
  return true;
}

// ---- The view's entries -------------------------------------------------------------------

int CTextSearch::FindText(SearchRequest& asked) {
  // Preparing rewrites the request (head positions, the folded text); the caller's stays.
  SearchRequest req = asked;
  const bool forward = req.forward;
  if (!PrepareFind(req)) return 0;
  const TextPos from = req.start;
  bool found = Search(req);
  if (!found && req.wrap) {
    m_pDoc->Notify(EN_SEARCH_WRAPPED, forward ? -1 : 0);
    // The other part of the document, up to where the first search began and far enough
    // past it that a match the starting point cuts in two is found as well.
    req.start = forward ? TextPos{0, 0} : DocumentEnd();
    m_pDoc->ToHeadLine(req.start);
    req.end = from;
    const EditLine& line = m_pDoc->Line(from.nLine);
    if (forward) {
      req.end.nOffset = std::min(line.nSpan, from.nOffset + req.findLength - 1);
    } else {
      const char* p = line.pText ? line.pText + from.nOffset : nullptr;
      while (p && p > line.pText && line.pText + from.nOffset - p < req.findLength - 1)
        p = syntax::GetPrevCharPos(p, line.pText);
      req.end.nOffset = p ? int(p - line.pText) : 0;
    }
    found = Search(req);
  }
  if (!found) return 0;
  // A head-form position is a logical offset on a display head; only the line number
  // still needs converting.
  m_pDoc->DisplayToLogicalLine(req.start);
  m_pDoc->DisplayToLogicalLine(req.end);
  asked.start = req.start;
  asked.end = req.end;
  return 1;
}

int CTextSearch::ReplaceText(SearchRequest& asked) {
  if (!m_pDoc || !m_pDoc->HasLines()) return 0;
  if (m_pDoc->IsReadOnly()) {
    m_pDoc->Notify(EN_READONLY, 0);
    return 0;
  }
  SearchRequest req = asked;
  const bool rangeOnly = req.rangeOnly;
  if (!PrepareReplace(req)) return 0;
  UndoGroupScope group(*m_pDoc, rangeOnly ? UA_REPLACE : UA_REPLACE_ALL);
  m_view.ClearSelection();
  if (rangeOnly) {
    TextPos first = req.start;
    TextPos last = req.end;
    if (last.nLine < first.nLine ||
        (last.nLine == first.nLine && last.nOffset < first.nOffset))
      std::swap(first, last);
    // Where the inserted text starts, as a logical position: the deletion after it does
    // not move it, and a re-layout cannot change it.
    TextPos from = first;
    m_pDoc->ToLogicalPos(from);
    TextPos at = first;
    m_view.ReplaceRange(at, last, req.replaceText, req.replaceLength, true);
    m_pDoc->ToLogicalPos(at);
    asked.start = from;
    asked.end = at;
    return 1;
  }
  // Every match in the document, and the layout after it, can take a while on a large file.
  WaitCursorScope busy(m_view.Host());
  const int result = ReplaceAll(req) ? 1 : 0;
  if (result) m_view.UpdateViews(UV_RELAYOUT, 0, 0);
  m_view.MoveCaretTo(m_view.m_caret.nOffset, m_view.m_caret.nLine);
  return result;
}
