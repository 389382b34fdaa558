// Navigation on a 10,000-record scenario: the outline built (goal 20 ms), every reference to
// a surface found (goal 5 ms) and a surface with 1,000 references renamed through the view as
// one undo step (goal 20 ms). Each prints its median beside its goal.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/EditDoc.h"
#include "scenario/CinderView.h"
#include "scenario/Navigation.h"

namespace {

// 10,000 records: surfaces, then obstructions, vents and devices naming them; surface
// 'S0' is named by exactly 1,000 of them.
std::string Scenario() {
  std::string s = "&HEAD CHID='nav' /\r\n&MESH IJK=100,100,30, XB=0,50,0,50,0,3 /\r\n";
  char buf[200];
  for (int i = 0; i < 50; ++i) {
    std::snprintf(buf, sizeof buf, "&SURF ID='S%d', HRRPUA=%d. /\r\n", i, 100 + i);
    s += buf;
  }
  for (int i = 0, obst = 0; i < 9948; ++i) {
    const int surf = obst < 1000 ? 0 : 1 + i % 49;
    if (i % 3 == 2)
      std::snprintf(buf, sizeof buf, "&DEVC ID='T%d', XYZ=%d.5,%d.5,2.0, QUANTITY='TEMPERATURE' /\r\n", i,
                    i % 50, (i / 50) % 50);
    else
      std::snprintf(buf, sizeof buf, "&OBST XB=%d.0,%d.5,%d.0,%d.5,0.0,1.0, SURF_ID='S%d' / box %d\r\n",
                    i % 50, i % 50, (obst % 2500) / 50, (obst % 2500) / 50, surf, obst++);
    s += buf;
  }
  return s;
}

struct Edited {
  CLumEditDoc doc;
  CCinderView view;
  Edited() {
    doc.AddView(&view);
    view.OnCreate();
    doc.ResetForFile(nullptr);
    const std::string text = Scenario();
    TextPos end{0, 0};
    doc.InsertText(end, text.data(), int(text.size()), nullptr);
    doc.ClearUndo();
    view.OnSize(0, 800, 600);
  }
  ~Edited() { doc.RemoveView(&view); }
};

Edited& Doc() {
  static Edited e;
  return e;
}

void BM_Outline(benchmark::State& state) {
  const scenario::InputModel& model = Doc().view.Model();
  for (auto _ : state) benchmark::DoNotOptimize(scenario::Outline(model));
  state.counters["records"] = double(model.Records().size());
}

void BM_References(benchmark::State& state) {
  const scenario::InputModel& model = Doc().view.Model();
  std::size_t n = 0;
  for (auto _ : state) n = scenario::References(model, "SURF", "S0").size();
  state.counters["places"] = double(n);
}

// A rename and its undo per iteration; the model is read again after each (the view reads it
// on demand), which is counted: a user's rename starts from a model made current.
void BM_Rename1000(benchmark::State& state) {
  Edited& e = Doc();
  for (auto _ : state) {
    state.PauseTiming();
    e.view.Model();
    e.view.SelectRange(52, 44, 52, 44);  // inside 'S0' of the first obstruction
    auto at = e.view.IdAtCaret();
    state.ResumeTiming();
    const std::string refusal = e.view.RenameId(*at, "BURNER");
    state.PauseTiming();
    if (!refusal.empty()) state.SkipWithError("refused");
    e.view.Undo();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_Outline)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly()
    ->Name("outline_10000_records/goal_20ms");
BENCHMARK(BM_References)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly()
    ->Name("references/goal_5ms");
BENCHMARK(BM_Rename1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly()
    ->Iterations(5)->Name("rename_1000_references/goal_20ms");

BENCHMARK_MAIN();
