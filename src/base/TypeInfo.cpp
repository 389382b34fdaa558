#include "base/TypeInfo.h"

#include <cstring>

#include "base/EditGlobals.h"
#include "platform/CodePage.h"
#include "platform/SysColors.h"

// Schemes are built during static initialisation, the default one before the shared
// lead-byte table is filled, so lead bytes are asked of the code page itself here.
namespace {

const char kDefaultDelimiters[] = ",.?!;:/<>(){}[]\"'";

// Code of the first character of a zero-terminated string: a lead byte takes the next
// byte with it, even when that byte is the terminator.
WORD FirstCharCode(const char* s) {
  BYTE b = BYTE(s[0]);
  if (IsDBCSLeadByte(b)) return WORD(b + 256 * BYTE(s[1]));
  return b;
}

WORD ChangeCase(WORD code, bool upper) {
  char bytes[2] = {char(code & 0xFF), char(code >> 8)};
  if (upper) CharUpperBuffA(bytes, 2);
  else CharLowerBuffA(bytes, 2);
  return WORD(BYTE(bytes[0]) | (BYTE(bytes[1]) << 8));
}

}  // namespace

CMyEditTypeInfo::CMyEditTypeInfo() {
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF fixed[20] = {
      text, text, text, GetSysColor(COLOR_HIGHLIGHTTEXT), 0xFFCC66,
      GetSysColor(COLOR_WINDOW), face, face, GetSysColor(COLOR_HIGHLIGHT), 0x00FFFF,
      0xFFCC66, text, text, text, text, text, text, text, CLR_NONE, CLR_NONE};
  for (int i = 0; i < 20; ++i) {
    colorTable[i].free = 0;
    colorTable[i].color = fixed[i];
  }
  SetDelimiters(nullptr);
}

CMyEditTypeInfo::~CMyEditTypeInfo() {
  for (KeywordEntry*& head : keywords.buckets) {
    while (head) {
      KeywordEntry* next = head->next;
      theEditGlobals.pool.Free(head);
      head = next;
    }
  }
  keywords.count = 0;
  for (MarkerPair*& m : markers) {
    theEditGlobals.pool.Free(m);
    m = nullptr;
  }
}

int CMyEditTypeInfo::KeywordHash(const char* text, int length) {
  unsigned h = 0;
  int n = length < kMaxKeyword ? length : kMaxKeyword;
  for (int i = 0; i < n; ++i) h = h * 33 + unsigned(int(static_cast<signed char>(text[i])));
  return int(h & 0xFF);
}

int CMyEditTypeInfo::AddKeywordClass(const ColorEntry& descriptor) {
  for (int i = 0; i < kColors; ++i) {
    if (colorTable[i].free) {
      colorTable[i].color = descriptor.color;
      colorTable[i].name = descriptor.name;
      colorTable[i].free = 0;
      return i;
    }
  }
  return -1;
}

const KeywordEntry* CMyEditTypeInfo::FindKeyword(const char* text, int length) const {
  if (!text) return nullptr;
  if (length < 0) length = int(std::strlen(text));
  for (const KeywordEntry* e = keywords.buckets[KeywordHash(text, length)]; e; e = e->next)
    if (e->length == length && std::memcmp(e->Text(), text, std::size_t(length)) == 0) return e;
  return nullptr;
}

void CMyEditTypeInfo::AddKeyword(int classIndex, const char* text) {
  if (!text || !*text) return;
  int length = int(std::strlen(text));
  if (length > kMaxKeyword) length = kMaxKeyword;
  // Looked up by what would be stored, so a long text given again moves its entry instead
  // of adding a second one with the same first 256 bytes.
  if (auto* found = const_cast<KeywordEntry*>(FindKeyword(text, length))) {
    found->classIndex = classIndex;
    return;
  }
  auto* e = static_cast<KeywordEntry*>(
      theEditGlobals.pool.Alloc(sizeof(KeywordEntry) + std::size_t(length) + 1));
  char* stored = reinterpret_cast<char*>(e + 1);
  std::memcpy(stored, text, std::size_t(length));
  stored[length] = 0;
  e->classIndex = classIndex;
  e->length = length;
  KeywordEntry*& head = keywords.buckets[KeywordHash(text, length)];
  e->next = head;
  head = e;
  ++keywords.count;
}

void CMyEditTypeInfo::SetDelimiters(const char* text) {
  if (!text) text = kDefaultDelimiters;
  std::memset(delimiters, 0, sizeof delimiters);
  int stored = 0;
  for (const char* p = text; *p && stored < kDelimiters - 1; ++stored) {
    BYTE b = BYTE(*p);
    // A character of four bytes is one delimiter, named by its first two as everywhere.
    int size = codepage::CharLength(p, p + ::strnlen(p, 4));
    delimiters[stored] = size > 1 ? WORD(b + 256 * BYTE(p[1])) : WORD(b);
    p += size;
  }
}

MarkerPair* CMyEditTypeInfo::SetMarker(int slot, const char* open, const char* close) {
  if (slot < 0 || slot >= kMarkers) return nullptr;
  theEditGlobals.pool.Free(markers[slot]);
  markers[slot] = nullptr;

  std::size_t a = open ? std::strlen(open) : 0;
  std::size_t b = close ? std::strlen(close) : 0;
  if (a == 0 && b == 0) return nullptr;
  auto* pair = static_cast<MarkerPair*>(theEditGlobals.pool.Alloc(sizeof(MarkerPair) + a + b + 2));
  if (!pair) return nullptr;
  char* texts = reinterpret_cast<char*>(pair + 1);
  *pair = MarkerPair{};
  // Each text copied behind the pair, its first character noted in both cases.
  auto place = [&texts](const char* text, std::size_t n, const char*& out, int& length,
                        WORD& lower, WORD& upper) {
    std::memcpy(texts, text, n + 1);
    out = texts;
    length = int(n);
    const WORD c = FirstCharCode(texts);
    lower = ChangeCase(c, false);
    upper = ChangeCase(c, true);
    texts += n + 1;
  };
  if (a > 0) place(open, a, pair->openText, pair->openLength, pair->openFirstLower,
                   pair->openFirstUpper);
  if (b > 0) place(close, b, pair->closeText, pair->closeLength, pair->closeFirstLower,
                   pair->closeFirstUpper);
  markers[slot] = pair;
  return pair;
}
