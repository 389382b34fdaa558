// Printing through the real toolkit into PDF files, read back as a reader of the file finds
// them (poppler-utils, which the set-up script installs): the pages, the line numbers on
// each, and the first page's pixels. With SCORCHPAD_SCREENS_DIR set, the first printed page
// of room_fire.fds is also written there (scripts/screens.sh keeps docs/screens up to date).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "app/CinderApp.h"
#include "app/PrintLoop.h"
#include "base/TypeInfo.h"
#include "engine/EditDoc.h"
#include "platform/qt/QtDeviceContext.h"
#include "scenario/CinderDoc.h"
#include "scenario/CinderView.h"
#include "scenario/ScenarioScheme.h"
#include "view/CommandIds.h"

namespace {

QString Tool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

int PdfPages(const QString& pdf) {
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
          .match(Tool(QStringLiteral("pdfinfo"), {pdf}));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The line numbers leading the printed lines, page by page.
std::vector<std::vector<int>> PdfLineNumbers(const QString& pdf) {
  std::vector<std::vector<int>> pages;
  const QString text = Tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"});
  QStringList sheets = text.split('\f');
  if (!sheets.isEmpty() && sheets.last().trimmed().isEmpty()) sheets.removeLast();
  static const QRegularExpression number(QStringLiteral("^\\s*(\\d+)(\\s|$)"));
  for (const QString& sheet : sheets) {
    pages.emplace_back();
    for (const QString& line : sheet.split('\n')) {
      const QRegularExpressionMatch m = number.match(line);
      if (m.hasMatch()) pages.back().push_back(m.captured(1).toInt());
    }
  }
  return pages;
}

QColor Entry(int index) { return qtplatform::ToQColor(theScenarioScheme.colorTable[index].color); }

class PrintPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"pdfinfo", "pdftotext", "pdftoppm"})
      ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty())
          << tool << " is missing: scripts/setup.sh installs poppler-utils";
    app.SetSettingsFile(dir.filePath("settings.ini"));
  }
  std::string Example(const char* name) const {
    return std::string(SCORCHPAD_SOURCE_DIR) + "/examples/" + name;
  }
  // `lines` numbered records, each a line of its own.
  std::string LongScenario(int lines) {
    QByteArray text;
    for (int i = 1; i <= lines; ++i)
      text += "&OBST XB=0,1,0,1,0," + QByteArray::number(i) + ", SURF_ID='INERT' / block\n";
    const QString path = dir.filePath("long.fds");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path.toStdString();
  }
  PrintOutcome Print(const QString& pdf, int from = 0, int to = 0) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    if (from > 0) {
      printer.setPrintRange(QPrinter::PageRange);
      printer.setFromTo(from, to);
    }
    return PrintView(*app.View(), printer, true, nullptr);
  }
  QTemporaryDir dir;
  CCinderApp app;
};

// Every line once, in order, page after page, every page but the last one full: first a
// long file of short lines, whose first page tells how many lines a page holds, then the
// examples (the GBK and UTF-8 ones too), whose page counts follow from that; their lines
// wider than the page take rows of their own without a number, so a page of theirs
// numbers fewer lines.
TEST_F(PrintPdf, EveryLineLandsOnceAndPagesFollowTheLineCount) {
  ASSERT_TRUE(app.InitInstance({LongScenario(200)}));
  int perPage = 0, run = 0;
  for (std::string file : {std::string(), Example("room_fire.fds"), Example("office_gbk.fds"),
                           Example("corridor_utf8.fds")}) {
    SCOPED_TRACE(file);
    if (!file.empty()) {
      ASSERT_TRUE(app.OpenDocumentFile(file));
    }
    const QString pdf = dir.filePath(QString("print%1.pdf").arg(++run));
    const PrintOutcome r = Print(pdf);
    ASSERT_TRUE(r.Printed()) << r.error.toStdString();
    const auto pages = PdfLineNumbers(pdf);
    ASSERT_FALSE(pages.empty());
    if (perPage == 0) {
      perPage = int(pages[0].size());
      ASSERT_GT(perPage, 20) << "an A4 page holds far more lines";
      ASSERT_GT(r.pages, 2);
    }
    const int lines = app.Document()->LogicalLineCount();
    const bool shortLines = file.empty();
    if (shortLines) {
      EXPECT_EQ((lines + perPage - 1) / perPage, r.pages);
    } else {
      EXPECT_GE(r.pages, (lines + perPage - 1) / perPage);
    }
    EXPECT_EQ(int(pages.size()), r.pages);
    EXPECT_EQ(r.pages, PdfPages(pdf));
    int expected = 1;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      if (p + 1 < pages.size()) {
        if (shortLines) {
          EXPECT_EQ(perPage, int(pages[p].size())) << "page " << p + 1;
        } else {
          EXPECT_LE(int(pages[p].size()), perPage) << "page " << p + 1;
          EXPECT_GT(int(pages[p].size()), perPage / 2) << "page " << p + 1;
        }
      }
      for (int n : pages[p]) EXPECT_EQ(expected++, n) << "page " << p + 1;
    }
    EXPECT_EQ(lines + 1, expected);
  }
}

