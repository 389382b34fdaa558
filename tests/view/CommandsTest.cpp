// The editing commands through the view: the clipboard in stream and column form, cut,
// clearing ranges, undo and redo, and the display switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/TypeInfo.h"
#include "engine/EditTestUtil.h"
#include "support/ViewFixture.h"

namespace {

class Commands : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    view.SetTypeInfo(&scheme);
    theEditGlobals.hColumnClip = nullptr;
    theEditGlobals.nColumnClipSize = 0;
  }
  std::vector<std::string> Text() const { return edittest::Lines(doc); }
  // A column block in document pixels: every character here is 8 wide, a line 26 high.
  void SelectColumns(int firstLine, int lastLine, int fromCol, int toCol) {
    const int h = theEditGlobals.nLineHeight;
    view.SetColumnSelection(RECT{fromCol * 8, firstLine * h, toCol * 8, lastLine * h});
  }

  CMyEditTypeInfo scheme;
};

TEST_F(Commands, ColumnBlockCopiesEveryLineAndPastesPadded) {
  Load({"abcXY", "abcZW", "", "0123456789", "ab"});
  SelectColumns(0, 1, 3, 5);
  ASSERT_EQ(SelMode::Column, view.m_nSelMode);
  ASSERT_EQ(1, view.Copy());
  EXPECT_EQ("XY\r\nZW\r\n", host.clipboard);
  EXPECT_NE(nullptr, host.clipboardColumn);

  view.SelectRange(-1, 0, -1, 0);
  view.MoveCaretTo(10, 3);
  ASSERT_EQ(1, view.Paste(-1, -1));
  // The short line is filled from its end to the block's column with a tab and spaces.
  EXPECT_EQ((std::vector<std::string>{"abcXY", "abcZW", "", "0123456789XY", "ab\t  ZW"}),
            Text());
  EXPECT_EQ((TextPos{7, 4}), view.m_caret);
  // Below the last line the block goes on in new lines, filled from column 0.
  ASSERT_EQ(1, view.Paste(-1, -1));
  EXPECT_EQ("ab\t  ZWXY", edittest::Line(doc, 4));
  EXPECT_EQ("\t    ZW", edittest::Line(doc, 5));
  EXPECT_EQ(6, doc.LineCount());
  // Each paste is one undo step.
  ASSERT_EQ(1, view.Undo());
  ASSERT_EQ(1, view.Undo());
  EXPECT_EQ((std::vector<std::string>{"abcXY", "abcZW", "", "0123456789", "ab"}), Text());
  scheme.tabsAsSpaces = 1;
  ASSERT_EQ(1, view.Paste(4, 2));  // at a logical position, the fill all spaces
  EXPECT_EQ("abXY", edittest::Line(doc, 4));
  EXPECT_EQ("  ZW", edittest::Line(doc, 5));
}

// An undo or redo step tells the views only the lines from its highest change down: the
// colour states above stay known, so a huge file is not lexed again from its top.
TEST_F(Commands, UndoAndRedoKeepColourStatesAboveTheChange) {
  Load(std::vector<std::string>(40, "abc"));
  struct Step {
    int line;
    bool enter;  // a line break, else a character
  } steps[] = {{20, false}, {10, true}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.line);
    view.MoveCaretTo(1, s.line);
    if (s.enter) view.OnKeyDown(VK_RETURN, 1, 1);
    else view.OnChar('x', 1, 1);
    for (bool redo : {false, true}) {
      DocProbe::SetLexValidLine(doc, 35);  // as after a paint of the lines below
      ASSERT_EQ(1, redo ? view.Redo() : view.Undo());
      EXPECT_EQ(doc.LexValidLine(), s.line - 1) << (redo ? "redo" : "undo");
    }
  }
}

TEST_F(Commands, StreamCopyAfterAColumnCopyPastesAsStream) {
  Load({"abcd", "efgh"}, EOL_LF);
  SelectColumns(0, 1, 1, 2);
  ASSERT_EQ(1, view.Copy());
  view.SelectRange(0, 1, 1, 0);  // up to the start of the next line
  ASSERT_EQ(1, view.Copy());
  // The break comes as CR LF whatever the document's own.
  EXPECT_EQ("bcd\r\n", host.clipboard);
  EXPECT_EQ(nullptr, theEditGlobals.hColumnClip);
  view.SelectRange(-1, 0, -1, 0);
  view.MoveCaretTo(4, 1);
  ASSERT_EQ(1, view.Paste(-1, -1));
  EXPECT_EQ((std::vector<std::string>{"abcd", "efghbcd", ""}), Text());
}

TEST_F(Commands, PasteReplacesTheSelectionInOneStep) {
  Load({"one two"});
  host.SetForeignClipboard(std::string("2\0ignored", 9));
  view.SelectRange(0, 4, 0, 7);
  ASSERT_EQ(1, view.Paste(-1, -1));
  EXPECT_EQ("one 2", edittest::Line(doc, 0));  // nothing after a zero byte
  ASSERT_EQ(1, view.Undo());
  EXPECT_EQ("one two", edittest::Line(doc, 0));
  // Text that breaks lines with lone LF stays one line: only CR LF breaks a line here.
  host.SetForeignClipboard("a\nb");
  ASSERT_EQ(1, view.Paste(0, 0));
  EXPECT_EQ("a\nbone two", edittest::Line(doc, 0));
  host.clipboardHasText = false;
  EXPECT_EQ(0, view.Paste(-1, -1));
}

