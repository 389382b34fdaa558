// Word steps backward over one long line of Chinese text (Ctrl+Left, double click). The
// line is one word, and every trail byte of its GB2312 characters has a lead-byte value, so
// the time per byte must stay flat as the line grows: a step that rescans the run of
// lead-valued bytes below it makes the whole walk quadratic.
#include <benchmark/benchmark.h>

#include <string>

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

BENCHMARK(BM_FindPrevWordStart_ChineseLine)->RangeMultiplier(4)->Range(4 << 10, 1 << 20);
BENCHMARK(BM_GetWordRunStart_ChineseLine)->RangeMultiplier(4)->Range(4 << 10, 1 << 20);

}  // namespace

BENCHMARK_MAIN();
