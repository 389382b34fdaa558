// The keyboard through the view's handlers: typing in insert and overwrite mode, characters
// in two messages, Tab, Enter with indentation, the deleting keys and the cursor keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/TypeInfo.h"
#include "engine/EditTestUtil.h"
#include "support/ViewFixture.h"

namespace {

class Keys : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    view.SetTypeInfo(&scheme);
  }
  void Key(UINT vk, bool shift = false, bool ctrl = false) {
    host.keyStates[VK_SHIFT] = shift ? short(0x8000) : 0;
    host.keyStates[VK_CONTROL] = ctrl ? short(0x8000) : 0;
    view.OnKeyDown(vk, 1, 1);
    host.keyStates.clear();
  }
  void Type(const std::string& s) {
    for (char c : s) view.OnChar(BYTE(c), 1, 1);
  }
  void Caret(int offset, int line) { view.MoveCaretTo(offset, line); }
  std::vector<std::string> Text() const { return edittest::Lines(doc); }
  TextPos CaretPos() const { return view.m_caret; }

  CMyEditTypeInfo scheme;  // tab stops every 8 columns, smart Home
};

TEST_F(Keys, TypingInsertsAndOverwritesWholeCharacters) {
  Load({"a\xB0\xA1" "b"});
  Caret(1, 0);
  Type("x");
  EXPECT_EQ("ax\xB0\xA1" "b", edittest::Line(doc, 0));
  Key(VK_INSERT);
  ASSERT_EQ(1, view.m_bOverwrite);
  Type("y");  // one byte replaces the whole double-byte character
  EXPECT_EQ("axyb", edittest::Line(doc, 0));
  Type("zw");  // past the end the line grows
  EXPECT_EQ("axyzw", edittest::Line(doc, 0));
  EXPECT_EQ((TextPos{5, 0}), CaretPos());
  // The overwriting run undoes in one step, as typed text does; a key elsewhere starts
  // another run.
  EXPECT_EQ(1, view.Undo());
  EXPECT_EQ("ax\xB0\xA1" "b", edittest::Line(doc, 0));
  Caret(0, 0);
  Type("AB");
  Caret(4, 0);
  Type("C");
  EXPECT_EQ("AB\xB0\xA1" "C", edittest::Line(doc, 0));
  EXPECT_EQ(1, view.Undo());
  EXPECT_EQ("AB\xB0\xA1" "b", edittest::Line(doc, 0));
  EXPECT_EQ(1, view.Undo());
  EXPECT_EQ("ax\xB0\xA1" "b", edittest::Line(doc, 0));
  view.m_bOverwrite = 1;
  // Typed in insert mode, a word goes in one step.
  view.m_bOverwrite = 0;
  Type("word");
  EXPECT_EQ(1, view.Undo());
  EXPECT_EQ("ax\xB0\xA1" "b", edittest::Line(doc, 0));
}

TEST_F(Keys, DoubleByteCharacterInTwoMessages) {
  Load({""});
  view.OnChar(0xB0, 1, 1);
  view.OnChar(0xA1, 1, 1);
  EXPECT_EQ("\xB0\xA1", edittest::Line(doc, 0));
  // A lead byte followed by a byte that cannot be a trail: both dropped.
  view.OnChar(0xB0, 1, 1);
  view.OnChar(0x09, 1, 1);
  // Its first byte came to another view: dropped too.
  CLumEditView other;
  other.OnChar(0xB0, 1, 1);
  view.OnChar(0xA1, 1, 1);
  view.OnChar('\r', 1, 1);  // control characters belong to the key handler
  EXPECT_EQ("\xB0\xA1", edittest::Line(doc, 0));
  view.OnImeCommit("\xD6\xD0\xCE\xC4", 4);
  EXPECT_EQ("\xB0\xA1\xD6\xD0\xCE\xC4", edittest::Line(doc, 0));
}

