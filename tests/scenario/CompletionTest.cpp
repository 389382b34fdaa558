// The completion list and the hint as the scenario view drives them: what typing, the keys,
// the mouse and the wheel do to them, where they are placed, and what accepting inserts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/EditGlobals.h"
#include "base/TypeInfo.h"
#include "engine/EditDoc.h"
#include "engine/EditTestUtil.h"
#include "engine/Undo.h"
#include "platform/Font.h"
#include "scenario/CinderView.h"
#include "scenario/HintDialog.h"
#include "scenario/FdsKeywords.h"
#include "support/OpsText.h"
#include "support/RecordingDC.h"
#include "support/RecordingViewHost.h"
#include "support/ViewFixture.h"
#include "view/CommandIds.h"

namespace {

// Rows in list order: &HEAD, &MATL, &MESH, ID, IJK, IJK (second), XB.
const std::vector<CompletionEntry> kEntries = {
    {"IJK", "cells", "IJK=10,10,10"}, {"&MESH", "mesh", "IJK=10,10,10, XB=0,1,0,1,0,1 /"},
    {"ID", "name", "ID='x'"},         {"&MATL", "material", "ID='m' /"},
    {"XB", "box", "XB=0,1,0,1,0,1"},  {"IJK", "again", "never shown"},
    {"&HEAD", "job", "CHID='a' /"},
};

class Completion : public RecordingViewTest<CCinderView> {
 protected:
  void SetUp() override {
    RecordingViewTest::SetUp();
    fds::RegisterKeywordSet(scheme);
    view.SetTypeInfo(&scheme);
    view.Completion().SetEntries(kEntries);
  }
  void Load(const std::string& text, int height = 600) {
    doc.DeleteContents();
    edittest::Fill(doc, text);
    view.OnSize(0, 800, height);
    host.client = RECT{0, 0, 800, height};
    view.SelectRange(0, 0, 0, 0);  // the caret at the start, nothing selected
    host.ClearRecords();
  }
  void Type(const std::string& s) {
    for (char c : s) view.OnChar(BYTE(c), 1, 1);
  }
  void Key(UINT vk) { view.OnKeyDown(vk, 1, 1); }
  std::string Text() { return edittest::Text(doc); }
  TextPos Caret() {
    TextPos p;
    view.GetCaretLogicalPos(&p, false);
    return p;
  }
  // The selected row's title, or "-" with the list hidden.
  std::string Shown() {
    if (!host.list.visible) return "-";
    const int i = host.list.selection;
    return i < 0 ? "(none)" : host.list.rows[std::size_t(i)][0];
  }

