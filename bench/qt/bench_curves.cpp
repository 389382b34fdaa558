// The result curves panel on long runs (offscreen). Goals: 1,000 rows appended to a
// 100,000-row table reach the chart (read, thinned, handed over, painted) in at most
// 20 ms; a 1,000,000-row table opened shows its chart in at most 1 s. The tables are in
// the simulator's layout (ES15.7E3 values); the heat release column is drawn.
#include <QApplication>
#include <QChart>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <vector>
#include <cstdio>
#include <ctime>
#include <string>

#include "app/CurveChartView.h"
#include "app/CurvesPanel.h"

namespace {

std::string Es15(double v) {
  int exp = v == 0 ? 0 : int(std::floor(std::log10(std::fabs(v))));
  double m = v == 0 ? 0 : v / std::pow(10.0, exp);
  char a[32], b[32];
  std::snprintf(a, sizeof a, "%.7fE%c%03d", m, exp < 0 ? '-' : '+', std::abs(exp));
  std::snprintf(b, sizeof b, "%15s", a);
  return b;
}

std::string Rows(int from, int count) {
  std::string out;
  out.reserve(std::size_t(count) * 96);
  for (int i = from; i < from + count; ++i) {
    double t = i * 0.05, q = 500 * std::min(1.0, t * t / 10000) + 20 * std::sin(i * 0.37);
    out += Es15(t) + "," + Es15(q) + "," + Es15(-0.3 * q) + "," + Es15(-0.5 * q) + "," +
           Es15(-0.1 * q) + "," + Es15(q / 45000) + "\n";
  }
  return out;
}

void Append(const QString& path, const std::string& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::Append)) std::abort();
  f.write(bytes.data(), qint64(bytes.size()));
}

const char kHead[] = "s,kW,kW,kW,kW,kg/s\nFDS_HRR_Time,HRR,RAD_LOSS,CONV_LOSS,COND_LOSS,BURN_RATE\n";

struct Window {
  QMainWindow frame;
  CCurvesPanel* panel = new CCurvesPanel(&frame);
  Window() {
    frame.resize(1200, 800);
    frame.show();
    panel->Show();
    QApplication::processEvents();
  }
  void Paint() { panel->ChartView()->viewport()->repaint(); }
};

// The process's own processor time: the machine the figures come from is shared, and the
// wall clock counts the other programs' turns too.
double CpuMs() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const std::string folder = QFile::encodeName(dir.path()).toStdString();

  {
    // Appending to a 100,000-row run.
    const QString path = dir.filePath("grow_hrr.csv");
    Append(path, kHead + Rows(0, 100000));
    Window w;
    w.panel->Follow(folder, "grow", 6000);
    w.panel->ReadAll();
    w.Paint();
    std::vector<double> ms, cpu;
    int next = 100000;
    for (int round = 0; round < 15; ++round) {
      Append(path, Rows(next, 1000));
      next += 1000;
      QElapsedTimer clock;
      clock.start();
      const double c0 = CpuMs();
      w.panel->ReadAll();
      w.Paint();
      cpu.push_back(CpuMs() - c0);
      ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::printf("append 1,000 rows to a 100,000-row table, chart updated: %.2f ms processor, %.2f ms wall (median of %zu; goal <= 20 ms); %d points drawn\n",
                Median(cpu), Median(ms), ms.size(), w.panel->PointsDrawn());
  }
  {
    // Opening a 1,000,000-row run.
    const QString path = dir.filePath("big_hrr.csv");
    Append(path, kHead + Rows(0, 1000000));
    std::vector<double> ms, cpu;
    for (int round = 0; round < 3; ++round) {
      Window w;
      QElapsedTimer clock;
      clock.start();
      const double c0 = CpuMs();
      w.panel->Follow(folder, "big", 50000);
      w.panel->ReadAll();
      w.Paint();
      cpu.push_back(CpuMs() - c0);
      ms.push_back(clock.nsecsElapsed() / 1e6);
      if (round == 2)
        std::printf("open a 1,000,000-row table (%.0f MB), chart shown: %.0f ms processor, %.0f ms wall (median of 3; goal <= 1000 ms); %d points drawn\n",
                    QFileInfo(path).size() / 1e6, Median(cpu), Median(ms), w.panel->PointsDrawn());
    }
  }
  return 0;
}
