// Word steps backward over one long line of Chinese text (Ctrl+Left, double click). The
// line is one word, and every trail byte of its GB2312 characters has a lead-byte value, so
// the time per byte must stay flat as the line grows: a step that rescans the run of
// lead-valued bytes below it makes the whole walk quadratic.
//
// Each case runs five times; the median (CPU time) is printed beside the goal, at least
// 250 MB/s at every line length, and the figures before: about 280 MB/s before the
// four-byte characters came in, then 97 MB/s at 4 KiB and 15.9 MB/s at 1 MiB.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "syntax/CharClass.h"
#include "base/TypeInfo.h"

namespace {

std::string ChineseLine(std::size_t bytes) {
  std::string t;
  t.reserve(bytes + 2);
  while (t.size() < bytes) t += "\xD6\xD0";  // GBK "中"
  return t;
}

void BM_FindPrevWordStart_ChineseLine(benchmark::State& state) {
  const std::string line = ChineseLine(std::size_t(state.range(0)));
  CMyEditTypeInfo scheme;
  const char* start = line.data();
  const char* end = start + line.size();
  for (auto _ : state) benchmark::DoNotOptimize(syntax::FindPrevWordStart(&scheme, end, start));
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(line.size()));
}

void BM_GetWordRunStart_ChineseLine(benchmark::State& state) {
  const std::string line = ChineseLine(std::size_t(state.range(0)));
  CMyEditTypeInfo scheme;
  const char* start = line.data();
  const char* end = start + line.size();
  for (auto _ : state) benchmark::DoNotOptimize(syntax::GetWordRunStart(&scheme, end, start));
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(line.size()));
}

BENCHMARK(BM_FindPrevWordStart_ChineseLine)->RangeMultiplier(4)->Range(4 << 10, 1 << 20)->Repetitions(5);
BENCHMARK(BM_GetWordRunStart_ChineseLine)->RangeMultiplier(4)->Range(4 << 10, 1 << 20)->Repetitions(5);

constexpr double kGoalMBs = 250;

// The usual table, then each case's median beside the goal.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median") continue;
      auto rate = r.counters.find("bytes_per_second");
      if (rate == r.counters.end()) continue;
      char line[200];
      const double mbs = rate->second.value / 1e6;
      std::snprintf(line, sizeof line, "%-48s %8.1f MB/s   goal >= %.0f %s\n",
                    r.run_name.str().c_str(), mbs, kGoalMBs, mbs >= kGoalMBs ? "met" : "MISS");
      m_lines += line;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    GetOutputStream() << "\nMedians (earlier: 97 MB/s at 4 KiB, 15.9 MB/s at 1 MiB):\n" << m_lines;
  }

 private:
  std::string m_lines;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