  CMyEditTypeInfo scheme;
};

TEST_F(Completion, TheListGetsItsColumnsAndRows) {
  ASSERT_EQ(host.list.columns.size(), 3u);
  EXPECT_EQ(host.list.columns[0].heading, "\xB1\xEA\xCC\xE2");  // 标题
  EXPECT_EQ(host.list.columns[1].heading, "\xD7\xA2\xCA\xCD");  // 注释
  EXPECT_EQ(host.list.columns[2].heading, "\xB2\xCE\xCA\xFD");  // 参数
  EXPECT_EQ(host.list.columns[0].width, 200);
  EXPECT_EQ(host.list.columns[1].width, 300);
  EXPECT_EQ(host.list.columns[2].width, 200);
  ASSERT_EQ(host.list.rows.size(), kEntries.size());
  EXPECT_EQ(host.list.rows[4], (std::vector<std::string>{"IJK", "cells", "IJK=10,10,10"}));
  EXPECT_FALSE(host.list.visible);
  EXPECT_FALSE(host.hint.visible);
}

TEST_F(Completion, TypingSelectsTheFirstMatchAndEnterAcceptsIt) {
  const struct {
    std::string before;  // the line's text, the caret at its end
    std::string typed;
    std::string shown;   // the selected title after typing, "-" when the list is hidden
    std::string after;   // the text after Enter
  } cases[] = {
      {"", "IJ", "IJK", "IJK"},
      {"", "ij", "IJK", "IJK"},  // the prefix ignores letter case
      {"", "I", "ID", "ID"},
      {"", "&", "&HEAD", "&HEAD"},
      {"", "&ME", "&MESH", "&MESH"},  // the group mark belongs to the word
      // Inside a record: that group's parameters, accepted with their '='.
      {"&MESH ", "ID", "ID=", "&MESH ID="},
      {"&MESH ", "X", "XB=", "&MESH XB="},
      // A delimiter starts the prefix again.
      {"", "XB=I", "ID", "XB=ID"},
      {"IJK=10,", "X", "XB", "IJK=10,XB"},
      {"", "X&M", "-", "X&M\r\n"},   // '&' inside a word is no group mark
      // No title matches: the list closes and Enter breaks the line.
      {"", "IJKL", "-", "IJKL\r\n"},
      {"", "IJK=1", "-", "IJK=1\r\n"},
      {"", "Q", "-", "Q\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before + "|" + c.typed);
    Load(c.before);
    view.SelectRange(0, int(c.before.size()), 0, int(c.before.size()));
    view.Completion().SelectRow(-1);
    Type(c.typed);
    EXPECT_EQ(Shown(), c.shown);
    const int undoBefore = doc.GetUndoPos();
    Key(VK_RETURN);
    EXPECT_EQ(Text(), c.after);
    EXPECT_FALSE(host.list.visible);
    if (c.shown != "-") {
      // One undo step of its own; the caret after the title; the Enter went nowhere else.
      ASSERT_GT(doc.GetUndoPos(), undoBefore);
      EXPECT_EQ(doc.GetUndoRecords()[doc.GetUndoPos() - 1].nAction, UA_REPLACE);
      EXPECT_EQ(Caret().nOffset, int(c.after.size()));
      EXPECT_EQ(Caret().nLine, 0);
    }
  }
}

TEST_F(Completion, AcceptReplacesOnlyTheWordUpToTheCaret) {
  Load("XB=IJ, ID");
  view.SelectRange(0, 5, 0, 5);  // between "IJ" and ","
  Key(VK_F2);
  view.Completion().SelectRow(4);  // IJK
  Key(VK_RETURN);
  EXPECT_EQ(Text(), "XB=IJK, ID");
  EXPECT_EQ(Caret().nOffset, 6);

  // With the caret inside a word, what follows the caret stays.
  Load("IJxyz");
  view.SelectRange(0, 2, 0, 2);
  Key(VK_F2);
  view.Completion().SelectRow(4);
  Key(VK_RETURN);
  EXPECT_EQ(Text(), "IJKxyz");

  // After a blank there is no word: the title goes in at the caret.
  Load("IJK ");
  view.SelectRange(0, 4, 0, 4);
  Key(VK_F2);
  view.Completion().SelectRow(6);
  Key(VK_RETURN);
  EXPECT_EQ(Text(), "IJK XB");

  // Undo takes the whole replacement back in one step.
  view.Undo();
  EXPECT_EQ(Text(), "IJK ");

  // Shift+Left keeps the list open; the selected "J" goes with the word, as typing over a
  // selection would take it.
  Load("");
  Type("IJ");
  host.keyStates[VK_SHIFT] = short(0x8000);
  Key(VK_LEFT);
  host.keyStates.clear();
  ASSERT_EQ(Shown(), "IJK");
  Key(VK_RETURN);
  EXPECT_EQ(Text(), "IJK");
}

TEST_F(Completion, SpaceAfterATitleShowsItsParameters) {
  Load("");
  Type("ijk");
  ASSERT_EQ(Shown(), "IJK");
  const POINT at = view.LogicalPosToClientPoint(3, 0);
  Type(" ");
  EXPECT_FALSE(host.list.visible);
  ASSERT_TRUE(host.hint.visible);
  EXPECT_EQ(view.Hint().Text(), "IJK=10,10,10");  // the first of the two IJK rows
  // On the row below the caret's, starting at the caret; the text's width + 5 wide and as
  // high as the editor's characters (at least 20).
  const int width = RecordingDC::WidthOf("IJK=10,10,10", 12);
  const int h = CHintDialog::Height();
  const int below = at.y + theEditGlobals.nLineHeight;
  EXPECT_EQ(host.hint.rc, (RECT{at.x, below, at.x + width + 5, below + h}));

  // Painted: filled pale yellow, the text at the left, standing in the middle.
  RecordingDC dc;
  host.hint.Paint(dc);
  const int y = std::max(0, (h - theEditGlobals.nCharHeight) / 2);
  EXPECT_EQ(OpsText(dc.ops),
            (std::vector<std::string>{"fill 0,0," + std::to_string(width + 5) + "," + std::to_string(h) + " 96FFFF",
                                      "text 0," + std::to_string(y) + " 'IJK=10,10,10' 000000"}));

  // Typing on moves the hint to the caret and keeps its text; Left and Right too.
  Type("IJK");
  const POINT later = view.LogicalPosToClientPoint(6, 0);  // before the last K
  EXPECT_TRUE(host.hint.visible);
  EXPECT_EQ(host.hint.rc.left, later.x);
  EXPECT_EQ(view.Hint().Text(), "IJK=10,10,10");
  const POINT end = view.LogicalPosToClientPoint(7, 0);
  Key(VK_LEFT);
  EXPECT_EQ(host.hint.rc.left, end.x);  // where the caret was before the key
  EXPECT_EQ(Caret().nOffset, 6);

  // A space after a word that is no title hides it.
  Key(VK_END);
  Type("=1 ");
  EXPECT_FALSE(host.hint.visible);
  // A group's template, found from the whole group name.
  Type("&mesh ");
  EXPECT_TRUE(host.hint.visible);
  EXPECT_EQ(view.Hint().Text(), "IJK=10,10,10, XB=0,1,0,1,0,1 /");
}

TEST_F(Completion, NearTheBottomThePopupsGoAboveTheCaret) {
  // Rows are 26 pixels high from y 16; the view is 290 high. Each popup takes the row below
  // the caret's, or the space above the caret's row when the window ends first: never the
  // caret's own row, where the text right of the caret is still being read.
  std::string text = "0";
  for (int i = 1; i < 20; ++i) text += "\r\n" + std::to_string(i);
  const int hh = CHintDialog::Height();
  const int lh = CCompletionDialog::kHeight;
  for (int line : {0, 5, 9, 10}) {
    SCOPED_TRACE(line);
    Load(text, 290);
    view.SelectRange(line, 1, line, 1);
    view.OnVScroll(SB_TOP, 0);  // the caret's row where the layout puts it
    const POINT at = view.LogicalPosToClientPoint(1, line);
    ASSERT_EQ(at.y, 16 + 26 * line);
    const int below = at.y + theEditGlobals.nLineHeight;
    view.ShowHint("XB=0,1");
    const bool hintAbove = below + hh > 290;
    EXPECT_EQ(host.hint.rc.top, hintAbove ? at.y - hh : below);
    EXPECT_EQ(host.hint.rc.bottom, host.hint.rc.top + hh);
    EXPECT_EQ(host.hint.rc.left, at.x);
    view.ShowCompletionList();
    const bool listAbove = below + lh > 290 && at.y - lh >= 0;
    const int top = listAbove ? at.y - lh : below;
    EXPECT_EQ(host.list.rc, (RECT{at.x, top, at.x + CCompletionDialog::kWidth, top + lh}));
    EXPECT_TRUE(host.list.rc.bottom <= at.y || host.list.rc.top >= below);
  }
}

TEST_F(Completion, UpAndDownMoveInTheListUntilItsEnds) {
  Load("one\r\ntwo\r\nthree");
  const struct {
    const char* typed;
    UINT key;
    std::string shown;  // the selected title afterwards
    int caretLine;      // where the caret is afterwards
  } cases[] = {
      {"&", VK_DOWN, "&MATL", 1},  // inside the list: the caret stays
      {"I", VK_UP, "&MESH", 1},
      {"&", VK_UP, "&HEAD", 0},    // the first row: the caret moves up
      {"X", VK_DOWN, "XB", 2},     // the last row: the caret moves down
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    view.SelectRange(1, 0, 1, 0);
    Type(c.typed);
    Key(c.key);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(Caret().nLine, c.caretLine);
    view.Undo();
  }
  // With no row marked, Down marks the first.
  view.Completion().SelectRow(-1);
  Key(VK_F2);
  Key(VK_DOWN);
  EXPECT_EQ(Shown(), "&HEAD");
}

TEST_F(Completion, EscapeMouseAndWheelCloseOrScroll) {
  Load("x\r\ny");
  auto showBoth = [&] {
    view.SelectRange(0, 1, 0, 1);
    Type(" ID ");
    Type("I");
    ASSERT_TRUE(host.hint.visible);
    ASSERT_EQ(Shown(), "ID");
  };
  showBoth();
  Key(VK_ESCAPE);
  EXPECT_FALSE(host.list.visible);
  EXPECT_FALSE(host.hint.visible);

  showBoth();
  view.OnLButtonDown(0, POINT{400, 100});
  view.OnLButtonUp(0, POINT{400, 100});
  EXPECT_FALSE(host.list.visible);
  EXPECT_FALSE(host.hint.visible);

  showBoth();
  view.OnRButtonDown(0, POINT{400, 100});
  EXPECT_FALSE(host.list.visible);
  EXPECT_FALSE(host.hint.visible);

  // A click on the list itself closes it too; the selection is kept for next time.
  showBoth();
  host.list.Press();
  EXPECT_FALSE(host.list.visible);
  EXPECT_FALSE(host.hint.visible);
  Key(VK_F2);
  EXPECT_EQ(Shown(), "ID");

  // The wheel scrolls the open list, not the text, and hides the hint.
  showBoth();
  const int top = view.m_nTopLine;
  EXPECT_TRUE(view.OnMouseWheel(0, -120, POINT{}));
  EXPECT_EQ(host.list.wheel, -120);
  EXPECT_EQ(view.m_nTopLine, top);
  EXPECT_TRUE(host.list.visible);
  EXPECT_FALSE(host.hint.visible);

  // F2 shows the list where the caret is, keeps its row and hides the hint.
  Key(VK_ESCAPE);
  Type(" IJK ");
  ASSERT_TRUE(host.hint.visible);
  Key(VK_F2);
  EXPECT_EQ(Shown(), "IJK");
  EXPECT_FALSE(host.hint.visible);
}

TEST_F(Completion, WithoutAFileTheListIsEmptyAndInsertsNothing) {
  view.Completion().LoadFile("/nonexistent/funcs.ini");
  EXPECT_EQ(view.Completion().GetCount(), 0);
  EXPECT_TRUE(host.list.rows.empty());
  Load("");
  Type("IJ ");
  EXPECT_FALSE(host.list.visible);
  EXPECT_FALSE(host.hint.visible);
  Key(VK_F2);
  EXPECT_EQ(Shown(), "(none)");
  Key(VK_RETURN);  // taken by the open list, which has nothing to give
  EXPECT_FALSE(host.list.visible);
  EXPECT_EQ(Text(), "IJ ");
}

TEST_F(Completion, AReadOnlyDocumentRefusesTheTitle) {
  Load("");
  Type("IJ");
  doc.SetReadOnly(1);
  Key(VK_RETURN);
  EXPECT_FALSE(host.list.visible);
  EXPECT_EQ(Text(), "IJ");
}

}  // namespace

// ---- The group-aware list and navigation by ID ------------------------------------------

namespace {
const char kIds[] =
    "&SURF ID='FIRE', HRRPUA=500. /\r\n"
    "&SURF ID='WALL' /\r\n"
    "&OBST XB=0,1,0,1,0,1, SURF_ID='FIRE' /\r\n"
    "&OBST XB=0,1,0,1,0,1,\r\n"
    "      SURF_IDS=\"FIRE\",'WALL','FIRE' /\r\n";
}  // namespace

TEST_F(Completion, AfterAReferringQuoteTheListOffersThatGroupsIds) {
  Load(std::string(kIds) + "&VENT XB=0,0,0,1,0,1, SURF_ID=");
  view.SelectRange(5, 30, 5, 30);
  Type("'");
  ASSERT_TRUE(host.list.visible);
  std::vector<std::string> titles;
  for (const auto& row : host.list.rows) titles.push_back(row[0]);
  EXPECT_EQ(titles, (std::vector<std::string>{"FIRE", "INERT", "INTERPOLATED", "MIRROR", "OPEN", "WALL"}));
  Type("W");
  EXPECT_EQ(Shown(), "WALL");
  Key(VK_RETURN);
  EXPECT_EQ(Text().substr(Text().rfind("&VENT")), "&VENT XB=0,0,0,1,0,1, SURF_ID='WALL");
  // Out of the record again: the templates are back.
  Load("");
  Type("&ME");
  EXPECT_EQ(Shown(), "&MESH");
}

TEST_F(Completion, RenameChangesEveryPlaceInOneUndoStep) {
  Load(kIds);
  view.SelectRange(4, 22, 4, 22);  // inside 'WALL' of SURF_IDS
  auto at = view.IdAtCaret();
  ASSERT_TRUE(at);
  EXPECT_EQ(at->id, "WALL");
  view.SelectRange(2, 32, 2, 32);  // inside 'FIRE' of SURF_ID
  at = view.IdAtCaret();
  ASSERT_TRUE(at);
  EXPECT_FALSE(view.RenameId(*at, "WALL").empty());  // another SURF has it
  EXPECT_EQ(Text(), kIds);
  EXPECT_EQ(view.RenameId(*at, "BURNER"), "");
  EXPECT_EQ(Text(),
            "&SURF ID='BURNER', HRRPUA=500. /\r\n"
            "&SURF ID='WALL' /\r\n"
            "&OBST XB=0,1,0,1,0,1, SURF_ID='BURNER' /\r\n"
            "&OBST XB=0,1,0,1,0,1,\r\n"
            "      SURF_IDS=\"BURNER\",'WALL','BURNER' /\r\n");
  EXPECT_EQ(Caret().nLine, 2);
  view.OnCommand(ID_EDIT_UNDO);
  EXPECT_EQ(Text(), kIds);
  view.OnCommand(ID_EDIT_REDO);
  EXPECT_NE(Text().find("SURF_IDS=\"BURNER\""), std::string::npos);
}

TEST_F(Completion, DefinitionSelectsTheDefiningId) {
  Load(kIds);
  view.SelectRange(4, 17, 4, 17);  // inside "FIRE" on the record's second line
  EXPECT_TRUE(view.OnCommand(ID_NAV_DEFINITION));
  TextPos a, b;
  ASSERT_TRUE(view.GetSelectionBounds(&a, &b));
  EXPECT_EQ(a.nLine, 0);
  EXPECT_EQ(a.nOffset, 10);
  EXPECT_EQ(b.nOffset, 14);
  // Ctrl+click on WALL of SURF_IDS.
  const POINT pt = view.LogicalPosToClientPoint(23, 4);
  view.OnLButtonDown(MK_LBUTTON | MK_CONTROL, pt);
  ASSERT_TRUE(view.GetSelectionBounds(&a, &b));
  EXPECT_EQ(a.nLine, 1);
  // A built-in ID: said so, nothing moves.
  Load("&OBST XB=0,1,0,1,0,1, SURF_ID='INERT' /");
  view.SelectRange(0, 33, 0, 33);
  host.ClearRecords();
  view.OnCommand(ID_NAV_DEFINITION);
  ASSERT_EQ(host.messageBoxes.size(), 1u);
  EXPECT_NE(host.messageBoxes[0].text.find("INERT"), std::string::npos);
}
