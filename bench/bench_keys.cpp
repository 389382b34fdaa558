// Keys through the edit view on large documents, without a window (so without painting):
// a character typed at the caret through the character handler, and Enter in the middle.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "engine/EditDoc.h"
#include "view/EditView.h"

namespace {

std::string MakeChunk(std::mt19937& rng, std::size_t bytes) {
  static const char* groups[] = {"&OBST", "&VENT", "&DEVC", "&SURF", "&MESH", "&HOLE"};
  std::string s;
  s.reserve(bytes + 200);
  char line[200];
  while (s.size() < bytes) {
    unsigned r = rng();
    int n = std::snprintf(line, sizeof line,
                          "%s XB=%u.%u,%u.%u,%u.%u,%u.%u, SURF_ID='WALL%u' / obstacle %u\r\n",
                          groups[r % 6], r % 97, r % 10, (r >> 3) % 97, (r >> 5) % 10,
                          (r >> 7) % 89, (r >> 9) % 10, (r >> 11) % 89, (r >> 13) % 10,
                          (r >> 19) % 8, r % 100000);
    s.append(line, std::size_t(n));
  }
  return s;
}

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
    doc.ResetForFile(nullptr);
    std::mt19937 rng(7);
    for (int i = 0; i < megabytes; ++i) {
      std::string chunk = MakeChunk(rng, 1 << 20);
      TextPos end{doc.m_pLines[doc.m_nLines - 1].nLength, doc.m_nLines - 1};
      doc.InsertText(end, chunk.data(), int(chunk.size()), nullptr);
    }
    doc.ClearUndo();
    slot->view.OnSize(0, 800, 600);
  }
  return *slot;
}

void BM_TypeThroughOnChar(benchmark::State& state) {
  Edited& e = Document(int(state.range(0)));
  const int line = e.doc.m_nLines / 2;
  e.view.MoveCaretTo(e.doc.m_pLines[line].nLength, line);
  for (auto _ : state) e.view.OnChar('x', 1, 1);
  e.view.Undo();
  e.doc.ClearUndo();
}

void BM_EnterThroughOnKeyDown(benchmark::State& state) {
  Edited& e = Document(int(state.range(0)));
  const int line = e.doc.m_nLines / 2;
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
