// Finding and replacing on large documents: every SURF_ID of a 50 MB document found one
// after the other (beside a plain memmem over the same bytes), every WALL of a 10 MB
// document replaced by BRICK, and that replacement undone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "BenchDocs.h"
#include "engine/EditDoc.h"
#include "engine/Undo.h"
#include "search/TextSearch.h"
#include "view/EditView.h"

namespace {

struct Edited {
  CLumEditDoc doc;
  CLumEditView view;
  Edited() { doc.AddView(&view); view.OnCreate(); }
  ~Edited() { doc.RemoveView(&view); }
};

Edited& Document(int megabytes) {
  static std::map<int, std::unique_ptr<Edited>> docs;
  auto& slot = docs[megabytes];
  if (!slot) {
    slot = std::make_unique<Edited>();
    CLumEditDoc& doc = slot->doc;
    bench::Fill(doc, megabytes);
    doc.SetModifiedFlag(0);
  }
  return *slot;
}

void BM_FindAll(benchmark::State& state) {
  Edited& e = Document(int(state.range(0)));
  const BOOL matchCase = BOOL(state.range(1));
  int found = 0;
  for (auto _ : state) {
    found = 0;
    CTextSearch search(e.view);
    SearchRequest req;
    req.findText = "SURF_ID";
    req.findLength = 7;
    req.matchCase = matchCase;
    while (search.FindText(req)) {
      ++found;
      req.start = req.end;
    }
  }
  state.counters["found"] = found;
}

// The floor: memmem over one contiguous copy of the same text.
void BM_MemmemAll(benchmark::State& state) {
  Edited& e = Document(int(state.range(0)));
  std::string all;
  all.reserve(std::size_t(e.doc.GetDocLength()));
  for (int i = 0; i < e.doc.LineCount(); ++i) {
    const EditLine& l = e.doc.Line(i);
    if (l.pText) all.append(l.pText, std::size_t(l.nLength));
    all.push_back('\n');
  }
  int found = 0;
  for (auto _ : state) {
    found = 0;
    const char* p = all.data();
    const char* end = p + all.size();
    while (const void* hit = memmem(p, std::size_t(end - p), "SURF_ID", 7)) {
      ++found;
      p = static_cast<const char*>(hit) + 7;
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = found;
}

int ReplaceAll(Edited& e) {
  e.doc.BeginUndoGroup(UA_REPLACE_ALL);
  CTextSearch search(e.view);
  SearchRequest req;
  req.matchCase = 1;
  req.findText = "WALL";
  req.replaceText = "BRICK";
  search.PrepareReplace(req);
  int done = search.ReplaceAll(req);
  e.doc.EndUndoGroup();
  return done;
}

void BM_ReplaceAll(benchmark::State& state) {
  Edited& e = Document(int(state.range(0)));
  const int before = e.doc.GetDocLength();
  for (auto _ : state) {
    ReplaceAll(e);
    state.PauseTiming();
    TextPos out;
    e.doc.UndoStep(out);
    e.doc.ClearUndo();
    state.ResumeTiming();
  }
  if (e.doc.GetDocLength() != before) state.SkipWithError("undo did not restore the text");
}

void BM_UndoReplaceAll(benchmark::State& state) {
  Edited& e = Document(int(state.range(0)));
  const int before = e.doc.GetDocLength();
  for (auto _ : state) {
    state.PauseTiming();
    ReplaceAll(e);
    state.ResumeTiming();
    TextPos out;
    e.doc.UndoStep(out);
    state.PauseTiming();
    e.doc.ClearUndo();
    state.ResumeTiming();
  }
  if (e.doc.GetDocLength() != before) state.SkipWithError("undo did not restore the text");
}

}  // namespace

BENCHMARK(BM_FindAll)->Args({50, 1})->Args({50, 0})->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemmemAll)->Arg(50)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAll)->Arg(10)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoReplaceAll)->Arg(10)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
