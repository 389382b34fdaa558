// A syntax scheme: display and editing switches, a keyword table, the colour table,
// marker slots, the escape character and the delimiter set of one text language.
//
// A block-comment or string slot (2 to 5) that has an opening string but no closing
// string is accepted here; the lexer lets such a construct run to the end of its line
// and never carries it over a line break.
#pragma once
#include <string>

#include "platform/Types.h"

struct ColorEntry {
  BYTE free = 1;  // non-zero: AddKeywordClass may take this entry
  COLORREF color = CLR_NONE;
  std::string name;
};

struct KeywordEntry {
  KeywordEntry* next;
  int classIndex;
  int length;  // text bytes stored, at most 256
  // The text and a zero byte follow the record.
  const char* Text() const { return reinterpret_cast<const char*>(this + 1); }
};

struct KeywordTable {
  BOOL caseSensitiveMarkers = 1;
  int count = 0;
  KeywordEntry* buckets[256] = {};
};

struct MarkerPair {
  const char* openText;
  int openLength;
  WORD openFirstLower;
  WORD openFirstUpper;
  const char* closeText;
  int closeLength;
  WORD closeFirstLower;
  WORD closeFirstUpper;
  // The opening string and its zero byte, then the closing string and its zero byte.
};

// Fixed colour roles of the colour table.
enum : int {
  CLR_LINENUMBER = 0, CLR_RULER = 1, CLR_TEXT = 2, CLR_SELTEXT = 3, CLR_MARKS = 4,
  CLR_BACKGROUND = 5, CLR_NUMBERMARGIN = 6, CLR_RULERBACK = 7, CLR_SELBACK = 8,
  CLR_CARETLINE = 9, CLR_STRING1 = 12, CLR_STRING2 = 13, CLR_LINECOMMENT1 = 14,
  CLR_LINECOMMENT2 = 15, CLR_BLOCKCOMMENT1 = 16, CLR_BLOCKCOMMENT2 = 17, CLR_NUMBER = 18,
  CLR_FIRSTCLASS = 20,
};
// Marker slots.
enum : int {
  MARK_LINECOMMENT1 = 0, MARK_LINECOMMENT2 = 1, MARK_BLOCKCOMMENT1 = 2,
  MARK_BLOCKCOMMENT2 = 3, MARK_STRING1 = 4, MARK_STRING2 = 5, MARK_BRACKETS = 6,
};

class CMyEditTypeInfo {
 public:
  static constexpr int kColors = 36;
  static constexpr int kMarkers = 7;
  static constexpr int kDelimiters = 64;
  static constexpr int kMaxKeyword = 256;

  BOOL syntaxColoring = 0;
  BOOL showRuler = 0;
  BOOL showLineNumbers = 1;
  BOOL showLineEnds = 1;
  BOOL showWhitespace = 1;
  BOOL dragDropEditing = 1;
  BOOL tabsAsSpaces = 0;
  BOOL smartHome = 1;
  BOOL useSystemBackground = 1;
  BOOL plainCurrentLine = 0;
  int tabWidth = 8;
  int wrapMode = 0;  // a wrap mode, WRAP_NONE, WRAP_WINDOW or WRAP_COLUMNS
  int wrapColumn = 0;
  KeywordTable keywords;
  ColorEntry colorTable[kColors];
  MarkerPair* markers[kMarkers] = {};
  WORD escapeChar = 0;
  WORD delimiters[kDelimiters] = {};

  CMyEditTypeInfo();
  virtual ~CMyEditTypeInfo();
  CMyEditTypeInfo(const CMyEditTypeInfo&) = delete;
  CMyEditTypeInfo& operator=(const CMyEditTypeInfo&) = delete;

  int AddKeywordClass(const ColorEntry& descriptor);
  void AddKeyword(int classIndex, const char* text);
  const KeywordEntry* FindKeyword(const char* text, int length) const;
  void SetDelimiters(const char* text);
  MarkerPair* SetMarker(int slot, const char* open, const char* close);

  static int KeywordHash(const char* text, int length);
};
