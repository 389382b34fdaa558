// Printing through the view's print hooks on a recording printer: page count and range,
// the number column, and the colours that reach paper.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ViewFixture.h"

namespace {

// A printer that renders anything very light as white paper.
class PaleInkPrinter : public RecordingDC {
 public:
  COLORREF GetNearestColor(COLORREF c) override {
    const bool pale = (c & 0xFF) >= 0xF0 && ((c >> 8) & 0xFF) >= 0xF0 && ((c >> 16) & 0xFF) >= 0xF0;
    return pale ? 0xFFFFFF : c;
  }
};

class Print : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    scheme.syntaxColoring = 0;
    scheme.colorTable[CLR_LINENUMBER].color = 0x000011;
    scheme.colorTable[CLR_TEXT].color = 0x000022;
    view.SetTypeInfo(&scheme);
    printer.width = 2000;
    printer.height = 60 * 26;  // 60 lines of 16 + 10 at the screen's resolution
  }
  void TearDown() override {
    view.ReleasePrintContext();
    ViewFixture::TearDown();
  }
  static std::vector<std::string> Numbered(int n, const char* text = "x") {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) lines.push_back(text);
    return lines;
  }
  // The framework's loop: begin, then prepare and print each page until told to stop.
  // Returns the pages printed.
  std::vector<int> RunLoop(CPrintInfo& info) {
    std::vector<int> pages;
    view.OnBeginPrinting(&printer, &info);
    for (info.m_nCurPage = info.GetFromPage(); info.m_bContinuePrinting; ++info.m_nCurPage) {
      view.OnPrepareDC(&printer, &info);
      if (!info.m_bContinuePrinting) break;
      view.OnPrint(&printer, &info);
      pages.push_back(int(info.m_nCurPage));
    }
    view.OnEndPrinting(&printer, &info);
    return pages;
  }
  PrintJobContext* Job() { return dynamic_cast<PrintJobContext*>(view.m_pPrintContext); }
  std::vector<const RecordingDC::Op*> Texts() {
    std::vector<const RecordingDC::Op*> out;
    for (const auto& op : printer.ops)
      if (op.kind == "text") out.push_back(&op);
    return out;
  }

  CMyEditTypeInfo scheme;
  PaleInkPrinter printer;
};

TEST_F(Print, PageCountAndRange) {
  Load(Numbered(100));
  struct Case {
    UINT from, to;
    std::vector<int> pages;
  } cases[] = {{1, 0xFFFF, {1, 2}}, {2, 5, {2}}, {3, 1, {1, 2}}, {1, 1, {1}}};
  for (const Case& c : cases) {
    CPrintInfo info;
    info.m_nFromPage = c.from;
    info.m_nToPage = c.to;
    view.OnBeginPrinting(&printer, &info);
    ASSERT_NE(Job(), nullptr);
    EXPECT_EQ(60, Job()->m_nLinesPerPage);
    EXPECT_EQ(2, Job()->m_nPageCount);
    view.OnEndPrinting(&printer, &info);
    EXPECT_EQ(nullptr, view.m_pPrintContext);
    CPrintInfo run;
    run.m_nFromPage = c.from;
    run.m_nToPage = c.to;
    EXPECT_EQ(c.pages, RunLoop(run)) << c.from << ".." << c.to;
  }
}

TEST_F(Print, SecondPageStartsAtLine61WithItsNumber) {
  Load(Numbered(100));
  CPrintInfo info;
  info.m_nFromPage = info.m_nToPage = 2;
  RunLoop(info);
  const auto texts = Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ("61", texts[0]->text);
  EXPECT_EQ(0, texts[0]->rc.top);
  // 40 lines: a number and its text each.
  EXPECT_EQ(80u, texts.size());
  EXPECT_EQ("100", texts[78]->text);
  EXPECT_EQ(39 * 26, texts[78]->rc.top);
}

TEST_F(Print, NumberColumnWidthFollowsTheDigitsAndScales) {
  struct Case {
    int lines, dpi, numbersWidth, lineHeight;
  // The recording printer's digits are 8 wide at any size; its font follows the scale.
  } cases[] = {{1000, 96, 4 * 8, 26}, {9, 96, 8, 26}, {1000, 192, 4 * 8, 52}};
  Load(Numbered(9));
  for (const Case& c : cases) {
    DocProbe::SetLogicalLineCount(doc, c.lines);
    printer.dpi = c.dpi;
    CPrintInfo info;
    view.OnBeginPrinting(&printer, &info);
    ASSERT_NE(Job(), nullptr);
    const int scale = c.dpi / 96;
    EXPECT_EQ(c.numbersWidth, Job()->m_rcNumbers.Width()) << c.lines;
    EXPECT_EQ(c.lineHeight, Job()->m_nLineHeight) << c.lines;
    EXPECT_EQ(view.m_nGutterWidth * scale, Job()->m_rcText.left - Job()->m_rcNumbers.right);
    view.ReleasePrintContext();
  }
  // Without numbers the text starts at the page's edge.
  doc.SetShowLineNumbers(0);
  CPrintInfo info;
  view.OnBeginPrinting(&printer, &info);
  EXPECT_EQ(0, Job()->m_rcText.left);
}

