// Keys through the edit view on large documents, without a window (so without painting):
// a character typed at the caret through the character handler, and Enter in the middle.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "BenchDocs.h"
#include "engine/EditDoc.h"
#include "view/EditView.h"

namespace {

struct Edited {
  CLumEditDoc doc;
  CLumEditView view;
  Edited() {
    doc.AddView(&view);
    view.OnCreate();
  }
  ~Edited() { doc.RemoveView(&view); }
};

Edited& Document(int megabytes) {
  static std::map<int, std::unique_ptr<Edited>> docs;
  auto& slot = docs[megabytes];
  if (!slot) {
    slot = std::make_unique<Edited>();
    CLumEditDoc& doc = slot->doc;
    bench::Fill(doc, megabytes);
    slot->view.OnSize(0, 800, 600);
  }
  return *slot;
}

void BM_TypeThroughOnChar(benchmark::State& state) {
  Edited& e = Document(int(state.range(0)));
  const int line = e.doc.LineCount() / 2;
  e.view.MoveCaretTo(e.doc.Line(line).nLength, line);
  for (auto _ : state) e.view.OnChar('x', 1, 1);
  e.view.Undo();
  e.doc.ClearUndo();
}

void BM_EnterThroughOnKeyDown(benchmark::State& state) {
  Edited& e = Document(int(state.range(0)));
  const int line = e.doc.LineCount() / 2;
  e.view.MoveCaretTo(5, line);
  for (auto _ : state) e.view.OnKeyDown(VK_RETURN, 1, 1);
  while (e.view.Undo()) {
  }
  e.doc.ClearUndo();
}

}  // namespace

BENCHMARK(BM_TypeThroughOnChar)->Arg(100)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnterThroughOnKeyDown)->Arg(50)->Iterations(2000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
