// The input model current again after a one-character edit in a 10,000-record file
// (goal: at most 1 ms, median): the edit's lines are read again, the rest only moved.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "scenario/InputModel.h"

namespace {

std::vector<std::string> TenThousandRecords() {
  std::vector<std::string> lines;
  char buf[256];
  lines.push_back("&HEAD CHID='bench' /");
  lines.push_back("&MESH IJK=100,100,50, XB=0,10,0,10,0,5 /");
  for (int i = 0; i < 10000; ++i) {
    if (i % 4 == 0) {  // some records over two lines, some comments between
      std::snprintf(buf, sizeof buf, "&OBST XB=%d.0,%d.5,0.0,1.0,", i % 10, i % 10);
      lines.push_back(buf);
      lines.push_back("      0.0,2.0, SURF_ID='WALL' / two lines");
      lines.push_back("a comment line");
    } else {
      std::snprintf(buf, sizeof buf,
                    "&DEVC ID='T%d', XYZ=%d.5,%d.5,2.4, QUANTITY='TEMPERATURE' /", i, i % 10,
                    i % 7);
      lines.push_back(buf);
    }
  }
  return lines;
}

void BM_UpdateAfterOneCharacter(benchmark::State& state) {
  std::vector<std::string> lines = TenThousandRecords();
  auto reader = [&](int i) { return std::string_view(lines[std::size_t(i)]); };
  scenario::InputModel model;
  model.Read(int(lines.size()), reader);
  const int line = int(lines.size()) / 2;
  std::vector<double> times;
  int k = 0;
  for (auto _ : state) {
    // Type a digit into a value and take it away again, alternately.
    std::string& text = lines[std::size_t(line)];
    if (k++ % 2 == 0)
      text.insert(text.find('=') + 1, "1");
    else
      text.erase(text.find('=') + 1, 1);
    auto t0 = std::chrono::steady_clock::now();
    model.Update({line, 1, 1}, int(lines.size()), reader);
    auto t1 = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    benchmark::DoNotOptimize(model.Records().size());
  }
  std::sort(times.begin(), times.end());
  const double median = times.empty() ? 0 : times[times.size() / 2];
  state.counters["median_ms"] = median;
  state.counters["goal_ms"] = 1.0;
  state.SetLabel(std::string("median ") + std::to_string(median) + " ms (goal <= 1 ms), " +
                 std::to_string(model.Records().size()) + " records");
}
BENCHMARK(BM_UpdateAfterOneCharacter)->Iterations(2001)->Unit(benchmark::kMicrosecond);

void BM_ReadWholeFile(benchmark::State& state) {
  std::vector<std::string> lines = TenThousandRecords();
  auto reader = [&](int i) { return std::string_view(lines[std::size_t(i)]); };
  for (auto _ : state) {
    scenario::InputModel model;
    model.Read(int(lines.size()), reader);
    benchmark::DoNotOptimize(model.Records().size());
  }
}
BENCHMARK(BM_ReadWholeFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