// Pasted bytes ending in a lone lead byte pair it with the byte after the caret: the caret
// must land after that character, never on its trail byte, on plain and wrapped lines.
TEST_F(Commands, PasteEndingInALeadByteLeavesTheCaretAfterTheCharacter) {
  for (const bool wrapped : {false, true}) {
    SCOPED_TRACE(wrapped ? "wrapped" : "plain");
    Load({"xab"});
    if (wrapped) view.SetWrapMode(WRAP_COLUMNS, 40);
    host.SetForeignClipboard("q\xD6");
    view.MoveCaretTo(1, 0);
    ASSERT_EQ(1, view.Paste(-1, -1));
    EXPECT_EQ("xq\xD6" "ab", edittest::Line(doc, 0));
    EXPECT_EQ(4, view.m_caret.nOffset);
    EXPECT_EQ(0, view.m_caret.nLine);
    ASSERT_EQ(1, view.Undo());
    EXPECT_EQ("xab", edittest::Line(doc, 0));
  }
}

TEST_F(Commands, CutNeedsASelectionAndAWritableDocument) {
  Load({"abc", "def"});
  host.SetForeignClipboard("keep");
  EXPECT_EQ(0, view.Cut());
  view.SelectRange(0, 1, 1, 1);
  doc.SetReadOnly(1);
  EXPECT_EQ(0, view.Cut());
  EXPECT_EQ(0, view.Paste(-1, -1));
  EXPECT_EQ(0, view.ClearRange(0, 0, -1, 0));
  EXPECT_EQ(0, view.Undo());
  EXPECT_EQ("keep", host.clipboard);
  doc.SetReadOnly(0);
  ASSERT_EQ(1, view.Cut());
  EXPECT_EQ("bc\r\nd", host.clipboard);
  EXPECT_EQ((std::vector<std::string>{"aef"}), Text());
  ASSERT_EQ(1, view.Undo());
  EXPECT_EQ((std::vector<std::string>{"abc", "def"}), Text());
}

TEST_F(Commands, ClearRangeUndoAndRedo) {
  Load({"abcdef", "ghi", "jkl"});
  struct Case {
    int sl, so, el, eo;
    std::vector<std::string> expect;
  };
  const Case cases[] = {
      {0, 4, 0, 1, {"aef", "ghi", "jkl"}},  // one line: the offsets put in order
      {0, 2, 2, 1, {"abkl"}},
      {0, 99, 1, 1, {"abcdefhi", "jkl"}},  // clamped to the line's end
      {0, 0, -1, 0, {""}},                 // everything
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sl * 1000 + c.so);
    ASSERT_EQ(1, view.ClearRange(c.sl, c.so, c.el, c.eo));
    EXPECT_EQ(c.expect, Text());
    ASSERT_EQ(1, view.Undo());
    EXPECT_EQ((std::vector<std::string>{"abcdef", "ghi", "jkl"}), Text());
    ASSERT_EQ(1, view.Redo());
    EXPECT_EQ(c.expect, Text());
    ASSERT_EQ(1, view.Undo());
  }
  EXPECT_EQ(0, view.Undo());  // nothing left
  view.Redo();
  view.Redo();
  view.Redo();
  view.Redo();
  EXPECT_EQ(0, view.Redo());
  EXPECT_EQ((std::vector<std::string>{""}), Text());
}

TEST_F(Commands, DisplaySwitchesRepaintOnlyWhenTheyChange) {
  Load({"a\tb"});
  view.SetShowLineEnds(1);
  EXPECT_EQ(1, doc.GetShowLineEnds());
  EXPECT_FALSE(host.invalidated.empty());
  host.ClearRecords();
  view.SetShowLineEnds(5);
  view.SetShowWhitespace(0);
  EXPECT_TRUE(host.invalidated.empty());
  view.SetShowWhitespace(1);
  EXPECT_EQ(1, doc.GetShowWhitespace());
  EXPECT_FALSE(host.invalidated.empty());
}

}  // namespace

namespace {

TEST_F(Commands, DroppedTextIsInsertedAndSelectedWhenItCameFromHere) {
  Load({"abc", "def", "ghi"});
  view.m_bDragSource = 1;
  ASSERT_EQ(1, view.InsertGlobalText("XY", 2, nullptr, 1, 1));
  EXPECT_EQ("dXYef", edittest::Line(doc, 1));
  EXPECT_EQ(1, view.m_nSelFirstLine);
  EXPECT_EQ(2, view.m_nSelBytes);
  EXPECT_EQ((TextPos{3, 1}), view.m_caret);
  // Our own column block, dropped: a block again, selected as one.
  HGLOBAL block = reinterpret_cast<HGLOBAL>(0x5a);
  theEditGlobals.hColumnDrag = block;
  view.m_rcColumnBlock = RECT{0, 0, 16, 26};
  ASSERT_EQ(1, view.InsertGlobalText("12\r\n34\r\n", 8, block, 0, 0));
  EXPECT_EQ((std::vector<std::string>{"12abc", "34dXYef", "ghi"}), Text());
  EXPECT_EQ(SelMode::Column, view.m_nSelMode);
  EXPECT_EQ(4, view.m_nSelBytes);
  // Another handle is plain text.
  ASSERT_EQ(1, view.InsertGlobalText("5\r\n6", 4, reinterpret_cast<HGLOBAL>(0x5b), 0, 2));
  EXPECT_EQ((std::vector<std::string>{"12abc", "34dXYef", "5", "6ghi"}), Text());
  theEditGlobals.hColumnDrag = nullptr;
  view.m_bDragSource = 0;
}

}  // namespace
