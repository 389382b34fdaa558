// The mouse through the view's handlers: clicks, margin clicks, double clicks and word
// drags, Alt column drags, the right button, the wheel and the cursor; and dragging text
// within a view, out of it and onto it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/EditGlobals.h"
#include "base/TypeInfo.h"
#include "engine/EditTestUtil.h"
#include "support/ViewFixture.h"

namespace {

constexpr short kDown = short(0x8000);

class Mouse : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    scheme.SetDelimiters(".,;()=");
    view.SetTypeInfo(&scheme);
  }
  void TearDown() override {
    theEditGlobals.hColumnDrag = nullptr;
    ViewFixture::TearDown();
  }
  // The client point of a display position, a few pixels into its line.
  POINT Pt(int offset, int line) {
    TextPos p{offset, line};
    return POINT{view.ClientXFromDoc(view.TextPosToX(p)), view.ClientYFromDoc(line * 26 + 5)};
  }
  std::string Selected() {
    char buf[256];
    const int n = view.GetSelectedText(EOL_CRLF, buf, sizeof buf);
    return std::string(buf, std::size_t(std::max(0, n)));
  }
  std::vector<std::string> Text() const { return edittest::Lines(doc); }
  void Drag(POINT from, POINT to, UINT flags = 0) {
    view.OnLButtonDown(flags, from);
    view.OnMouseMove(MK_LBUTTON | flags, to);
    view.OnLButtonUp(flags, to);
  }

  CMyEditTypeInfo scheme;
};

TEST_F(Mouse, ClicksShiftClicksAndDragsSelectStreams) {
  Load({"abcdef", "ghijkl", "mnop"});
  view.OnLButtonDown(0, Pt(2, 0));
  EXPECT_EQ((TextPos{2, 0}), view.m_caret);
  EXPECT_TRUE(host.capture);
  view.OnLButtonUp(0, Pt(2, 0));
  EXPECT_FALSE(host.capture);
  EXPECT_FALSE(view.HasSelection());

  view.OnLButtonDown(MK_SHIFT, Pt(3, 1));
  view.OnLButtonUp(MK_SHIFT, Pt(3, 1));
  EXPECT_EQ("cdef\r\nghi", Selected());

  Drag(Pt(1, 2), Pt(4, 1));
  EXPECT_EQ("kl\r\nm", Selected());
  EXPECT_EQ((TextPos{4, 1}), view.m_caret);
  EXPECT_FALSE(view.m_bTracking);

  // Left of the text, in the indent strip: offset 0 of the clicked line.
  view.OnLButtonDown(0, POINT{view.m_rcText.left + 2, Pt(0, 1).y});
  view.OnLButtonUp(0, POINT{});
  EXPECT_EQ((TextPos{0, 1}), view.m_caret);
}

TEST_F(Mouse, MarginClicksSelectWholeLines) {
  Load({"abc", "def", "ghi"});
  const int mx = view.m_rcLineNumbers.left + 2;
  view.OnLButtonDown(0, POINT{mx, Pt(0, 0).y});
  view.OnLButtonUp(0, POINT{});
  EXPECT_EQ("abc\r\n", Selected());
  // The last line has no break to take.
  view.OnLButtonDown(0, POINT{mx, Pt(0, 2).y});
  view.OnLButtonUp(0, POINT{});
  EXPECT_EQ("ghi", Selected());
  // Dragging on keeps the anchor after the clicked line.
  view.OnLButtonDown(0, POINT{mx, Pt(0, 0).y});
  view.OnMouseMove(MK_LBUTTON, Pt(1, 1));
  view.OnLButtonUp(0, POINT{});
  EXPECT_EQ("d", Selected());
}

