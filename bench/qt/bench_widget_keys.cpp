// A key as a user types it: press and release sent to the real main window (offscreen) with
// its panels and status bar, and events processed until the changed row is painted; 10,000
// keys on one line that grows as they go, in a 10 MB and a 100 MB document. Goal: median
// at most 0.5 ms, p99 at most 1.5 ms, at both sizes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPaintEvent>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <string>

#include "app/CinderApp.h"
#include "app/MainFrame.h"
#include "platform/qt/QtViewHost.h"
#include "scenario/CinderDoc.h"
#include "scenario/CinderView.h"

namespace {

// With SCORCHPAD_BENCH_PAINTS set, the widgets painted for a few keys are listed (class,
// object name, painted area): what a key repaints besides its row.
class PaintLog : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (on && e->type() == QEvent::Paint && o->isWidgetType()) {
      const QRect r = static_cast<QPaintEvent*>(e)->region().boundingRect();
      std::printf("  paint %s '%s' %dx%d+%d+%d\n", o->metaObject()->className(),
                  qPrintable(o->objectName()), r.width(), r.height(), r.x(), r.y());
    }
    return false;
  }
  bool on = false;
};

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
  std::vector<double> times, cpuTimes;
  times.reserve(std::size_t(state.max_iterations));
  cpuTimes.reserve(std::size_t(state.max_iterations));
  // The thread's own CPU time beside the wall clock: on a loaded machine the wall clock's
  // tail is mostly time the thread waited for a core, not work a key made.
  auto cpuNow = [] {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
  };
  int k = 0;
  PaintLog log;
  const bool listPaints = !qgetenv("SCORCHPAD_BENCH_PAINTS").isEmpty();
  if (listPaints) qApp->installEventFilter(&log);
  for (auto _ : state) {
    log.on = listPaints && k >= 100 && k < 104;
    if (log.on) std::printf("key %d\n", k);
    const char c = kTyped[k++ % kinds];
    const Qt::Key key = c == ',' ? Qt::Key_Comma
                        : c == '.' ? Qt::Key_Period
                        : c == ' ' ? Qt::Key_Space
                                   : Qt::Key(Qt::Key_0 + (c - '0'));
    const double c0 = cpuNow();
    const auto t0 = std::chrono::steady_clock::now();
    QTest::keyPress(view, key, Qt::NoModifier);
    QTest::keyRelease(view, key, Qt::NoModifier);
    QApplication::processEvents();  // the update request: the row is painted
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    cpuTimes.push_back(cpuNow() - c0);
  }
  std::sort(times.begin(), times.end());
  std::sort(cpuTimes.begin(), cpuTimes.end());
  if (!times.empty()) {
    const double median = times[times.size() / 2] / 1000, p99 = times[times.size() * 99 / 100] / 1000;
    state.counters["median_us"] = median * 1000;
    state.counters["p99_us"] = p99 * 1000;
    std::printf("%d MB: median %.3f ms (goal <= 0.5), p99 %.3f ms (goal <= 1.5), line %d bytes\n",
                int(state.range(0)), median, p99, doc->Line(line).nLength);
    std::printf("%d MB: CPU time of the window's thread per key: median %.3f ms, p99 %.3f ms\n",
                int(state.range(0)), cpuTimes[cpuTimes.size() / 2] / 1000,
                cpuTimes[cpuTimes.size() * 99 / 100] / 1000);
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
  // The typing is journaled like any edit: into a data folder of the benchmark's own, so a
  // run stopped halfway leaves no restore question for the user's next start.
  const char* t = std::getenv("TMPDIR");
  const QByteArray data = QByteArray(t && *t ? t : "/tmp") + "/scorchpad-bench/data";
  QDir().mkpath(QString::fromLocal8Bit(data));
  qputenv("XDG_DATA_HOME", data);
  QApplication qapp(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
