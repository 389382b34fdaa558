#include <gtest/gtest.h>

#include <string>

#include "base/TypeInfo.h"

TEST(TypeInfo, KeywordClassesTakeEntries20To35) {
  CMyEditTypeInfo s;
  ColorEntry d;
  d.color = 0x123456;
  d.name = "groups";
  EXPECT_EQ(s.AddKeywordClass(d), 20);
  EXPECT_EQ(s.colorTable[20].color, 0x123456u);
  EXPECT_EQ(s.colorTable[20].name, "groups");
  for (int i = 21; i < 35; ++i) s.AddKeywordClass(d);
  EXPECT_EQ(s.AddKeywordClass(d), 35);
  EXPECT_EQ(s.AddKeywordClass(d), -1);
}

TEST(TypeInfo, DefaultsAndFixedColours) {
  CMyEditTypeInfo s;
  EXPECT_EQ(s.tabWidth, 8);
  EXPECT_EQ(s.showLineNumbers, 1);
  EXPECT_EQ(s.keywords.caseSensitiveMarkers, 1);
  EXPECT_EQ(s.colorTable[4].color, 0xFFCC66u);
  EXPECT_EQ(s.colorTable[9].color, 0x00FFFFu);
  EXPECT_EQ(s.colorTable[18].color, CLR_NONE);
  EXPECT_EQ(s.colorTable[19].free, 0);
  EXPECT_NE(s.colorTable[20].free, 0);
  const std::string defaults = ",.?!;:/<>(){}[]\"'";
  for (std::size_t i = 0; i < defaults.size(); ++i) EXPECT_EQ(s.delimiters[i], BYTE(defaults[i]));
  EXPECT_EQ(s.delimiters[defaults.size()], 0);
}

TEST(TypeInfo, KeywordLookupIsCaseSensitiveAndLengthBound) {
  CMyEditTypeInfo s;
  s.keywords.caseSensitiveMarkers = 0;  // no effect on keywords
  s.AddKeyword(20, "&MESH");
  s.AddKeyword(21, "IJK");
  ASSERT_NE(s.FindKeyword("&MESH", -1), nullptr);
  EXPECT_EQ(s.FindKeyword("&MESH", -1)->classIndex, 20);
  EXPECT_EQ(s.FindKeyword("&mesh", -1), nullptr);
  EXPECT_EQ(s.FindKeyword("IJKL", 3)->classIndex, 21);  // only the first three bytes
  EXPECT_EQ(s.FindKeyword("IJKL", -1), nullptr);
  EXPECT_EQ(s.FindKeyword(nullptr, 3), nullptr);
}

TEST(TypeInfo, AddingAKeywordAgainMovesItToTheNewClass) {
  CMyEditTypeInfo s;
  s.AddKeyword(20, "XB");
  s.AddKeyword(22, "XB");
  s.AddKeyword(-1, "FREE");
  s.AddKeyword(20, "");
  s.AddKeyword(20, nullptr);
  EXPECT_EQ(s.keywords.count, 2);
  EXPECT_EQ(s.FindKeyword("XB", -1)->classIndex, 22);
  EXPECT_EQ(s.FindKeyword("FREE", -1)->classIndex, -1);
}

TEST(TypeInfo, LongKeywordsAreCutTo256Bytes) {
  CMyEditTypeInfo s;
  std::string text(300, 'A');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = char('A' + i % 26);
  s.AddKeyword(20, text.c_str());
  EXPECT_EQ(s.FindKeyword(text.c_str(), 300), nullptr);
  ASSERT_NE(s.FindKeyword(text.c_str(), 256), nullptr);
  EXPECT_EQ(s.FindKeyword(text.c_str(), 256)->length, 256);
  s.AddKeyword(21, text.c_str());
  EXPECT_EQ(s.keywords.count, 1);
  EXPECT_EQ(s.FindKeyword(text.c_str(), 256)->classIndex, 21);
}