TEST_F(Keys, PreeditShowsAtTheCaretUntilCommitted) {
  Load({"ab"});
  host.focus = true;
  Caret(1, 0);
  host.ClearRecords();
  view.OnImePreedit("\xD6\xD0", 2, 2);
  EXPECT_EQ("\xD6\xD0", view.Preedit());
  EXPECT_FALSE(host.invalidated.empty());
  // The input method's candidate list goes beside the caret.
  EXPECT_EQ(view.ClientXFromDoc(view.m_nCaretX), host.imeRect.left);
  EXPECT_EQ(view.ClientYFromDoc(0) + theEditGlobals.nLineGap / 2, host.imeRect.top);
  EXPECT_EQ("ab", edittest::Line(doc, 0));  // not text yet
  view.OnImeCommit("\xD6\xD0", 2);
  EXPECT_EQ("", view.Preedit());
  EXPECT_EQ("a\xD6\xD0" "b", edittest::Line(doc, 0));
}

TEST_F(Keys, TabAndEnterFollowTheIndentation) {
  struct Case {
    BOOL tabsAsSpaces;
    int caret;
    std::vector<std::string> expect;
  };
  const Case cases[] = {
      {0, 5, {"\t   x", "\t   "}},
      {1, 5, {"\t   x", "           "}},
      {0, 1, {"\t", "\t   x"}},  // only the columns before the caret carry over
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caret);
    doc.DeleteContents();
    Load({"\t   x"});
    view.m_pTypeInfo->tabsAsSpaces = c.tabsAsSpaces;
    Caret(c.caret, 0);
    Key(VK_RETURN);
    EXPECT_EQ(c.expect, Text());
    EXPECT_EQ((TextPos{int(c.expect[1].size()) - (c.caret == 1 ? 4 : 0), 1}), CaretPos());
  }
  view.m_pTypeInfo->tabsAsSpaces = 1;
  doc.DeleteContents();
  Load({"abcde"});
  Caret(5, 0);
  Key(VK_TAB);
  EXPECT_EQ("abcde   ", edittest::Line(doc, 0));  // column 5 to the stop at 8
  view.m_pTypeInfo->tabsAsSpaces = 0;
  Key(VK_TAB);
  EXPECT_EQ("abcde   \t", edittest::Line(doc, 0));
  // In overwrite mode Enter only goes down, and on the last line does nothing.
  Key(VK_INSERT);
  Key(VK_RETURN);
  EXPECT_EQ(1, doc.LineCount());
}

TEST_F(Keys, BackspaceAndDeleteByCharacterAndWord) {
  Load({"abc def  ", "xyz"});
  Caret(9, 0);
  Key(VK_BACK, false, true);  // the word and the blanks after it
  EXPECT_EQ("abc ", edittest::Line(doc, 0));
  Key(VK_BACK);
  EXPECT_EQ("abc", edittest::Line(doc, 0));
  Key(VK_DELETE);  // the line break
  EXPECT_EQ((std::vector<std::string>{"abcxyz"}), Text());
  Caret(0, 0);
  Key(VK_DELETE, false, true);
  EXPECT_EQ("", edittest::Line(doc, 0));
  Key(VK_BACK);  // nothing before the start
  Key(VK_DELETE);  // nothing after the end
  EXPECT_EQ((std::vector<std::string>{""}), Text());
  doc.SetReadOnly(1);
  Type("q");
  Key(VK_RETURN);
  EXPECT_EQ((std::vector<std::string>{""}), Text());
  doc.SetReadOnly(0);
}

TEST_F(Keys, HorizontalMovesByCharacterAndWordAndSmartHome) {
  Load({"  abc def", "g\xB0\xA1"});
  Caret(0, 0);
  struct Step {
    UINT vk;
    bool ctrl;
    TextPos expect;
  };
  const Step steps[] = {
      {VK_RIGHT, true, {2, 0}}, {VK_RIGHT, true, {6, 0}}, {VK_RIGHT, true, {9, 0}},
      {VK_RIGHT, false, {0, 1}}, {VK_RIGHT, false, {1, 1}}, {VK_RIGHT, false, {3, 1}},
      {VK_LEFT, false, {1, 1}}, {VK_LEFT, true, {0, 1}}, {VK_LEFT, false, {9, 0}},
      {VK_LEFT, true, {6, 0}}, {VK_HOME, false, {2, 0}}, {VK_HOME, false, {0, 0}},
      {VK_HOME, false, {2, 0}}, {VK_END, false, {9, 0}}, {VK_END, true, {3, 1}},
      {VK_HOME, true, {0, 0}},
  };
  for (const Step& s : steps) {
    Key(s.vk, false, s.ctrl);
    EXPECT_EQ(s.expect, CaretPos()) << "key " << s.vk << " ctrl " << s.ctrl;
  }
}