// The range asked for is the range printed; one that runs past the end stops at the end.
TEST_F(PrintPdf, PageRangePrintsThosePagesOnly) {
  ASSERT_TRUE(app.InitInstance({LongScenario(200)}));
  const QString all = dir.filePath("all.pdf");
  ASSERT_TRUE(Print(all).Printed());
  const auto whole = PdfLineNumbers(all);
  ASSERT_GE(whole.size(), 3u);
  struct Case {
    int from, to;
    std::size_t firstPage, pageCount;
  };
  for (const Case& c : {Case{2, 2, 1, 1}, Case{2, 99, 1, whole.size() - 1}}) {
    const QString pdf = dir.filePath(QString("range%1-%2.pdf").arg(c.from).arg(c.to));
    const PrintOutcome r = Print(pdf, c.from, c.to);
    ASSERT_TRUE(r.Printed()) << r.error.toStdString();
    EXPECT_EQ(int(c.pageCount), r.pages);
    EXPECT_EQ(int(c.pageCount), PdfPages(pdf));
    const auto got = PdfLineNumbers(pdf);
    ASSERT_EQ(c.pageCount, got.size());
    EXPECT_EQ(whole[c.firstPage], got[0]) << c.from << ".." << c.to;
  }
}

// The first page as paper shows it: numbers in their colour in a column of their own at the
// left, group names in the keyword colour right of it, no screen backgrounds.
TEST_F(PrintPdf, FirstPageShowsNumbersAndKeywordColour) {
  ASSERT_TRUE(app.InitInstance({Example("room_fire.fds")}));
  const QString pdf = dir.filePath("room_fire.pdf");
  ASSERT_TRUE(Print(pdf).Printed());
  const QString stem = dir.filePath("page");
  // Without anti-aliasing every inked pixel has exactly the colour it was drawn in.
  Tool(QStringLiteral("pdftoppm"), {"-png", "-r", "72", "-aa", "no", "-aaVector", "no",
                                    "-singlefile", "-f", "1", "-l", "1", pdf, stem});
  QImage img(stem + ".png");
  ASSERT_FALSE(img.isNull());
  img = img.convertToFormat(QImage::Format_RGB32);

  const QColor number = Entry(CLR_LINENUMBER), group(156, 0, 64), caretLine(255, 255, 180);
  const QColor paper(Qt::white);
  // The text column starts where the first group name does.
  int textLeft = img.width(), groupPixels = 0, caretPixels = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c == group) {
        textLeft = std::min(textLeft, x);
        ++groupPixels;
      }
      if (c == caretLine) ++caretPixels;
    }
  EXPECT_GT(groupPixels, 100) << "no group names in the keyword colour";
  EXPECT_EQ(0, caretPixels) << "the caret line's background came onto paper";
  ASSERT_LT(textLeft, img.width() / 4);
  // Left of it only the numbers, in their colour, from the printable area's left edge on.
  int numberPixels = 0, otherPixels = 0, numberLeft = img.width();
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < textLeft; ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c == number) {
        ++numberPixels;
        numberLeft = std::min(numberLeft, x);
      } else if (c != paper) {
        ++otherPixels;
      }
    }
  EXPECT_GT(numberPixels, 200) << "no line numbers";
  EXPECT_EQ(0, otherPixels);
  EXPECT_LT(numberLeft, img.width() / 10);

  // The picture for readers is smoothed as a PDF viewer shows it.
  const QByteArray out = qgetenv("SCORCHPAD_SCREENS_DIR");
  if (!out.isEmpty()) {
    QDir().mkpath(QString::fromLocal8Bit(out));
    const QString picture = QDir(QString::fromLocal8Bit(out)).filePath("print-room_fire");
    Tool(QStringLiteral("pdftoppm"),
         {"-png", "-r", "72", "-singlefile", "-f", "1", "-l", "1", pdf, picture});
    EXPECT_TRUE(QFileInfo::exists(picture + ".png"));
  }
}

