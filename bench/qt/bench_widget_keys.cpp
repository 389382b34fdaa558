// A key as a user types it: press and release sent to the real main window (offscreen) with
// its panels and status bar, and events processed until the changed row is painted; 10,000
// keys on one line that grows as they go, in a 10 MB and a 100 MB document. Goal: median
// at most 0.5 ms, p99 at most 1.5 ms, at both sizes.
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
  // Caret at the end of a line in the middle of the document, on screen; the window as
  // the program shows it, panels and status bar included.
  CCinderDoc* doc = app.Document();
  const int line = doc->LineCount() / 2;
  app.View()->MoveCaretTo(doc->Line(line).nLength, line);
  app.View()->EnsureCaretVisible();
  QApplication::processEvents();
  // Numbers as a scenario's records hold them: no keyword starts, so no list opens.
  static const char kTyped[] = "0.5,1.25, 3.0,47.5, ";
  const int kinds = int(sizeof kTyped) - 1;
  std::vector<double> times;
  times.reserve(std::size_t(state.max_iterations));
  int k = 0;
  for (auto _ : state) {
    const char c = kTyped[k++ % kinds];
    const Qt::Key key = c == ',' ? Qt::Key_Comma
                        : c == '.' ? Qt::Key_Period
                        : c == ' ' ? Qt::Key_Space
                                   : Qt::Key(Qt::Key_0 + (c - '0'));
    const auto t0 = std::chrono::steady_clock::now();
    QTest::keyPress(view, key, Qt::NoModifier);
    QTest::keyRelease(view, key, Qt::NoModifier);
    QApplication::processEvents();  // the update request: the row is painted
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(times.begin(), times.end());
  if (!times.empty()) {
    const double median = times[times.size() / 2] / 1000, p99 = times[times.size() * 99 / 100] / 1000;
    state.counters["median_us"] = median * 1000;
    state.counters["p99_us"] = p99 * 1000;
    std::printf("%d MB: median %.3f ms (goal <= 0.5), p99 %.3f ms (goal <= 1.5), line %d bytes\n",
                int(state.range(0)), median, p99, doc->Line(line).nLength);
  }
  app.View()->Undo();
  doc->SetModifiedFlag(0);
  state.counters["lines"] = doc->LineCount();
}

}  // namespace

BENCHMARK(BM_KeyPressPainted)->Arg(10)->Arg(100)->Iterations(10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                  : qgetenv("QT_QPA_PLATFORM"));
  QApplication qapp(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
