// Each example file as the editor shows it, rendered by the real toolkit offscreen: the
// pixels that must hold (caret line, group colour, comment colour, the line-number margin).
// With SCORCHPAD_SCREENS_DIR set, the pictures are also written there (scripts/screens.sh
// keeps the reference pictures in docs/screens up to date that way).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <cstring>
#include <string>

#include "app/CinderApp.h"
#include "app/MainFrame.h"
#include "base/EditGlobals.h"
#include "platform/qt/QtDeviceContext.h"
#include "platform/qt/QtPopups.h"
#include "platform/qt/QtViewHost.h"
#include "scenario/CinderDoc.h"
#include "scenario/CinderView.h"
#include "scenario/ScenarioScheme.h"

namespace {

QColor Entry(int index) { return qtplatform::ToQColor(theScenarioScheme.colorTable[index].color); }

int FirstLineStarting(const CLumEditDoc& doc, const char* prefix) {
  const int n = int(std::strlen(prefix));
  for (int i = 0; i < doc.LineCount(); ++i) {
    const EditLine& l = doc.Line(i);
    if (l.nLength >= n && std::memcmp(l.pText, prefix, std::size_t(n)) == 0) return i;
  }
  return -1;
}

// Pixels of exactly `c` within the row of display line `line`, from x `left` on.
int CountInRow(const QImage& img, const CLumEditView& v, int line, QColor c, int left = 0) {
  const int h = theEditGlobals.nLineHeight;
  const int top = v.m_rcText.top + (line - v.m_nTopLine) * h;
  int n = 0;
  for (int y = top; y < top + h && y < img.height(); ++y)
    for (int x = left; x < img.width(); ++x)
      if (img.pixelColor(x, y) == c) ++n;
  return n;
}

// Lets the frame lay out and paint what the last step changed.
void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Opens examples/`name` in a frame of the given size (settings in `settings`) and lets it
// paint; the host of its view, or null when either fails.
qtplatform::QtViewHost* OpenExample(CCinderApp& app, const QTemporaryDir& settings,
                                    const std::string& name, int width, int height) {
  app.SetSettingsFile(settings.filePath("settings.ini"));
  const std::string file = std::string(SCORCHPAD_SOURCE_DIR) + "/examples/" + name;
  if (!app.InitInstance({file})) {
    ADD_FAILURE() << "cannot open " << file;
    return nullptr;
  }
  app.Frame()->resize(width, height);
  Settle();
  return dynamic_cast<qtplatform::QtViewHost*>(app.View()->Host());
}

class Screens : public ::testing::TestWithParam<const char*> {};

TEST_P(Screens, ExampleShowsInItsColours) {
  QTemporaryDir settings;
  CCinderApp app;
  auto* host = OpenExample(app, settings, GetParam(), 1000, 700);
  ASSERT_NE(host, nullptr);
  CCinderView* view = app.View();
  const QImage img = host->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(img.isNull());

  // Laid out for the display font from the first paint on.
  EXPECT_EQ(view->DisplayFont(), theEditGlobals.hMetricsFont);
  EXPECT_EQ(view->m_rcText.Height() / theEditGlobals.nLineHeight, view->m_nVisibleLines);

  const CLumEditDoc& doc = *app.Document();
  const int h = theEditGlobals.nLineHeight;
  const int row0 = view->m_rcText.top;
  // The caret stands on line 0: its row in the caret-line colour, to the right edge.
  EXPECT_EQ(QColor(255, 255, 180), img.pixelColor(view->m_rcText.right - 3, row0 + 2));
  EXPECT_EQ(Entry(CLR_BACKGROUND), img.pixelColor(view->m_rcText.right - 3, row0 + h + 2));
  // The line-number margin, with the number of the first line in it.
  EXPECT_EQ(Entry(CLR_NUMBERMARGIN), img.pixelColor(2, row0 + h + 2));
  int digits = 0;
  for (int y = row0; y < row0 + h; ++y)
    for (int x = 0; x < view->m_rcText.left; ++x)
      if (qGray(img.pixel(x, y)) < 96) ++digits;
  EXPECT_GT(digits, 10);

  const int head = FirstLineStarting(doc, "&HEAD");
  ASSERT_GE(head, 0);
  EXPECT_GT(CountInRow(img, *view, head, QColor(156, 0, 64)), 20) << "group colour on &HEAD";
  const int mesh = FirstLineStarting(doc, "&MESH");
  ASSERT_GE(mesh, 0);
  EXPECT_GT(CountInRow(img, *view, mesh, QColor(10, 160, 10)), 20) << "comment after the slash";
  // Single-quoted text shows as a string.
  EXPECT_GT(CountInRow(img, *view, head, QColor(85, 85, 85)), 20) << "quoted text on &HEAD";

  const QByteArray out = qgetenv("SCORCHPAD_SCREENS_DIR");
  if (!out.isEmpty()) {
    QDir().mkpath(QString::fromLocal8Bit(out));
    QString name = QString::fromUtf8(GetParam());
    name.replace(".fds", ".png");
    EXPECT_TRUE(img.save(QDir(QString::fromLocal8Bit(out)).filePath(name)));
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, Screens,
                         ::testing::Values("room_fire.fds", "office_gbk.fds", "corridor_utf8.fds"),
                         [](const auto& info) {
                           std::string n = info.param;
                           return n.substr(0, n.find('.'));
                         });

}  // namespace

namespace {

// Wrapped at the window's width: the &HEAD line goes on in a second row, which shows its
// text but no line number; the horizontal scroll bar is gone.
TEST(WordWrap, ContinuationRowShowsTextWithoutANumber) {
  QTemporaryDir settings;
  CCinderApp app;
  auto* host = OpenExample(app, settings, "office_gbk.fds", 570, 420);
  ASSERT_NE(host, nullptr);
  app.SetWordWrap(true);
  Settle();

  CCinderView* view = app.View();
  const CLumEditDoc& doc = *app.Document();
  ASSERT_EQ(WRAP_WINDOW, doc.GetWrapMode());
  const int head = FirstLineStarting(doc, "&HEAD");
  ASSERT_GE(head, 0);
  ASSERT_TRUE(doc.Line(head + 1).flags & ELF_CONTINUATION);
  const QImage img = host->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int h = theEditGlobals.nLineHeight;
  auto darkInMargin = [&](int line) {
    const int top = view->m_rcText.top + (line - view->m_nTopLine) * h;
    int n = 0;
    for (int y = top; y < top + h; ++y)
      for (int x = 0; x < view->m_rcText.left; ++x)
        if (qGray(img.pixel(x, y)) < 96) ++n;
    return n;
  };
  EXPECT_GT(darkInMargin(head), 10) << "the head row's number";
  EXPECT_EQ(0, darkInMargin(head + 1)) << "no number on the continuation";
  // The quoted title goes on in grey on the continuation row.
  EXPECT_GT(CountInRow(img, *view, head + 1, QColor(85, 85, 85)), 20);
  EXPECT_FALSE(host->horizontalScrollBar()->isVisible());
}

}  // namespace

namespace {

// An Alt-drag ending over an empty line: the block keeps the dragged width on every line,
// the empty one included, and the text beside it stays unselected.
TEST(ColumnDrag, BlockKeepsItsWidthOverAnEmptyLine) {
  QTemporaryDir settings;
  CCinderApp app;
  auto* host = OpenExample(app, settings, "office_gbk.fds", 570, 420);
  ASSERT_NE(host, nullptr);
  CCinderView* view = app.View();
  const CLumEditDoc& doc = *app.Document();
  const int head = FirstLineStarting(doc, "&HEAD");
  ASSERT_GE(head, 2);
  ASSERT_EQ(0, doc.Line(head - 1).nLength);
  QWidget* port = host->viewport();
  const int h = theEditGlobals.nLineHeight;
  auto rowY = [&](int line) { return view->m_rcText.top + (line - view->m_nTopLine) * h + h / 2; };
  const int left = view->m_rcText.left + 80, right = view->m_rcText.left + 240;
  QTest::mousePress(port, Qt::LeftButton, Qt::AltModifier, QPoint(left, rowY(head)));
  QTest::mouseMove(port, QPoint(right, rowY(head - 1)));
  QTest::mouseRelease(port, Qt::LeftButton, Qt::AltModifier, QPoint(right, rowY(head - 1)));
  Settle();
  if (view->m_nSelMode != SelMode::Column) GTEST_SKIP() << "this platform plugin reports no Alt key state";
  EXPECT_EQ(head - 1, view->m_nSelFirstLine);
  EXPECT_EQ(head, view->m_nSelLastLine);

  const QImage img = port->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb selected = img.pixel((left + right) / 2, rowY(head - 1));
  const QRgb plain = img.pixel(right + 60, rowY(head - 1));
  EXPECT_NE(selected, plain);
  EXPECT_EQ(selected, img.pixel(right - 4, rowY(head - 1))) << "the empty line's band is full width";
  EXPECT_EQ(plain, img.pixel(left - 20, rowY(head - 1)));
}

// One line of 20 MB: its first screen shows the line's start in its colours (only the
// visible part of the line is measured and drawn; bench_paint times it).
TEST(LongLine, FirstScreenShowsTheStart) {
  QTemporaryDir dir;
  const QString path = dir.filePath("long.fds");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("&HEAD CHID='long' ");
    const QByteArray block = QByteArray("T_END=1.0 ").repeated(1000);
    for (int i = 0; i < 2000; ++i) f.write(block);
  }
  CCinderApp app;
  app.SetSettingsFile(dir.filePath("settings.ini"));
  ASSERT_TRUE(app.InitInstance({QFile::encodeName(path).toStdString()}));
  app.Frame()->resize(1000, 700);
  Settle();
  ASSERT_EQ(1, app.Document()->LineCount());
  EXPECT_EQ(20000018, app.Document()->Line(0).nLength);
  CCinderView* view = app.View();
  auto* host = dynamic_cast<qtplatform::QtViewHost*>(view->Host());
  const QImage img = host->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_GT(CountInRow(img, *view, 0, QColor(156, 0, 64)), 20) << "&HEAD";
  EXPECT_GT(CountInRow(img, *view, 0, QColor(85, 85, 85)), 20) << "'long'";
  // A position far into the line measures right (in pieces: whole, its width overflows).
  TextPos start{18, 0}, far{18 + 1000000, 0};
  const int x0 = view->TextPosToX(&start);
  const int block = view->MeasureTabbedText("T_END=1.0 ", 10, 0);
  EXPECT_NEAR(double(x0) + 100000.0 * block, double(view->TextPosToX(&far)), 100000.0 * block / 100);
  // The text runs on to the right edge: parameter colour in the last quarter of the row.
  EXPECT_GT(CountInRow(img, *view, 0, QColor(0, 64, 255), view->m_rcText.right * 3 / 4), 20);
}

}  // namespace

