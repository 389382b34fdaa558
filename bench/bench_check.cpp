// Checking speed over a 100 MB generated scenario (goal: at least 100 MB/s): the check over
// line views as the document holds them, and over the file's text as one block.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "scenario/InputModel.h"
#include "scenario/ScenarioCheck.h"

namespace {

constexpr std::size_t kTargetBytes = 100u << 20;

struct Scenario {
  std::string text;
  std::vector<std::string_view> lines;
};

// A large building: meshes, surfaces with their materials, a shared ramp, obstructions and
// vents naming the surfaces (some before their definition), devices with their own IDs,
// multi-line records, GBK comments and free text between records.
//
// Realistic (the figure the goal is about): the meshes tile the floor side by side with the
// same cells, each obstruction stands inside a mesh and is at least a cell thick, so the
// check finds next to nothing, as in a file that is ready to run. Not realistic (kept to
// show the cost of many findings): meshes overlap one another and most obstructions stand
// outside every mesh, some 800,000 findings.
Scenario Generate(bool realistic) {
  Scenario d;
  d.text.reserve(kTargetBytes + 4096);
  std::uint32_t seed = 2024;
  auto rnd = [&](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  const std::string zh = "\xB7\xBF\xBC\xE4\xD6\xD0\xCE\xC4\xD7\xA2\xCA\xCD";  // GBK comment
  char buf[512];
  auto add = [&](int n) { d.text.append(buf, std::size_t(n)); };
  add(std::snprintf(buf, sizeof buf, "&HEAD CHID='bench', TITLE='generated' /\n&TIME T_END=600. /\n"));
  add(std::snprintf(buf, sizeof buf, "&RAMP ID='grow', T=0., F=0. /\n&RAMP ID='grow', T=300., F=1. /\n"));
  // Meshes of 3.2 m x 3.2 m x 1.6 m in 0.1 m cells, laid out in rows of this many.
  constexpr std::uint32_t kRow = 256;
  std::uint32_t walls = 0, fires = 0, devices = 0, meshes = 0;
  while (d.text.size() < kTargetBytes) {
    std::uint32_t kind = rnd(100);
    int n;
    if (kind < 55) {
      if (realistic) {
        // In one of the meshes defined so far (the first one before any),
        // from one to ten cells wide in x and y.
        const std::uint32_t m = rnd(std::max(meshes, 1u));
        const std::uint32_t x = (m % kRow) * 32 + rnd(22), y = (m / kRow) * 32 + rnd(22);
        const std::uint32_t x1 = x + 1 + rnd(10), y1 = y + 1 + rnd(10);
        const std::uint32_t z = rnd(8), z1 = z + 1 + rnd(8);  // in tenths of a metre
        n = std::snprintf(buf, sizeof buf,
                          "&OBST XB=%u.%u,%u.%u,%u.%u,%u.%u,%u.%u,%u.%u, SURF_ID='WALL_%u' /\n",
                          x / 10, x % 10, x1 / 10, x1 % 10, y / 10, y % 10, y1 / 10, y1 % 10,
                          z / 10, z % 10, z1 / 10, z1 % 10, rnd(walls + 20));
      } else {
        n = std::snprintf(buf, sizeof buf,
                          "&OBST XB=%u.%02u,%u.%02u,%u.%02u,%u.%02u,0.00,3.00, SURF_ID='WALL_%u' /\n",
                          rnd(50), rnd(100), rnd(50), rnd(100), rnd(50), rnd(100), rnd(50),
                          rnd(100), rnd(walls + 20));
      }
    } else if (kind < 65) {
      n = std::snprintf(buf, sizeof buf, "%s %u free text between records\n", zh.c_str(),
                        rnd(1000));
    } else if (kind < 75) {
      n = std::snprintf(buf, sizeof buf,
                        "&DEVC ID='T%u', XYZ=%u.5,%u.5,2.4, QUANTITY='TEMPERATURE' / %s\n",
                        devices++, rnd(50), rnd(50), zh.c_str());
    } else if (kind < 80) {
      if (realistic) {
        const std::uint32_t c = meshes % kRow, r = meshes / kRow;
        n = std::snprintf(buf, sizeof buf,
                          "&MESH IJK=32,32,16, XB=%.1f,%.1f,%.1f,%.1f,0.0,1.6, ID='M%u' /\n",
                          3.2 * c, 3.2 * (c + 1), 3.2 * r, 3.2 * (r + 1), meshes);
      } else {
        n = std::snprintf(buf, sizeof buf,
                          "&MESH IJK=32,32,16, XB=%u.0,%u.2,0.0,3.2,0.0,1.6, ID='M%u' /\n",
                          meshes, meshes + 3, meshes);
      }
      ++meshes;
    } else if (kind < 88) {
      n = std::snprintf(buf, sizeof buf,
                        "&SURF ID             = 'WALL_%u'\n      COLOR          = 'GRAY 80'\n"
                        "      MATL_ID        = 'GYPSUM'\n      THICKNESS      = 0.016 /\n",
                        walls++);
    } else if (kind < 92) {
      n = std::snprintf(buf, sizeof buf,
                        "&SURF ID='FIRE_%u', HRRPUA=%u.0, RAMP_Q='grow', COLOR=\"RED\" /\n",
                        fires++, rnd(2000));
    } else {
      n = std::snprintf(buf, sizeof buf,
                        "&VENT XB=1.0,2.0,0.0,0.0,0.0,1.0, SURF_ID='OPEN' / outlet\n");
    }
    add(n);
  }
  // The walls named ahead of their definition are defined last, with the material.
  for (std::uint32_t w = walls; w < walls + 20; ++w)
    add(std::snprintf(buf, sizeof buf, "&SURF ID='WALL_%u', MATL_ID='GYPSUM' /\n", w));
  add(std::snprintf(buf, sizeof buf,
                    "&MATL ID='GYPSUM', DENSITY=930., CONDUCTIVITY=0.16, SPECIFIC_HEAT=1.09 /\n"
                    "&TAIL /\n"));
  std::size_t start = 0;
  for (std::size_t i = 0; i < d.text.size(); ++i) {
    if (d.text[i] != '\n') continue;
    d.lines.emplace_back(d.text.data() + start, i - start);
    start = i + 1;
  }
  return d;
}

const Scenario& TheScenario() {
  static const Scenario s = Generate(true);
  return s;
}

const Scenario& ManyFindings() {
  static const Scenario s = Generate(false);
  return s;
}

constexpr double kGoalMBps = 100.0;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The figure the goal is about: the median speed over the runs, each run timed on its own,
// printed beside the goal. The processor time is shown too: on a shared machine the clock
// on the wall mostly measures the others.
void Report(benchmark::State& state, const Scenario& s, const scenario::CheckResult& r,
            const std::vector<double>& wall, const std::vector<double>& cpu) {
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(s.text.size()));
  state.counters["lines"] = double(s.lines.size());
  state.counters["findings"] = double(r.diagnostics.size());
  const double mb = double(s.text.size()) / double(1u << 20);
  const double wallMedian = Median(wall), cpuMedian = Median(cpu);
  const double mbps = wallMedian > 0 ? mb / wallMedian : 0;
  const double cpuMbps = cpuMedian > 0 ? mb / cpuMedian : 0;
  state.counters["median_MBps"] = mbps;
  state.counters["median_cpu_MBps"] = cpuMbps;
  state.counters["goal_MBps"] = kGoalMBps;
  char label[160];
  std::snprintf(label, sizeof label,
                "median %.1f MB/s (processor time: %.1f MB/s), goal >= %.0f MB/s; %zu runs of %.1f MB",
                mbps, cpuMbps, kGoalMBps, wall.size(), mb);
  state.SetLabel(label);
}

template <class Check>
void TimedRuns(benchmark::State& state, const Scenario& s, Check check) {
  scenario::CheckResult r;
  std::vector<double> wall, cpu;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    const double c0 = CpuSeconds();
    r = check();
    cpu.push_back(CpuSeconds() - c0);
    wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    benchmark::DoNotOptimize(r.totalCells);
  }
  Report(state, s, r, wall, cpu);
}