TEST_F(Mouse, DoubleClickSelectsAWordADelimiterOrNothing) {
  struct Case {
    const char* line;
    int offset;
    const char* selected;
  } cases[] = {
      {"alpha.beta", 5, "."},     // a delimiter alone
      {"alpha.beta", 7, "beta"},  // a word character: its run
      {"alpha  beta", 6, ""},     // a blank after a blank
      {"alpha beta", 5, "alpha"}, // the blank after a word: the word
      {"alpha beta", 10, "beta"}, // the line end: the last word
      {"", 0, ""},                // an empty line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + std::string(" @") + std::to_string(c.offset));
    doc.DeleteContents();
    Load({"x", c.line});
    view.OnLButtonDown(0, Pt(c.offset, 1));
    view.OnLButtonUp(0, Pt(c.offset, 1));
    view.OnLButtonDblClk(0, Pt(c.offset, 1));
    view.OnLButtonUp(0, Pt(c.offset, 1));
    EXPECT_EQ(c.selected, Selected());
    EXPECT_EQ(1, view.m_caret.nLine);
    EXPECT_EQ(SelMode::Stream, view.m_nSelMode);
  }
}

TEST_F(Mouse, WordDragGrowsByWholeWordsAndKeepsTheClickedOne) {
  Load({"one two three four"});
  view.OnLButtonDown(0, Pt(9, 0));
  view.OnLButtonUp(0, Pt(9, 0));
  view.OnLButtonDblClk(0, Pt(9, 0));
  EXPECT_EQ("three", Selected());
  EXPECT_EQ(SelMode::Words, view.m_nSelMode);
  view.OnMouseMove(MK_LBUTTON, Pt(5, 0));
  EXPECT_EQ("two three", Selected());
  view.OnMouseMove(MK_LBUTTON, Pt(1, 0));
  EXPECT_EQ("one two three", Selected());
  view.OnMouseMove(MK_LBUTTON, Pt(16, 0));
  EXPECT_EQ("three four", Selected());
  view.OnLButtonUp(0, Pt(16, 0));
  EXPECT_EQ(SelMode::Stream, view.m_nSelMode);
  EXPECT_EQ("three four", Selected());
}

TEST_F(Mouse, AltDragMakesAColumnBlockUnlessWrapped) {
  Load({"abcdef", "ab", "abcdef"});
  host.keyStates[VK_MENU] = kDown;
  view.OnMouseMove(0, Pt(1, 0));
  EXPECT_EQ(theEditGlobals.hCursorCross, host.cursor);
  // The band ends mid-character: each line snaps, the block takes the widest edge.
  POINT to = Pt(4, 2);
  to.x -= 3;
  view.OnLButtonDown(0, Pt(1, 0));
  EXPECT_TRUE(view.m_bColumnTracking);
  view.OnMouseMove(MK_LBUTTON, to);
  EXPECT_EQ(theEditGlobals.hCursorCross, host.cursor);
  view.OnLButtonUp(0, to);
  host.keyStates.clear();
  EXPECT_EQ(SelMode::Column, view.m_nSelMode);
  EXPECT_FALSE(view.m_bColumnTracking);
  EXPECT_EQ("bcd\r\nb\r\nbcd\r\n", Selected());
  EXPECT_EQ(4 * 8, std::max(view.m_rcColumnBlock.left, view.m_rcColumnBlock.right) -
                       view.TextPosToX(TextPos{0, 0}));
  // Ending over a short line keeps the band's width.
  host.keyStates[VK_MENU] = kDown;
  view.ClearSelection();
  view.OnLButtonDown(0, Pt(1, 0));
  view.OnMouseMove(MK_LBUTTON, Pt(5, 0));
  view.OnMouseMove(MK_LBUTTON, POINT{Pt(5, 0).x, Pt(0, 1).y});
  view.OnLButtonUp(0, Pt(0, 0));
  host.keyStates.clear();
  EXPECT_EQ("bcde\r\nb\r\n", Selected());

  // A key during the drag ends it the same way.
  host.keyStates[VK_MENU] = kDown;
  view.ClearSelection();
  view.OnLButtonDown(0, Pt(0, 0));
  view.OnMouseMove(MK_LBUTTON, Pt(2, 1));
  host.keyStates.clear();
  view.OnKeyDown(VK_END, 1, 1);
  EXPECT_FALSE(host.capture);
  EXPECT_FALSE(view.m_bTracking);
  EXPECT_EQ("ab\r\nab\r\n", Selected());

  // Under word wrap the same gesture selects a stream, with the I-beam.
  ASSERT_EQ(1, view.SetWrapMode(WRAP_WINDOW, 0));
  view.ClearSelection();  // a press inside it would drag it
  host.keyStates[VK_MENU] = kDown;
  view.OnLButtonDown(0, Pt(1, 0));
  view.OnMouseMove(MK_LBUTTON, Pt(3, 2));
  EXPECT_EQ(theEditGlobals.hCursorIBeam, host.cursor);
  view.OnLButtonUp(0, Pt(3, 2));
  EXPECT_EQ(SelMode::Stream, view.m_nSelMode);
  EXPECT_EQ("bcdef\r\nab\r\nabc", Selected());
}