namespace {

// The completion list open under a typed "&ME" and, after Enter and a space, the hint with
// the group's template: the list's selected row in the highlight colour, the hint on its
// pale yellow (scripts/screenshot-completion.sh takes the README's pictures of them).
TEST(CompletionScreen, ListAndHintShowBesideTheCaret) {
  QTemporaryDir settings;
  CCinderApp app;
  auto* host = OpenExample(app, settings, "room_fire.fds", 1000, 700);
  ASSERT_NE(host, nullptr);
  CCinderView* view = app.View();
  QWidget* port = host->viewport();
  const CLumEditDoc& doc = *app.Document();
  const int mesh = FirstLineStarting(doc, "&MESH");
  ASSERT_GE(mesh, 0);
  view->SelectRange(mesh + 1, 0, mesh + 1, 0);
  QTest::keyClick(host, Qt::Key_Return);
  QTest::keyClick(host, Qt::Key_Up);
  QTest::keyClicks(host, "&ME");
  Settle();

  auto* list = port->findChild<QTreeWidget*>();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->isVisible());
  QImage img = port->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The row as far as the list shows it (its columns run on under the scroll bar).
  const QRect shown(list->geometry().topLeft() + list->viewport()->pos(), list->viewport()->size());
  const QRect row = list->visualItemRect(list->currentItem())
                        .translated(shown.topLeft())
                        .intersected(shown);
  const QColor highlight = list->palette().color(QPalette::Inactive, QPalette::Highlight);
  int lit = 0;
  for (int x = row.left(); x < row.right(); ++x) {
    if (img.pixelColor(x, row.center().y()) == highlight) ++lit;
  }
  EXPECT_GT(lit, row.width() / 2) << "the selected row is highlighted";

  QTest::keyClick(host, Qt::Key_Return);
  QTest::keyClick(host, Qt::Key_Space);
  Settle();
  auto* hint = port->findChild<qtplatform::QtHintPopup*>();
  ASSERT_NE(hint, nullptr);
  ASSERT_TRUE(hint->isVisible());
  img = port->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect box = hint->geometry();
  // Red 255, green 255, blue 150 around the text; dark text inside.
  const QColor pale(255, 255, 150);
  EXPECT_EQ(pale, img.pixelColor(box.right() - 1, box.top() + 1));
  EXPECT_EQ(pale, img.pixelColor(box.right() - 1, box.bottom() - 1));
  int paleCount = 0, dark = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c == pale) {
        ++paleCount;
      } else if (qGray(c.rgb()) < 96) {
        ++dark;
      }
    }
  EXPECT_GT(paleCount, box.width() * box.height() / 2);
  EXPECT_GT(dark, 50) << "the template's text";
}

}  // namespace
