// The Qt host turns the toolkit's events into the view's event calls and serves the
// clipboard and timers; it knows the view only through IViewEvents.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QThread>

#include "platform/qt/QtViewHost.h"

namespace {

using qtplatform::QtViewHost;

class RecordingEvents : public IViewEvents {
 public:
  void AttachHost(IViewHost* h) override { host = h; }
  IViewHost* Host() const override { return host; }
  void OnKeyDown(UINT vk, UINT, UINT) override { log.push_back("down " + std::to_string(vk)); }
  void OnChar(UINT ch, UINT, UINT) override { log.push_back("char " + std::to_string(ch)); }
  void OnImeCommit(const char* text, int len) override {
    log.push_back("ime " + std::string(text, std::size_t(len)));
  }
  void OnVScroll(int code, int pos) override {
    log.push_back("vscroll " + std::to_string(code) + " " + std::to_string(pos));
  }
  void OnTimer(UINT id) override { log.push_back("timer " + std::to_string(id)); }
  IViewHost* host = nullptr;
  std::vector<std::string> log;
};

class HostEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    host = std::make_unique<QtViewHost>(&events);
    host->resize(300, 200);
    host->show();
    QApplication::processEvents();
    events.log.clear();
  }
  RecordingEvents events;
  std::unique_ptr<QtViewHost> host;
};

TEST_F(HostEvents, KeysArriveAsVirtualKeysAndCodePageCharacters) {
  QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QApplication::sendEvent(host.get(), &a);
  QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  QApplication::sendEvent(host.get(), &left);
  // Text beyond ASCII comes whole, as code-page bytes, never split into characters.
  QKeyEvent han(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("中"));
  QApplication::sendEvent(host.get(), &han);
  EXPECT_EQ((std::vector<std::string>{"down 65", "char 97", "down 37", "ime \xD6\xD0"}),
            events.log);
}

// Ctrl+1, Ctrl+=, Alt+-, Alt+F and Ctrl+Tab are commands: the keys reach the view, their
// text never does. AltGr (a group switch) still types what it spells.
TEST_F(HostEvents, KeysWithCtrlOrAltTypeNothing) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* text;
  } keys[] = {{Qt::Key_1, Qt::ControlModifier, "1"},      {Qt::Key_Minus, Qt::ControlModifier, "-"},
              {Qt::Key_Equal, Qt::ControlModifier, "="},  {Qt::Key_Plus, Qt::ControlModifier, "+"},
              {Qt::Key_1, Qt::AltModifier, "1"},          {Qt::Key_Minus, Qt::AltModifier, "-"},
              {Qt::Key_F, Qt::AltModifier, "f"},          {Qt::Key_Tab, Qt::ControlModifier, "\t"},
              {Qt::Key_E, Qt::AltModifier | Qt::ShiftModifier, "E"}};
  for (const auto& k : keys) {
    QKeyEvent e(QEvent::KeyPress, k.key, k.mods, QString::fromLatin1(k.text));
    QApplication::sendEvent(host.get(), &e);
  }
  for (const std::string& line : events.log) EXPECT_EQ(0u, line.rfind("down ", 0)) << line;
  events.log.clear();
  QKeyEvent altGr(QEvent::KeyPress, Qt::Key_At, Qt::GroupSwitchModifier, QStringLiteral("@"));
  QApplication::sendEvent(host.get(), &altGr);
  EXPECT_EQ((std::vector<std::string>{"char 64"}), events.log);
}

TEST_F(HostEvents, ScrollBarActionsReachTheViewAsScrollCodes) {
  SCROLLINFO si;
  si.nMax = 99;
  si.nPage = 10;
  host->SetScrollInfo(SB_VERT, si, true);
  host->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  host->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ((std::vector<std::string>{"vscroll 1 1", "vscroll 2 0"}), events.log);
  // The view did not move the bar, so it stays where the view put it.
  EXPECT_EQ(0, host->verticalScrollBar()->value());
}

TEST_F(HostEvents, TimersFireUntilKilled) {
  host->SetTimer(7, 1);
  for (int i = 0; i < 50 && events.log.empty(); ++i) {
    QThread::msleep(2);
    QApplication::processEvents();
  }
  ASSERT_FALSE(events.log.empty());
  EXPECT_EQ("timer 7", events.log[0]);
  host->KillTimer(7);
  events.log.clear();
  QThread::msleep(5);
  QApplication::processEvents();
  EXPECT_TRUE(events.log.empty());
}

TEST_F(HostEvents, ClipboardKeepsCrLfForUsAndLfForOthersAndKnowsOurColumnBlock) {
  const std::string text = "a\xD6\xD0\r\nb";
  HGLOBAL handle = host->SetClipboardText(text.data(), int(text.size()), true);
  ASSERT_NE(nullptr, handle);
  EXPECT_EQ(QString::fromUtf8("a中\nb"), QGuiApplication::clipboard()->text());
  std::string back;
  HGLOBAL seen = nullptr;
  ASSERT_TRUE(host->GetClipboardText(back, &seen));
  EXPECT_EQ(text, back);
  EXPECT_EQ(handle, seen);

  // A stream copy, and then text from another program: no column block, lines in CR LF.
  host->SetClipboardText("x", 1, false);
  ASSERT_TRUE(host->GetClipboardText(back, &seen));
  EXPECT_EQ(nullptr, seen);
  QGuiApplication::clipboard()->setText(QStringLiteral("p\nq\rr"));
  ASSERT_TRUE(host->GetClipboardText(back, &seen));
  EXPECT_EQ("p\r\nq\r\nr", back);
  EXPECT_EQ(nullptr, seen);
}

}  // namespace