TEST_F(Print, NoColourVanishesOnWhitePaper) {
  ColorEntry keyword{0, 0xF8FFFF, "keyword"}, cmd{0, 0x0000C0, "cmd"};
  scheme.AddKeyword(scheme.AddKeywordClass(keyword), "&HEAD");
  scheme.AddKeyword(scheme.AddKeywordClass(cmd), "CHID");
  scheme.syntaxColoring = 1;
  scheme.colorTable[CLR_NUMBER].color = 0x00AA00;
  view.SetTypeInfo(&scheme);
  Load({"&HEAD CHID 10", "x"});
  CPrintInfo info;
  RunLoop(info);
  std::vector<std::string> seen;
  for (const auto* op : Texts()) {
    char colour[16];
    std::snprintf(colour, sizeof colour, "%06X", unsigned(op->fg));
    seen.push_back(op->text + " " + colour);
  }
  // The pale keyword in the text colour; 10 is plain text on paper; numbers in entry 0.
  for (const char* want : {"1 000011", "&HEAD 000022", "CHID 0000C0", "10 000022", "2 000011"})
    EXPECT_NE(std::find(seen.begin(), seen.end(), want), seen.end()) << want;
  // A text colour that is itself white falls back to black.
  scheme.colorTable[CLR_TEXT].color = 0xFFFFFF;
  view.OnBeginPrinting(&printer, &info);
  EXPECT_EQ(0u, Job()->m_colors[CLR_TEXT].color);
  EXPECT_EQ(0u, Job()->m_colors[30].color);  // a free entry gets the ink
}

TEST_F(Print, WrappedDocumentPrintsContinuationsWithoutNumbers) {
  Load({std::string(300, 'a'), "b"});
  DocProbe::SetWrap(doc, WRAP_COLUMNS, 100);
  CPrintInfo info;
  view.OnBeginPrinting(&printer, &info);
  ASSERT_NE(Job(), nullptr);
  EXPECT_EQ(4, Job()->m_nPrintLines);
  RunLoop(info);
  std::vector<std::string> numbers;
  for (const auto* op : Texts())
    if (op->text.size() < 4) numbers.push_back(op->text);
  EXPECT_EQ((std::vector<std::string>{"1", "2", "b"}), numbers);
}

// Paper does not scroll: in every wrap mode a line wider than the page goes on over the
// next printed rows, with no number there, and every byte reaches the page inside it.
TEST_F(Print, LongLinesContinueOnUnnumberedRowsInEveryMode) {
  std::string longLine;
  for (int i = 0; i < 40; ++i) longLine += "w" + std::to_string(i) + "_yield ";
  longLine += "END";
  struct Case {
    int mode, columns;
  } cases[] = {{WRAP_NONE, 0}, {WRAP_WINDOW, 0}, {WRAP_COLUMNS, 100}, {WRAP_COLUMNS, 30}};
  printer.width = 400;
  Load({longLine, "b"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 1000 + c.columns);
    DocProbe::SetWrap(doc, c.mode, c.columns);
    printer.ops.clear();
    CPrintInfo info;
    RunLoop(info);
    std::string text;
    std::vector<std::string> numbers;
    for (const auto* op : Texts()) {
      if (op->fg == 0x000011) {
        numbers.push_back(op->text);
        continue;
      }
      EXPECT_LE(op->rc.right, printer.width) << op->text;
      text += op->text;
    }
    EXPECT_EQ(longLine + "b", text);
    EXPECT_EQ((std::vector<std::string>{"1", "2"}), numbers);
  }
}

TEST_F(Print, SetupHookCanCancel) {
  struct Refusing : CLumEditView {
    BOOL OnSetupPrintContext(RenderContext*) override { return 0; }
  };
  Refusing v;
  doc.AddView(&v);
  v.SetTypeInfo(&scheme);
  Load({"a"});
  CPrintInfo info;
  v.OnBeginPrinting(&printer, &info);
  EXPECT_EQ(nullptr, v.m_pPrintContext);
  EXPECT_FALSE(info.m_bContinuePrinting);
  doc.RemoveView(&v);
}

}  // namespace
