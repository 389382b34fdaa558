// A key press as a user feels it: the key event sent to the real editor window (offscreen)
// and events processed until the changed row is painted, in a 10 MB and a 100 MB document.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "app/CinderApp.h"
#include "app/MainFrame.h"
#include "platform/qt/QtViewHost.h"
#include "scenario/CinderDoc.h"
#include "scenario/CinderView.h"

namespace {

QString BenchFile(int megabytes) {
  const char* t = std::getenv("TMPDIR");
  QDir dir(QString::fromLocal8Bit(t && *t ? t : "/tmp") + "/scorchpad-bench");
  dir.mkpath(".");
  const QString path = dir.filePath(QString("keys_%1mb.fds").arg(megabytes));
  if (QFile::exists(path)) return path;
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return {};
  std::mt19937 rng(7);
  char line[200];
  const long long target = (long long)megabytes << 20;
  for (long long written = 0; written < target;) {
    unsigned r = rng();
    int n = std::snprintf(line, sizeof line,
                          "&OBST XB=%u.%u,%u.%u,%u.%u,%u.%u, SURF_ID='WALL%u' / obstacle %u\r\n",
                          r % 97, r % 10, (r >> 3) % 97, (r >> 5) % 10, (r >> 7) % 89,
                          (r >> 9) % 10, (r >> 11) % 89, (r >> 13) % 10, (r >> 19) % 8,
                          r % 100000);
    f.write(line, n);
    written += n;
  }
  return path;
}

void BM_KeyPressPainted(benchmark::State& state) {
  const QString path = BenchFile(int(state.range(0)));
  CCinderApp app;
  app.SetSettingsFile(QDir::temp().filePath("scorchpad-bench-settings.ini"));
  if (!app.InitInstance({QFile::encodeName(path).toStdString()})) {
    state.SkipWithError("could not open the file");
    return;
  }
  QWidget* view = app.ViewHost();
  QApplication::setActiveWindow(app.Frame());
  view->setFocus();
  if (!QTest::qWaitForWindowActive(app.Frame()))
    state.SkipWithError("the window did not become active");
  // Caret in the middle of the document, on screen.
  CCinderDoc* doc = app.Document();
  const int line = doc->m_nLines / 2;
  app.View()->MoveCaretTo(doc->m_pLines[line].nLength, line);
  QApplication::processEvents();
  std::vector<double> times;
  times.reserve(std::size_t(state.max_iterations));
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    QTest::keyClick(view, Qt::Key_X, Qt::NoModifier);
    QApplication::processEvents();  // the update request: the row is painted
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(times.begin(), times.end());
  if (!times.empty()) {
    state.counters["median_us"] = times[times.size() / 2];
    state.counters["p90_us"] = times[times.size() * 9 / 10];
  }
  app.View()->Undo();
  doc->SetModifiedFlag(0);
  state.counters["lines"] = doc->m_nLines;
}

}  // namespace

BENCHMARK(BM_KeyPressPainted)->Arg(10)->Arg(100)->Iterations(2000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                  : qgetenv("QT_QPA_PLATFORM"));
  QApplication qapp(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
