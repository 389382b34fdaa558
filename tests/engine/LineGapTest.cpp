// The gap in the line array: edits on either side of it, its moves, wrap numbering across
// it and undo after it has moved, checked against a plain list of lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "EditDocTestUtil.h"
#include "EditTestUtil.h"
#include "LineStoreProbe.h"
#include "engine/EditDoc.h"

namespace {

using edittest::Lines;

std::vector<std::string> Numbered(int n) {
  std::vector<std::string> v;
  for (int i = 0; i < n; ++i) v.push_back("line " + std::to_string(i));
  return v;
}

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (std::size_t i = 0; i < v.size(); ++i) s += (i ? "\r\n" : "") + v[i];
  return s;
}

// With wrap on, every head carries its logical number: the count of heads above it.
void ExpectNumbering(const CLumEditDoc& doc) {
  int n = 0;
  for (int i = 0; i < doc.LineCount(); ++i) {
    if (doc.Line(i).flags & ELF_CONTINUATION) continue;
    ASSERT_EQ(doc.Line(i).nLogical, n) << "display line " << i;
    ++n;
  }
  EXPECT_EQ(doc.LogicalLineCount(), n);
}

struct Edit {
  const char* what;
  int line, offset;       // where
  std::string text;       // inserted; empty: delete to (toLine, toOffset)
  int toLine, toOffset;
};

class LineGap : public testing::TestWithParam<bool> {};

// Each edit lands away from the last one, so the gap moves up, down, to the end and back;
// the text must match the model after every step and come back whole by undo.
TEST_P(LineGap, EditsOnBothSidesOfTheGapMatchAModelAndUndoRestoresIt) {
  const bool wrap = GetParam();
  CLumEditDoc doc;
  std::vector<std::string> model = Numbered(300);
  edittest::Fill(doc, Joined(model));
  if (wrap) {
    doctest_util::Wrap(doc, 10, {2, 2, 2});  // "line 10" cut into three display lines
    doc.RenumberLines(0, 0);
  }
  const std::vector<std::string> original = model;
  const Edit edits[] = {
      {"Enter in the middle", 150, 2, "\r\n", 0, 0},
      {"Enter again right there", 151, 0, "\r\n", 0, 0},
      {"lines pasted near the top", 3, 4, "a\r\nb\r\nc", 0, 0},
      {"typing at the very end", 303, 8, "x\r\n", 0, 0},
      {"a range across the old gap", 140, 1, "", 160, 3},
      {"Enter on the first line", 0, 0, "\r\n", 0, 0},
      {"a join just below the gap", 2, 0, "", 3, 0},
  };
  int done = 0;
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    // Display positions of the model's lines: the wrapped line sits as one logical line.
    TextPos from{e.offset, e.line};
    doc.LogicalToDisplay(from);
    if (!e.text.empty()) {
      edittest::Type(doc, from, e.text);
      std::string& at = model[std::size_t(e.line)];
      std::string tail = at.substr(std::size_t(e.offset));
      at.resize(std::size_t(e.offset));
      std::vector<std::string> parts{""};
      for (std::size_t i = 0; i < e.text.size(); ++i) {
        if (e.text.compare(i, 2, "\r\n") == 0) parts.emplace_back(), ++i;
        else parts.back() += e.text[i];
      }
      at += parts[0];
      model.insert(model.begin() + e.line + 1, parts.begin() + 1, parts.end());
      model[std::size_t(e.line) + parts.size() - 1] += tail;
    } else {
      TextPos to{e.toOffset, e.toLine};
      doc.LogicalToDisplay(to);
      edittest::Erase(doc, from, to);
      model[std::size_t(e.line)] = model[std::size_t(e.line)].substr(0, std::size_t(e.offset)) +
                                   model[std::size_t(e.toLine)].substr(std::size_t(e.toOffset));
      model.erase(model.begin() + e.line + 1, model.begin() + e.toLine + 1);
    }
    ++done;
    std::vector<std::string> logical;
    doc.ForEachLogicalLine([&](const EditLine& h, bool) {
      logical.emplace_back(h.pText ? h.pText : "", std::size_t(h.nSpan));
    });
    ASSERT_EQ(logical, model);
    ASSERT_EQ(doc.LogicalLineText(e.line), model[std::size_t(e.line)]);
    if (wrap) ExpectNumbering(doc);
  }
  TextPos out;
  for (int i = 0; i < done; ++i) ASSERT_TRUE(doc.UndoStep(out)) << "undo " << i;
  std::vector<std::string> logical;
  doc.ForEachLogicalLine([&](const EditLine& h, bool) {
    logical.emplace_back(h.pText ? h.pText : "", std::size_t(h.nSpan));
  });
  EXPECT_EQ(logical, original);
  if (wrap) ExpectNumbering(doc);
}

INSTANTIATE_TEST_SUITE_P(Wrap, LineGap, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& p) {
                           return p.param ? std::string("WrapOn") : std::string("WrapOff");
                         });

// What makes a line break cheap in a huge file: once the gap sits at the caret, further
// breaks there take records from it and leave every record below where it was.
TEST(LineGapMoves, BreaksAtOnePlaceMoveNoRecordBelowAndGrowthKeepsTheText) {
  CLumEditDoc doc;
  edittest::Fill(doc, Joined(Numbered(5000)));
  TextPos caret{2, 2500};
  edittest::Type(doc, caret, "\r\n");
  EXPECT_EQ(LineStoreProbe::GapStart(doc), caret.nLine);
  const EditLine* below = &doc.Line(4000);
  const int spare = doc.LineSpare();
  for (int i = 0; i < 100; ++i) edittest::Type(doc, caret, "\r\n");
  EXPECT_EQ(&doc.Line(4100), below);
  EXPECT_EQ(doc.LineSpare(), spare - 100);
  EXPECT_EQ(LineStoreProbe::GapStart(doc), caret.nLine);

  // Breaks past the gap's room make the array grow; nothing is lost on the way.
  for (int i = 0; i < spare; ++i) edittest::Type(doc, caret, "\r\n");
  EXPECT_EQ(doc.LineCount(), 5000 + 101 + spare);
  EXPECT_EQ(edittest::Line(doc, 2500), "li");
  EXPECT_EQ(edittest::Line(doc, caret.nLine), "ne 2500");
  EXPECT_EQ(edittest::Line(doc, doc.LineCount() - 1), "line 4999");
  EXPECT_EQ(edittest::Line(doc, 2499), "line 2499");
}

// A loaded file has its gap at the end; an edit at the top and one at the bottom both land.
TEST(LineGapMoves, LoadThenEditAtBothEnds) {
  char path[] = "/tmp/linegapXXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string text = Joined(Numbered(3000)) + "\r\n";
  ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
  close(fd);
  CLumEditDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  std::remove(path);
  ASSERT_EQ(doc.LineCount(), 3001);
  EXPECT_EQ(LineStoreProbe::GapStart(doc), doc.LineCount());

  TextPos top{0, 0};
  edittest::Type(doc, top, "&HEAD\r\n");
  TextPos end = edittest::End(doc);
  edittest::Type(doc, end, "&TAIL /\r\n");
  std::vector<std::string> want = Numbered(3000);
  want.insert(want.begin(), "&HEAD");
  want.emplace_back("&TAIL /");
  want.emplace_back("");
  EXPECT_EQ(Lines(doc), want);
  std::string saved = edittest::Text(doc);
  EXPECT_EQ(saved, Joined(want));
}

}  // namespace