// Characters beyond GBK are four bytes (lead, digit, lead, digit) and one character: one
// caret stop, one wide glyph of two columns, so a tab after one reaches the same stop as
// after a double-byte character. "\x94\x39\xFC\x36" is U+1F600, "\x83\x36\x84\x33" U+D55C.
TEST_F(Keys, FourByteCharacterIsOneCaretStopAndTwoColumns) {
  const std::string line = "a\x94\x39\xFC\x36\t\x83\x36\x84\x33" "b";
  Load({line, "x"});
  Caret(0, 0);
  struct Step {
    UINT vk;
    bool shift;
    int offset, x, column, selected;  // caret offset, caret x, caret column, bytes selected
  };
  const Step steps[] = {
      {VK_RIGHT, false, 1, 8, 1, 0},    {VK_RIGHT, false, 5, 24, 3, 0},
      {VK_RIGHT, false, 6, 64, 8, 0},   // the tab from column 3 to 8: 5 spaces
      {VK_RIGHT, false, 10, 80, 10, 0}, {VK_RIGHT, false, 11, 88, 11, 0},
      {VK_LEFT, false, 10, 80, 10, 0},  {VK_LEFT, false, 6, 64, 8, 0},
      {VK_LEFT, false, 5, 24, 3, 0},    {VK_LEFT, false, 1, 8, 1, 0},
      {VK_END, false, 11, 88, 11, 0},   {VK_HOME, false, 0, 0, 0, 0},
      {VK_RIGHT, true, 1, 8, 1, 1},     {VK_RIGHT, true, 5, 24, 3, 5},
      {VK_LEFT, true, 1, 8, 1, 1},      {VK_END, true, 11, 88, 11, 11},
      {VK_LEFT, true, 10, 80, 10, 10},  {VK_LEFT, true, 6, 64, 8, 6},
      {VK_HOME, true, 0, 0, 0, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "key " << s.vk << " shift " << s.shift << " to "
                                    << s.offset);
    Key(s.vk, s.shift);
    EXPECT_EQ((TextPos{s.offset, 0}), CaretPos());
    EXPECT_EQ(s.x, view.m_nCaretX);
    EXPECT_EQ(s.column, view.m_nCaretCol);
    EXPECT_EQ(s.selected, view.HasSelection() ? view.m_nSelBytes : 0);
  }
  // Inside the character a position moves to its end, and a click lands on an edge.
  for (int inside : {2, 3, 4}) {
    TextPos p{inside, 0};
    EXPECT_EQ(24, view.TextPosToX(&p));
    EXPECT_EQ(5, p.nOffset);
  }
  struct Click {
    int x, offset, snappedX;
  };
  for (Click c : {Click{15, 1, 8}, Click{16, 5, 24}, Click{71, 6, 64}, Click{72, 10, 80}}) {
    int x = c.x;
    EXPECT_EQ(c.offset, view.XToOffset(0, x)) << "at " << c.x;
    EXPECT_EQ(c.snappedX, x) << "at " << c.x;
  }
  // Selected and deleted, it goes whole.
  Caret(1, 0);
  Key(VK_RIGHT, true);
  Key(VK_DELETE);
  EXPECT_EQ("a\t\x83\x36\x84\x33" "b", edittest::Line(doc, 0));
}

TEST_F(Keys, ShiftExtendsAndPlainKeysCollapse) {
  Load({"abcdef", "ghijkl"});
  Caret(2, 0);
  Key(VK_RIGHT, true);
  Key(VK_DOWN, true);
  EXPECT_EQ(0, view.m_nSelFirstLine);
  EXPECT_EQ(1, view.m_nSelLastLine);
  EXPECT_EQ(4 + 2 + 3, view.m_nSelBytes);  // "cdef", the break, "ghi"
  Key(VK_DOWN, true);  // on the last line: the selection stands
  EXPECT_EQ(9, view.m_nSelBytes);
  Key(VK_LEFT);  // collapses to the start only
  EXPECT_FALSE(view.HasSelection());
  EXPECT_EQ((TextPos{2, 0}), CaretPos());
  Key(VK_UP, true);  // on line 0: nothing
  EXPECT_FALSE(view.HasSelection());
  Key(VK_END, true);
  Key(VK_ESCAPE);
  EXPECT_FALSE(view.HasSelection());
  EXPECT_EQ((TextPos{6, 0}), CaretPos());
}

