// Word wrap in the view: wrapping at the text area's width or at columns, re-wrapping on
// resize and focus, edits laid out again where they happen, and caret and selection kept
// on the same characters whenever the layout changes.
#include <string>
#include <vector>

#include "support/ViewFixture.h"

namespace {

// The layout's invariants: segments point into their head's bytes one after the other,
// add up to the line, heads are numbered in order and the break sits on the last segment.
void ExpectSoundLayout(const CLumEditDoc& doc, int maxWidthPixels) {
  int logical = 0;
  for (int i = 0; i < doc.LineCount(); ++i) {
    const EditLine& l = doc.Line(i);
    const bool last = i + 1 == doc.LineCount();
    const bool nextContinues = !last && (doc.Line(i + 1).flags & ELF_CONTINUATION);
    if (!(l.flags & ELF_CONTINUATION)) {
      EXPECT_EQ(l.nLogical, logical++) << i;
      int sum = l.nLength;
      for (int j = i + 1; j < doc.LineCount() && (doc.Line(j).flags & ELF_CONTINUATION); ++j) {
        EXPECT_EQ(doc.Line(j).pText, doc.Line(j - 1).pText + doc.Line(j - 1).nLength);
        EXPECT_EQ(doc.Line(j).nSpan, j - i);
        sum += doc.Line(j).nLength;
      }
      EXPECT_EQ(sum, l.nSpan) << i;
    }
    EXPECT_EQ(bool(l.flags & ELF_HAS_EOL), !last && !nextContinues) << i;
    // Plain letters, 8 pixels each: every segment fits the width, less the blanks that
    // hang at its end; no continuation begins with a blank.
    int shown = l.nLength;
    while (shown > 0 && (l.pText[shown - 1] == ' ' || l.pText[shown - 1] == '\t')) --shown;
    if (maxWidthPixels > 0) {
      EXPECT_LE(shown * 8, maxWidthPixels - 1) << i;
    }
    if ((l.flags & ELF_CONTINUATION) && l.nLength > 0) {
      EXPECT_NE(' ', l.pText[0]) << i;
    }
  }
  EXPECT_EQ(doc.LogicalLineCount(), logical);
}

std::string Words(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "word" + std::to_string(i % 10) + " ";
  return s;
}

class Wrapping : public ViewFixture {};

TEST_F(Wrapping, WindowWidthKeepsCaretAndSelectionOnTheSameCharacters) {
  Load({Words(60), "second line", Words(30)});
  // 800 pixels less the margin (25) and the indent (50): 725, so 90 letters a line.
  ASSERT_EQ(725, view.m_rcText.Width());
  view.m_caret = TextPos{150, 0};
  view.SetSelection(10, 0);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(1, view.SetWrapMode(WRAP_WINDOW, 0));
    EXPECT_EQ(WRAP_WINDOW, doc.GetWrapMode());
    EXPECT_EQ(725, doc.GetWrapWidth());
    EXPECT_EQ(0, view.SetWrapMode(WRAP_WINDOW, 0));  // already at this width
    ExpectSoundLayout(doc, 725);
    EXPECT_EQ(4 + 1 + 2, doc.LineCount());  // 360 and 180 bytes of words, 90 a line
    TextPos caret = view.m_caret, start, end;
    doc.ToLogicalPos(caret);
    EXPECT_EQ((TextPos{150, 0}), caret);
    EXPECT_NE(0, view.m_caret.nLine);
    ASSERT_TRUE(view.GetSelectionBounds(&start, &end));
    EXPECT_EQ((TextPos{10, 0}), start);
    EXPECT_EQ((TextPos{150, 0}), end);

    ASSERT_EQ(1, view.SetWrapMode(WRAP_NONE, 0));
    EXPECT_EQ(3, doc.LineCount());
    EXPECT_EQ((TextPos{150, 0}), view.m_caret);
    ASSERT_TRUE(view.GetSelectionBounds(&start, &end));
    EXPECT_EQ((TextPos{10, 0}), start);
    EXPECT_EQ((TextPos{150, 0}), end);
  }
}

TEST_F(Wrapping, ColumnsAndTheirRefusals) {
  Load({"abcd efghij kl", "x"});
  EXPECT_EQ(0, view.SetWrapMode(WRAP_COLUMNS, 0));
  ASSERT_EQ(1, view.SetWrapMode(WRAP_COLUMNS, 10));
  EXPECT_EQ(0, view.SetWrapMode(WRAP_COLUMNS, 10));
  ASSERT_EQ(3, doc.LineCount());
  EXPECT_EQ(5, Line(0).nLength);
  EXPECT_EQ(5, Line(1).nStartCol);
  ExpectSoundLayout(doc, 0);
}