TEST_F(Mouse, RightClickKeepsTheSelectionOnlyInsideIt) {
  Load({"abcdef", "ghijkl"});
  view.m_caret = TextPos{4, 0};
  view.SetSelection(1, 0);
  view.OnRButtonDown(0, Pt(2, 0));
  EXPECT_EQ("bcd", Selected());
  EXPECT_EQ((TextPos{4, 0}), view.m_caret);
  view.OnRButtonDown(0, Pt(3, 1));
  EXPECT_FALSE(view.HasSelection());
  EXPECT_EQ((TextPos{3, 1}), view.m_caret);
}

TEST_F(Mouse, CursorIsAnArrowOverTheMarginAndAnIBeamOverText) {
  Load({"abc"});
  view.OnMouseMove(0, POINT{view.m_rcLineNumbers.left + 2, 5});
  EXPECT_EQ(theEditGlobals.hCursorArrow, host.cursor);
  EXPECT_TRUE(view.OnSetCursor(Pt(1, 0)));
  EXPECT_EQ(theEditGlobals.hCursorIBeam, host.cursor);
}

TEST_F(Mouse, WheelScrollsTheDesktopsLinesPerNotch) {
  std::vector<std::string> lines(200, "x");
  Load(lines);
  const int page = int(host.GetScrollInfo(SB_VERT).nPage);
  struct Case {
    int setting;
    short delta;
    int from, to;
  } cases[] = {
      {3, -120, 10, 13},       {3, 120, 10, 7},   {3, -1200, 10, 13},  // not scaled by delta
      {0, -120, 10, 10},       {-5, -120, 10, 13},                     // unknown: 3
      {-1, -120, 10, 10 + page},                                      // a page per notch
      {1 << 30, 120, 10, 0},                                          // stops at the top
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.setting) + " " + std::to_string(c.delta));
    view.OnVScroll(SB_THUMBPOSITION, 0);
    host.scroll[SB_VERT].nTrackPos = c.from;
    view.OnVScroll(SB_THUMBPOSITION, c.from);
    ASSERT_EQ(c.from, view.m_nTopLine);
    host.wheelLines = c.setting;
    EXPECT_TRUE(view.OnMouseWheel(0, c.delta, POINT{}));
    EXPECT_EQ(c.to, view.m_nTopLine);
  }
}

// ---- Drag and drop --------------------------------------------------------------------------