void BM_CheckLines(benchmark::State& state) {
  const Scenario& s = TheScenario();
  TimedRuns(state, s, [&] {
    return scenario::CheckScenario(int(s.lines.size()),
                                   [&](int i) { return s.lines[std::size_t(i)]; });
  });
}

void BM_CheckText(benchmark::State& state) {
  const Scenario& s = TheScenario();
  TimedRuns(state, s, [&] { return scenario::CheckScenarioText(s.text); });
}

// The same size with some 800,000 findings; not what the goal is about.
void BM_CheckTextManyFindings(benchmark::State& state) {
  const Scenario& s = ManyFindings();
  TimedRuns(state, s, [&] { return scenario::CheckScenarioText(s.text); });
}

// The two halves of BM_CheckText: reading the model, and checking a model already read.
void BM_ReadModel(benchmark::State& state) {
  const Scenario& s = TheScenario();
  scenario::CheckResult none;
  TimedRuns(state, s, [&] {
    scenario::InputModel model;
    model.ReadText(s.text);
    benchmark::DoNotOptimize(model.Records().data());
    return none;
  });
}

void BM_CheckReadModel(benchmark::State& state) {
  const Scenario& s = TheScenario();
  scenario::InputModel model;
  model.ReadText(s.text);
  TimedRuns(state, s, [&] { return scenario::CheckModel(model); });
}

BENCHMARK(BM_ReadModel)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckReadModel)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckLines)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckText)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckTextManyFindings)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
