// Finding and replacing text in a view's document, in place, line by line.
//
// The search reads the view's document and its scheme (whose delimiter set decides what a
// word is) and edits through the view, so it is bound to one view for its lifetime. A
// match never spans a line break and always starts on a character boundary.
#pragma once
#include <string>

#include "engine/EditLine.h"
#include "platform/Types.h"

class CLumEditDoc;
class CLumEditView;
class CMyEditTypeInfo;

// One search or replace, built by the caller and discarded when the call returns.
// While a search runs, `start` and `end` are in head form: the display index of a logical
// line's head and a byte offset into the whole logical line.
struct SearchRequest {
  BOOL matchCase = 0;
  BOOL wholeWord = 0;
  BOOL forward = 1;    // finding only
  BOOL wrap = 0;       // finding only: on failure search the other part of the document
  BOOL rangeOnly = 0;  // replacing only: replace exactly [start, end) without searching
  int findLength = -1;  // -1: up to the zero byte
  const char* findText = nullptr;
  int replaceLength = -1;  // -1: up to the zero byte
  const char* replaceText = nullptr;
  TextPos start;
  TextPos end;
  std::string foldedCopy;  // the lower-cased find text when the case does not matter
};

class CTextSearch {
 public:
  explicit CTextSearch(CLumEditView& view);

  // ---- The view's entries: logical positions in and out --------------------------------
  // Finds the request's text from its `start` towards the document end (forward) or
  // start; with `wrap` the rest of the document is searched too, after telling the
  // document (EN_SEARCH_WRAPPED). On success start/end hold the match; otherwise, and in
  // every other field, the request stays as the caller built it, so a loop can search on
  // from the last match with the same request.
  int FindText(SearchRequest& req);

  // Replaces [start, end) (rangeOnly; start/end come back around the inserted text) or
  // every match in the document, as one undo step. The request is otherwise kept.
  int ReplaceText(SearchRequest& req);

  // How many matches the last replace-all replaced.
  int ReplacedCount() const { return m_nReplaced; }

  // ---- The engine ------------------------------------------------------------------------
  bool PrepareFind(SearchRequest& req);
  bool PrepareReplace(SearchRequest& req);
  bool Search(SearchRequest& req);
  bool SearchForward(SearchRequest& req);
  bool SearchBackward(SearchRequest& req);
  bool SearchWordForward(SearchRequest& req);
  bool SearchWordBackward(SearchRequest& req);
  bool ReplaceAll(SearchRequest& req);

  // First place in [text, text + length) where the pattern starts on a character boundary;
  // null when there is none. FindFolded takes a pattern already lower-cased and folds
  // only the text's single-byte letters A-Z.
  static const char* FindExact(const char* text, int length, const char* pattern, int plen);
  static const char* FindFolded(const char* text, int length, const char* pattern, int plen);
  // The same, where the match must also stand as a word within [lineStart, lineEnd): the
  // window [text, text + length) lies inside that line.
  const char* FindWordExact(const char* lineStart, const char* lineEnd, const char* text,
                            int length, const char* pattern, int plen) const;
  const char* FindWordFolded(const char* lineStart, const char* lineEnd, const char* text,
                             int length, const char* pattern, int plen) const;

 private:
  const char* FindIn(const SearchRequest& req, bool word, const char* lineStart,
                     const char* lineEnd, const char* text, int length) const;
  const char* FindWord(bool folded, const char* lineStart, const char* lineEnd,
                       const char* text, int length, const char* pattern, int plen) const;
  bool Forward(SearchRequest& req, bool word);
  bool Backward(SearchRequest& req, bool word);
  // The last match in [from, bound) of a head line, occurrences taken without overlap.
  int LastInLine(const SearchRequest& req, bool word, int head, int from, int bound) const;
  bool PrepareFindText(SearchRequest& req);
  TextPos DocumentEnd() const;
  TextPos ClampedDisplayPos(TextPos logical) const;

  CLumEditView& m_view;
  CLumEditDoc* m_pDoc;
  const CMyEditTypeInfo* m_pScheme;
  int m_nReplaced = 0;
};
