#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                  : qgetenv("QT_QPA_PLATFORM"));
  // The user's own recovery journals, settings and cache stay out of the tests: a journal
  // left by an editor running on this desktop would otherwise put a restore question in
  // front of the window under test and take its keyboard focus.
  QTemporaryDir home(QDir::tempPath() + "/scorchpad-qt-test-XXXXXX");
  if (home.isValid()) {
    for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
      QDir(home.path()).mkpath(name);
      qputenv(name, QFile::encodeName(home.filePath(name)));
    }
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