TEST(TypeInfo, HashUsesSignedBytes) {
  // 0xB0 counts as -80: h = 0 * 33 + (-80) -> low byte 0xB0; then 0xB0*33 + 'A'.
  const char text[] = "\xB0" "A";
  unsigned h = unsigned(-80);
  h = h * 33 + 'A';
  EXPECT_EQ(CMyEditTypeInfo::KeywordHash(text, 2), int(h & 0xFF));
}

TEST(TypeInfo, DelimitersReadDoubleByteCharactersAndStopAt63) {
  CMyEditTypeInfo s;
  s.SetDelimiters("a\xA3\xAC" "b\xB0");  // a, a double-byte comma, b, a lone lead byte
  EXPECT_EQ(s.delimiters[0], 'a');
  EXPECT_EQ(s.delimiters[1], 0xA3 + 256 * 0xAC);
  EXPECT_EQ(s.delimiters[2], 'b');
  EXPECT_EQ(s.delimiters[3], 0xB0);
  EXPECT_EQ(s.delimiters[4], 0);

  s.SetDelimiters(std::string(70, ',').c_str());
  EXPECT_EQ(s.delimiters[62], ',');
  EXPECT_EQ(s.delimiters[63], 0);
  s.SetDelimiters(nullptr);
  EXPECT_EQ(s.delimiters[0], ',');
  EXPECT_EQ(s.delimiters[16], '\'');
}

TEST(TypeInfo, MarkersStoreBothStringsAndFirstCharacterForms) {
  CMyEditTypeInfo s;
  const MarkerPair* q = s.SetMarker(MARK_STRING1, "\"", "\"");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->openFirstLower, 34);
  EXPECT_EQ(q->openFirstUpper, 34);
  EXPECT_EQ(q->closeFirstLower, 34);
  EXPECT_EQ(q->closeFirstUpper, 34);

  const MarkerPair* c = s.SetMarker(MARK_BLOCKCOMMENT1, "Rem", "End");
  EXPECT_EQ(std::string(c->openText), "Rem");
  EXPECT_EQ(std::string(c->closeText), "End");
  EXPECT_EQ(c->openFirstLower, 'r');
  EXPECT_EQ(c->openFirstUpper, 'R');
  EXPECT_EQ(c->closeLength, 3);

  // A double-byte first character keeps its case forms unchanged.
  const MarkerPair* d = s.SetMarker(MARK_LINECOMMENT2, "\xA3\xC1x", nullptr);
  EXPECT_EQ(d->openFirstLower, 0xA3 + 256 * 0xC1);
  EXPECT_EQ(d->openFirstUpper, 0xA3 + 256 * 0xC1);
  EXPECT_EQ(d->closeText, nullptr);

  // A closing string alone starts the text area.
  const MarkerPair* e = s.SetMarker(MARK_BLOCKCOMMENT2, nullptr, "*/");
  EXPECT_EQ(e->openText, nullptr);
  EXPECT_EQ(std::string(e->closeText), "*/");
}

TEST(TypeInfo, MarkerSlotsEmptyAndReplace) {
  CMyEditTypeInfo s;
  EXPECT_NE(s.SetMarker(1, "!", nullptr), nullptr);
  EXPECT_EQ(s.SetMarker(1, "", nullptr), nullptr);
  EXPECT_EQ(s.markers[1], nullptr);
  s.SetMarker(1, "!", nullptr);
  EXPECT_EQ(s.SetMarker(1, nullptr, nullptr), nullptr);
  EXPECT_EQ(s.markers[1], nullptr);
  EXPECT_EQ(s.SetMarker(7, "x", "y"), nullptr);
  EXPECT_EQ(s.SetMarker(-1, "x", "y"), nullptr);

  s.SetMarker(0, "/", nullptr);
  s.SetMarker(0, "!!", nullptr);  // the old pair is freed first
  EXPECT_EQ(std::string(s.markers[0]->openText), "!!");
}