TEST_F(Mouse, MoveDropInsideTheViewIsOneUndoStep) {
  Load({"one two three"});
  view.m_caret = TextPos{7, 0};
  view.SetSelection(4, 0);  // "two"
  host.dragResult = DROPEFFECT_MOVE;
  host.duringDrag = [&] {
    DragData data{true, "two", nullptr};
    EXPECT_EQ(DROPEFFECT_MOVE, view.OnDragEnter(data, 0, Pt(13, 0)));
    EXPECT_EQ(DROPEFFECT_COPY, view.OnDragOver(data, MK_CONTROL, Pt(13, 0)));
    EXPECT_TRUE(view.OnDrop(data, DROPEFFECT_MOVE, Pt(13, 0)));
  };
  view.OnLButtonDown(0, Pt(5, 0));
  ASSERT_EQ(1u, host.drags.size());
  EXPECT_EQ("two", host.drags[0].text);
  EXPECT_EQ(DROPEFFECT_COPY | DROPEFFECT_MOVE, host.drags[0].allowed);
  EXPECT_EQ((std::vector<std::string>{"one  threetwo"}), Text());
  EXPECT_EQ("two", Selected());
  EXPECT_FALSE(view.m_bDragSource);
  EXPECT_EQ(UA_DROP_MOVE, doc.GetLastUndo()->nAction);
  ASSERT_EQ(1, view.Undo());
  EXPECT_EQ((std::vector<std::string>{"one two three"}), Text());
  EXPECT_EQ(0, view.Undo());  // removal and insertion were one step
}

TEST_F(Mouse, DropOntoTheSelectionItselfChangesNothing) {
  Load({"one two three"});
  view.m_caret = TextPos{7, 0};
  view.SetSelection(4, 0);
  host.duringDrag = [&] {
    EXPECT_FALSE(view.OnDrop(DragData{true, "two", nullptr}, DROPEFFECT_MOVE, Pt(6, 0)));
  };
  view.OnLButtonDown(0, Pt(5, 0));
  EXPECT_EQ((std::vector<std::string>{"one two three"}), Text());
  EXPECT_FALSE(view.HasSelection());
  EXPECT_EQ((TextPos{5, 0}), view.m_caret);
  EXPECT_EQ(0, doc.GetUndoCount());
}

TEST_F(Mouse, DropInTheOtherViewIsCarriedOutByTheSourceInOneStep) {
  Load({"one two three", "four"});
  CLumEditView second;
  RecordingViewHost secondHost;
  doc.AddView(&second);
  second.AttachHost(&secondHost);
  second.OnCreate();
  second.SetTypeInfo(&scheme);
  second.OnSize(0, 800, 300);
  second.OnVScroll(SB_LINEDOWN, 0);  // scrolled, so its points differ from the first view's
  ASSERT_EQ(1, second.m_nTopLine);

  view.m_caret = TextPos{7, 0};
  view.SetSelection(4, 0);
  host.dragResult = DROPEFFECT_MOVE;
  host.duringDrag = [&] {
    TextPos p{2, 1};
    const POINT there{second.ClientXFromDoc(second.TextPosToX(p)),
                      second.ClientYFromDoc(26 + 5)};
    EXPECT_TRUE(second.OnDrop(DragData{true, "two", nullptr}, DROPEFFECT_MOVE, there));
  };
  view.OnLButtonDown(0, Pt(5, 0));
  EXPECT_EQ((std::vector<std::string>{"one  three", "fotwour"}), Text());
  EXPECT_EQ("two", Selected());  // selected in the source view
  ASSERT_EQ(1, view.Undo());
  EXPECT_EQ((std::vector<std::string>{"one two three", "four"}), Text());
  EXPECT_EQ(0, view.Undo());
  doc.RemoveView(&second);
  second.AttachHost(nullptr);
}

TEST_F(Mouse, DragToAnotherProgramMovesOrCopies) {
  for (DROPEFFECT effect : {DROPEFFECT_MOVE, DROPEFFECT_COPY, DROPEFFECT_NONE}) {
    SCOPED_TRACE(effect);
    doc.DeleteContents();
    Load({"one two", "three"});
    view.m_caret = TextPos{2, 1};
    view.SetSelection(4, 0);
    host.dragResult = effect;
    view.OnLButtonDown(0, Pt(5, 0));
    EXPECT_FALSE(view.HasSelection());
    if (effect == DROPEFFECT_MOVE) {
      EXPECT_EQ((std::vector<std::string>{"one ree"}), Text());
      ASSERT_EQ(1, view.Undo());
    }
    EXPECT_EQ((std::vector<std::string>{"one two", "three"}), Text());
  }
}

