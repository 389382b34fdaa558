// Chinese typed through an input method: the text being composed shows at the caret,
// underlined, before it becomes part of the document; committing types it. With
// SCORCHPAD_SCREENS_DIR set, the picture is written there as composing.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QInputMethodEvent>
#include <QTemporaryDir>
#include <QTest>
#include <string>

#include "app/CinderApp.h"
#include "app/MainFrame.h"
#include "base/EditGlobals.h"
#include "platform/qt/QtViewHost.h"
#include "scenario/CinderDoc.h"
#include "scenario/CinderView.h"

namespace {

TEST(Composing, PreeditShowsUnderlinedAtTheCaretThenCommits) {
  QTemporaryDir settings;
  CCinderApp app;
  app.SetSettingsFile(settings.filePath("settings.ini"));
  ASSERT_TRUE(app.InitInstance({std::string(SCORCHPAD_SOURCE_DIR) + "/examples/room_fire.fds"}));
  app.Frame()->resize(1000, 700);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  CCinderView* view = app.View();
  auto* host = app.ViewHost();
  QTest::keyClick(host, Qt::Key_End);
  const EditLine& first = app.Document()->Line(0);
  const std::string before(first.pText, std::size_t(first.nLength));

  QInputMethodEvent compose(QString::fromUtf8("中文"),
                            {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, 2, 1)});
  QApplication::sendEvent(host, &compose);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_EQ("\xD6\xD0\xCE\xC4", view->Preedit());
  EXPECT_EQ(before, std::string(first.pText, std::size_t(first.nLength)));

  const QImage img = host->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const EditGlobals& g = theEditGlobals;
  const int x = view->ClientXFromDoc(view->m_nCaretX);
  const int top = view->ClientYFromDoc(view->LineToY(view->m_caret.nLine));
  const int width = 2 * g.nWideCharWidth;
  int ink = 0;
  for (int y = top; y < top + g.nLineHeight; ++y)
    for (int xx = x; xx < x + width && xx < img.width(); ++xx)
      if (qGray(img.pixel(xx, y)) < 96) ++ink;
  EXPECT_GT(ink, 40) << "the composing characters at the caret";
  const int base = top + g.nLineGap / 2 + g.nCharHeight;
  int underline = 0;
  for (int xx = x; xx < x + width && xx < img.width(); ++xx)
    if (qGray(img.pixel(xx, base)) < 96) ++underline;
  EXPECT_GE(underline, 2 * g.nAveCharWidth - 2) << "the underline under both characters";
  const QByteArray out = qgetenv("SCORCHPAD_SCREENS_DIR");
  if (!out.isEmpty()) {
    QDir().mkpath(QString::fromLocal8Bit(out));
    EXPECT_TRUE(img.save(QDir(QString::fromLocal8Bit(out)).filePath("composing.png")));
  }

  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("中文"));
  QApplication::sendEvent(host, &commit);
  EXPECT_EQ("", view->Preedit());
  EXPECT_EQ(before + "\xD6\xD0\xCE\xC4", std::string(first.pText, std::size_t(first.nLength)));
}

}  // namespace