TEST_F(Keys, VerticalMovesKeepTheirX) {
  Load({"abcdefgh", "ab", "abcdefgh"});
  Caret(6, 0);
  Key(VK_DOWN);
  EXPECT_EQ((TextPos{2, 1}), CaretPos());
  Key(VK_DOWN);
  EXPECT_EQ((TextPos{6, 2}), CaretPos());
  Key(VK_UP);
  Key(VK_UP);
  EXPECT_EQ((TextPos{6, 0}), CaretPos());
}

TEST_F(Keys, PageKeysMoveByAWindowAndScroll) {
  std::vector<std::string> lines(100, "line");
  Load(lines);
  const int page = view.m_nVisibleLines;
  ASSERT_GT(page, 5);
  Caret(2, 3);
  Key(VK_NEXT);
  EXPECT_GT(view.m_nTopLine, 0);
  EXPECT_EQ(3 + view.m_nTopLine, CaretPos().nLine);
  EXPECT_EQ(2, CaretPos().nOffset);
  for (int i = 0; i < 10; ++i) Key(VK_NEXT);
  EXPECT_EQ(99, CaretPos().nLine);
  Key(VK_PRIOR, true);
  EXPECT_TRUE(view.HasSelection());
  EXPECT_LT(CaretPos().nLine, 99);
  for (int i = 0; i < 10; ++i) Key(VK_PRIOR);
  EXPECT_EQ((TextPos{2, 0}), CaretPos());
  EXPECT_EQ(0, view.m_nTopLine);
  // Ctrl+Down scrolls without moving the caret until it would leave the window.
  Key(VK_DOWN, false, true);
  EXPECT_EQ(1, view.m_nTopLine);
  EXPECT_EQ(1, CaretPos().nLine);
}

}  // namespace

namespace {

// Tab and Shift+Tab over a selection of several lines move every line by one step and undo
// in one; Ctrl+Tab and Alt+Tab type nothing.
TEST_F(Keys, TabShiftsSelectedLinesInOneUndoStep) {
  Load({"a", "", "  b", "\tc", "d"});
  view.SelectRange(0, 0, 3, 1);
  Key(VK_TAB);
  EXPECT_EQ((std::vector<std::string>{"\ta", "", "\t  b", "\t\tc", "d"}), Text());
  EXPECT_TRUE(view.HasSelection());
  Key(VK_TAB, true);
  Key(VK_TAB, true);
  EXPECT_EQ((std::vector<std::string>{"a", "", "b", "c", "d"}), Text());
  view.Undo();
  EXPECT_EQ((std::vector<std::string>{"a", "", "  b", "\tc", "d"}), Text());
  view.Undo();
  EXPECT_EQ((std::vector<std::string>{"\ta", "", "\t  b", "\t\tc", "d"}), Text());

  // A selection ending at a line's start leaves that line; no selection: the caret's line.
  doc.DeleteContents();
  Load({"x", "y"});
  view.SelectRange(0, 0, 1, 0);
  Key(VK_TAB);
  EXPECT_EQ((std::vector<std::string>{"\tx", "y"}), Text());
  view.SelectRange(-1, 0, -1, 0);
  Caret(1, 1);
  Key(VK_TAB, true);  // nothing to take out
  EXPECT_EQ((std::vector<std::string>{"\tx", "y"}), Text());

  Caret(1, 1);
  Key(VK_TAB, false, true);
  host.keyStates[VK_MENU] = short(0x8000);
  view.OnKeyDown(VK_TAB, 1, 1);
  host.keyStates.clear();
  EXPECT_EQ((std::vector<std::string>{"\tx", "y"}), Text());
  Key(VK_TAB);
  EXPECT_EQ((std::vector<std::string>{"\tx", "y\t"}), Text());
}

}  // namespace