// A row break never splits a number or a unit (kW/m² with ² a four-byte character), and
// blanks stay at the end of the row they follow; in text of wide characters any place
// between two of them is a break.
TEST_F(Wrapping, BreaksKeepNumbersAndUnitsWholeAndBlanksBehind) {
  const struct {
    std::string line;
    int width;
    std::vector<std::string> rows;
  } cases[] = {
      {"AAAAAAAAA kW/m\x81\x30\x85\x35 B", 14, {"AAAAAAAAA ", "kW/m\x81\x30\x85\x35 B"}},
      {"XB=50.0,51.5,52.0", 10, {"XB=50.0,", "51.5,52.0"}},
      {"0123456789 50.0", 10, {"0123456789 ", "50.0"}},
      {"0123456789   ", 10, {"0123456789   "}},
      {"\xB4\xB0\xBB\xA7\xB4\xB0\xBB\xA7\xB4\xB0\xBB\xA7", 8,
       {"\xB4\xB0\xBB\xA7\xB4\xB0\xBB\xA7", "\xB4\xB0\xBB\xA7"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    view.SetWrapMode(WRAP_NONE, 0);
    doc.DeleteContents();
    Load({c.line, "x"});
    ASSERT_EQ(1, view.SetWrapMode(WRAP_COLUMNS, c.width));
    std::vector<std::string> rows;
    for (int i = 0; i + 1 < doc.LineCount(); ++i)
      rows.emplace_back(Line(i).pText, std::size_t(Line(i).nLength));
    EXPECT_EQ(c.rows, rows);
    ExpectSoundLayout(doc, 0);
  }
  // The same rules at a window's width (8 pixels a letter, 90 to a row).
  view.SetWrapMode(WRAP_NONE, 0);
  std::string numbers;
  for (int i = 0; i < 40; ++i) numbers += "50.0,51.5, ";
  doc.DeleteContents();
  Load({numbers + "kW/m\x81\x30\x85\x35"});
  ASSERT_EQ(1, view.SetWrapMode(WRAP_WINDOW, 0));
  ExpectSoundLayout(doc, view.m_rcText.Width());
  for (int i = 0; i < doc.LineCount(); ++i) {
    const EditLine& l = Line(i);
    const std::string row(l.pText, std::size_t(l.nLength));
    EXPECT_TRUE(row.back() == ' ' || i + 1 == doc.LineCount()) << row;
  }
}

TEST_F(Wrapping, EditsLayTheTouchedLinesOutAgain) {
  Load({"top", Words(40), "bottom"});
  ASSERT_EQ(1, view.SetWrapMode(WRAP_WINDOW, 0));
  const int before = doc.LineCount();

  // Typing inside the first segment pushes the text on through the continuations.
  TextPos pos{3, 1};
  view.m_caret = pos;
  for (char c : std::string("0123456789012345678901234567890123456789")) {
    doc.InsertText(pos, &c, 1, &view);
  }
  ExpectSoundLayout(doc, 725);
  EXPECT_EQ(before + 1, doc.LineCount());
  TextPos caret = view.m_caret;
  doc.ToLogicalPos(caret);
  EXPECT_EQ((TextPos{43, 1}), caret);

  // A break inserted in the middle of the wrapped line: the caret lands after it.
  TextPos at{100, 1};
  doc.NormalizePos(at);
  view.m_caret = at;
  doc.InsertText(at, "ab\r\ncd", 6, &view);
  ExpectSoundLayout(doc, 725);
  caret = view.m_caret;
  doc.ToLogicalPos(caret);
  EXPECT_EQ((TextPos{2, 2}), caret);
  EXPECT_EQ(4, doc.LogicalLineCount());

  // Deleting across the break joins the lines and wraps them as one again.
  TextPos from{98, 1}, to{4, 2};
  doc.NormalizePos(from);
  doc.NormalizePos(to);
  view.m_caret = to;
  doc.DeleteText(from, to, &view);
  ExpectSoundLayout(doc, 725);
  EXPECT_EQ(3, doc.LogicalLineCount());
  char text[400];
  doc.GetLineText(1, text, sizeof text);
  EXPECT_EQ(std::string("wor") + "0123456789012345678901234567890123456789" + "d",
            std::string(text).substr(0, 44));
}

TEST_F(Wrapping, ResizeRewrapsAtOnceOrAtTheNextFocus) {
  Load({Words(40), "x"});
  ASSERT_EQ(1, view.SetWrapMode(WRAP_WINDOW, 0));
  const int wide = doc.LineCount();

  view.OnSize(0, 400, 600);  // the frame is active: at once
  EXPECT_EQ(325, doc.GetWrapWidth());
  EXPECT_GT(doc.LineCount(), wide);
  ExpectSoundLayout(doc, 325);

  host.frameActive = false;
  view.OnSize(0, 800, 600);
  EXPECT_EQ(325, doc.GetWrapWidth());
  EXPECT_EQ(1, view.m_bNeedRewrap);
  view.OnSetFocus();
  EXPECT_EQ(0, view.m_bNeedRewrap);
  EXPECT_EQ(725, doc.GetWrapWidth());
  EXPECT_EQ(wide, doc.LineCount());
}

TEST_F(Wrapping, CaretOffScreenAfterARewrapIsCentred) {
  std::vector<std::string> lines(40, Words(40));
  Load(lines);
  view.m_caret = TextPos{5, 30};
  view.m_nTopLine = 20;
  ASSERT_EQ(1, view.SetWrapMode(WRAP_WINDOW, 0));
  // Line 30 now starts at display line 90: centred among the 23 visible lines.
  EXPECT_EQ((TextPos{5, 90}), view.m_caret);
  EXPECT_EQ(90 - view.m_nVisibleLines / 2, view.m_nTopLine);
}

}  // namespace
