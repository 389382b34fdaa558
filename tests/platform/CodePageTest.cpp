#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Types.h"

namespace {
std::u16string Decode(const std::string& gbk) {
  int n = codepage::ToUtf16(gbk.data(), int(gbk.size()), nullptr, 0);
  std::u16string out(std::size_t(n), u'\0');
  EXPECT_EQ(codepage::ToUtf16(gbk.data(), int(gbk.size()), out.data(), n), n);
  return out;
}
std::string Encode(const std::u16string& s, bool* usedDefault = nullptr) {
  int n = codepage::FromUtf16(s.data(), int(s.size()), nullptr, 0);
  std::string out(std::size_t(n), '\0');
  EXPECT_EQ(codepage::FromUtf16(s.data(), int(s.size()), out.data(), n, usedDefault), n);
  return out;
}
}  // namespace

TEST(CodePage, GbkRoundTrip) {
  const std::string gbk = "&HEAD CHID='\xB7\xBF\xBC\xE4' / \xD6\xD0\xCE\xC4";  // 房间 / 中文
  const std::u16string text = u"&HEAD CHID='房间' / 中文";
  EXPECT_EQ(Decode(gbk), text);
  bool usedDefault = true;
  EXPECT_EQ(Encode(text, &usedDefault), gbk);
  EXPECT_FALSE(usedDefault);
}

// Every character has a place: those GBK lacks take GB18030's four bytes, and read back as
// themselves. Only a lone surrogate, which is no character, becomes '?'.
TEST(CodePage, EveryCharacterRoundTrips) {
  struct Case { std::u16string text; std::string bytes; };
  const Case cases[] = {
      {u"a\u0E01b", "a\x81\x32\xCE\x39" "b"},              // Thai
      {u"x\U0001F600y", "x\x94\x39\xFC\x36" "y"},          // beyond U+FFFF: one character
      {u"m\u00B2 \u00B5", "m\x81\x30\x85\x35 \x81\x30\x85\x38"},
      {u"\uD55C\u2713", "\x83\x36\x84\x33\x81\x37\xBD\x37"},
      {u"\u00B1\u00B0\u00E9", "\xA1\xC0\xA1\xE3\xA8\xA6"},  // GBK's own keep two bytes
      {u"\u20AC5", "\x80" "5"},                           // the euro sign is GBK's 0x80
  };
  for (const Case& c : cases) {
    bool usedDefault = true;
    EXPECT_EQ(Encode(c.text, &usedDefault), c.bytes);
    EXPECT_FALSE(usedDefault);
    EXPECT_EQ(Decode(c.bytes), c.text);
  }
  EXPECT_EQ(Decode("\xA2\xE3"), u"\u20AC");  // GB18030's own form of it reads the same
  bool usedDefault = false;
  EXPECT_EQ(Encode(std::u16string(u"a\xD800" u"b", 3), &usedDefault), "a?b");
  EXPECT_TRUE(usedDefault);
  // A lead byte with an impossible trail still forms one character, as the engine sees it,
  // and so does a four-byte form outside the table.
  EXPECT_EQ(Decode("a\x81\x20"), u"a?");
  EXPECT_EQ(Decode("\xFE\x39\xFE\x39z"), u"?z");
}

// Letters inside a four-byte character are no letters: case changes leave them alone.
TEST(CodePage, CharacterLengths) {
  const char* s = "\x94\x39\xFC\x36" "a\xD6\xD0\x81\x30" "b\xD6";
  const char* end = s + std::strlen(s);
  std::vector<int> lengths;
  for (const char* p = s; p < end; p += codepage::CharLength(p, end))
    lengths.push_back(codepage::CharLength(p, end));
  EXPECT_EQ(lengths, (std::vector<int>{4, 1, 2, 2, 1, 1}));
  for (const char* p = end; p > s;) {
    const char* q = codepage::PrevChar(p, s);
    EXPECT_EQ(q + codepage::CharLength(q, end), p);
    p = q;
  }
}

TEST(CodePage, ZeroBytesAndBrokenInputNeverSwallowWhatFollows) {
  struct Case { std::string gbk; std::u16string text; };
  const Case cases[] = {
      {std::string("a\x81\0b", 4), std::u16string(u"a?\0b", 4)},  // a zero is no trail byte
      {std::string("\xD6\xD0\0x", 4), std::u16string(u"中\0x", 3)},
      {"\xD6", u"?"},  // a lead byte cut off at the end: the next call starts clean
      {"\xD0\xCE", u"形"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.gbk), c.text) << c.gbk;
  // Counting the terminator keeps it, even right behind a lone lead byte.
  char16_t out[4] = {u'x', u'x', u'x', u'x'};
  ASSERT_EQ(codepage::ToUtf16("\x81", -1, out, 4), 2);
  EXPECT_EQ(out[0], u'?');
  EXPECT_EQ(out[1], u'\0');
  EXPECT_EQ(Encode(std::u16string(u"a\0中", 3)), std::string("a\0\xD6\xD0", 4));
}

TEST(CodePage, SizeQueryAndTooSmallBuffer) {
  const std::string gbk = "\xD6\xD0x";
  EXPECT_EQ(codepage::ToUtf16(gbk.data(), 3, nullptr, 0), 2);
  char16_t one[1];
  EXPECT_EQ(codepage::ToUtf16(gbk.data(), 3, one, 1), 0);
  EXPECT_EQ(codepage::ToUtf16("ab", -1, nullptr, 0), 3);  // -1 counts the zero
}

TEST(CodePage, CaseChangesLeaveDoubleByteCharactersAlone) {
  // 0xC4 0x61: a double-byte character whose trail byte is 'a'.
  char s[] = "Ab\xC4\x61Z";
  codepage::MbsLower(s);
  EXPECT_STREQ(s, "ab\xC4\x61z");
  codepage::UpperBuff(s, -1);
  EXPECT_STREQ(s, "AB\xC4\x61Z");
  char t[] = "\xC4\x41";
  CharLowerBuffA(t, 2);
  EXPECT_STREQ(t, "\xC4\x41");
}

TEST(CodePage, CaseBlindComparison) {
  EXPECT_EQ(codepage::StrICmp("&mesh", "&MESH"), 0);
  EXPECT_LT(codepage::StrICmp("abc", "ABD"), 0);
  EXPECT_EQ(codepage::StrNICmp("SURF_ID", "surf_xx", 5), 0);
  // Trail bytes that look like letters are compared exactly.
  EXPECT_NE(codepage::StrICmp("\xC4\x61", "\xC4\x41"), 0);
  EXPECT_EQ(codepage::StrICmp("X\xC4\x61", "x\xC4\x61"), 0);
}