TEST_F(Mouse, ForeignTextDropsAsAStreamAndReadOnlyRefuses) {
  Load({"abc", "def"});
  DragData data{true, "X\r\nY", nullptr};
  EXPECT_EQ(DROPEFFECT_MOVE, view.OnDragEnter(data, 0, Pt(1, 1)));
  EXPECT_TRUE(host.caret.exists);
  EXPECT_TRUE(view.OnDrop(data, DROPEFFECT_COPY, Pt(1, 1)));
  EXPECT_EQ((std::vector<std::string>{"abc", "dX", "Yef"}), Text());
  EXPECT_EQ(UA_DROP_COPY, doc.GetLastUndo()->nAction);
  EXPECT_FALSE(view.HasSelection());  // not from here: nothing to select

  doc.SetReadOnly(1);
  EXPECT_EQ(DROPEFFECT_NONE, view.OnDragEnter(data, 0, Pt(0, 0)));
  EXPECT_EQ(DROPEFFECT_NONE, view.OnDragOver(data, 0, Pt(0, 0)));
  EXPECT_FALSE(view.OnDrop(data, DROPEFFECT_COPY, Pt(0, 0)));
  EXPECT_EQ((std::vector<std::string>{"abc", "dX", "Yef"}), Text());
  // Nor is plain data without text taken.
  doc.SetReadOnly(0);
  EXPECT_EQ(DROPEFFECT_NONE, view.OnDragOver(DragData{}, 0, Pt(0, 0)));
}

TEST_F(Mouse, DraggingNearTheBottomEdgeScrolls) {
  std::vector<std::string> lines(100, "x");
  Load(lines);
  DragData data{true, "", nullptr};
  view.OnDragEnter(data, 0, POINT{view.m_rcText.left + 40, view.m_rcText.bottom - 2});
  view.OnDragOver(data, 0, POINT{view.m_rcText.left + 40, view.m_rcText.bottom - 2});
  EXPECT_EQ(2, view.m_nTopLine);
  view.OnDragOver(data, 0, POINT{view.m_rcText.left + 40, view.m_rcText.top + 2});
  EXPECT_EQ(1, view.m_nTopLine);
  view.OnDragLeave();
  EXPECT_FALSE(host.caret.exists);
}

}  // namespace

namespace {

// The selection is what other programs get as the primary selection; the middle button
// pastes the primary selection where it is pressed, in one undo step, the caret after it.
TEST_F(Mouse, PrimarySelectionOfferedAndPastedAtThePointer) {
  Load({"abc def", "ghi"});
  std::string text;
  EXPECT_FALSE(view.HasSelectedText());
  EXPECT_FALSE(view.GetSelectedText(text));
  view.SelectRange(0, 4, 1, 1);
  EXPECT_TRUE(view.HasSelectedText());
  ASSERT_TRUE(view.GetSelectedText(text));
  EXPECT_EQ("def\r\ng", text);

  view.OnPastePrimary(Pt(1, 1), "XY\r\nZ", 5);
  EXPECT_EQ((std::vector<std::string>{"abc def", "gXY", "Zhi"}), edittest::Lines(doc));
  EXPECT_EQ((TextPos{1, 2}), view.m_caret);
  EXPECT_FALSE(view.HasSelectedText());
  EXPECT_EQ(1, view.Undo());
  EXPECT_EQ((std::vector<std::string>{"abc def", "ghi"}), edittest::Lines(doc));
  // Outside the text (the line numbers) nothing is pasted.
  view.OnPastePrimary(POINT{1, 10}, "Q", 1);
  EXPECT_EQ((std::vector<std::string>{"abc def", "ghi"}), edittest::Lines(doc));
}

}  // namespace