// Paper does not scroll: a line longer than the page goes on in rows without a number,
// whether or not the view wraps, and every line still has its number once.
TEST_F(PrintPdf, LongLineContinuesWhetherOrNotTheViewWraps) {
  QByteArray title;
  for (int i = 1; i <= 120; ++i) title += " w" + QByteArray::number(i);
  const QString path = dir.filePath("wide.fds");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("&HEAD CHID='wide', TITLE='" + title + "' /\n&TAIL /\n");
  f.close();
  ASSERT_TRUE(app.InitInstance({path.toStdString()}));
  for (bool wrap : {false, true}) {
    SCOPED_TRACE(wrap ? "wrapped" : "unwrapped");
    app.SetWordWrap(wrap);
    const QString pdf = dir.filePath(wrap ? "wrapped.pdf" : "cut.pdf");
    ASSERT_TRUE(Print(pdf).Printed());
    const QString text = Tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"});
    EXPECT_TRUE(text.contains(QRegularExpression("\\bw120\\b"))) << text.toStdString();
    const auto pages = PdfLineNumbers(pdf);
    ASSERT_EQ(1u, pages.size());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), pages[0]);
    const int rows = int(QString(text).remove('\f').split('\n', Qt::SkipEmptyParts).size());
    EXPECT_GT(rows, 4) << "continuation rows";
  }
}

// "/p" prints what the print command prints, although it never shows the window.
TEST_F(PrintPdf, CommandLinePagesMatchThePrintCommand) {
  const QString copy = dir.filePath("room.fds");
  ASSERT_TRUE(QFile::copy(QString::fromStdString(Example("room_fire.fds")), copy));
  {
    CCinderApp direct;
    direct.SetSettingsFile(dir.filePath("direct.ini"));
    if (!QPrinterInfo::availablePrinters().isEmpty()) {
      GTEST_SKIP() << "it would print on paper";
    }
    EXPECT_FALSE(direct.InitInstance({"/p", copy.toStdString()}));
    ASSERT_FALSE(direct.StartFailed());
  }
  ASSERT_TRUE(app.InitInstance({copy.toStdString()}));
  const QString pdf = dir.filePath("menu.pdf");
  ASSERT_TRUE(Print(pdf).Printed());
  const auto fromMenu = PdfLineNumbers(pdf);
  EXPECT_GE(fromMenu.size(), 2u);
  EXPECT_EQ(fromMenu, PdfLineNumbers(copy + ".pdf"));
}

// A PDF in a place that cannot be written is an error, and nothing is left behind.
TEST_F(PrintPdf, UnwritableOutputIsAnError) {
  ASSERT_TRUE(app.InitInstance({Example("room_fire.fds")}));
  const QString blocked = dir.filePath("taken.pdf");
  ASSERT_TRUE(QDir().mkpath(blocked));  // a folder where the file should go
  const PrintOutcome r = Print(blocked);
  EXPECT_EQ(0, r.pages);
  EXPECT_FALSE(r.error.isEmpty());
  EXPECT_TRUE(r.error.contains("taken.pdf")) << r.error.toStdString();
  EXPECT_TRUE(QFileInfo(blocked).isDir());
}

}  // namespace

namespace {

// Runs `act` on the next modal dialog once it is up.
void OnNextDialog(std::function<void(QDialog*)> act) {
  QTimer::singleShot(0, [act = std::move(act)] {
    auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dlg) act(dlg);
  });
}

// The print command asks first; what the dialog chose is printed, a cancel prints nothing.
TEST_F(PrintPdf, PrintCommandGoesThroughThePrintDialog) {
  ASSERT_TRUE(app.InitInstance({Example("corridor_utf8.fds")}));
  QPrinter& printer = app.Printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  // Printing to a file offers the document's name with ".pdf" beside it.
  QString offered;
  OnNextDialog([&](QDialog* dlg) {
    offered = printer.outputFileName();
    dlg->reject();
  });
  app.OnCommand(ID_FILE_PRINT);
  EXPECT_EQ(QString::fromStdString(Example("corridor_utf8.fds") + ".pdf"), offered);
  for (bool accept : {false, true}) {
    const QString pdf = dir.filePath(accept ? "accepted.pdf" : "cancelled.pdf");
    printer.setOutputFileName(pdf);
    bool sawPrintDialog = false;
    OnNextDialog([&](QDialog* dlg) {
      sawPrintDialog = qobject_cast<QPrintDialog*>(dlg) != nullptr;
      accept ? dlg->accept() : dlg->reject();
    });
    app.OnCommand(ID_FILE_PRINT);
    EXPECT_TRUE(sawPrintDialog);
    EXPECT_EQ(accept, QFileInfo::exists(pdf)) << pdf.toStdString();
  }
  EXPECT_EQ(1, PdfPages(dir.filePath("accepted.pdf")));
}

}  // namespace
