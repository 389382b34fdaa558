// Screen painting through the toolkit's device context into an image: a full screen of
// 60 rows of a 1 MB and a 100 MB document scrolled to the middle (the lexer's state pass
// over the screen included), and scrolling by one line (the window's pixels move, the one
// uncovered row is painted). Goals: a screen under 5 ms whatever the document's size (the
// two within 1.5x), a line's scroll under 1 ms. Also: the screen with every glyph blended
// by the toolkit, and paging down through the document (rows not painted before).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "BenchDocs.h"
#include "BenchScreen.h"

namespace {

using bench::kRows;
using bench::kWidth;

CLumEditDoc& Document(int megabytes) {
  static std::map<int, std::unique_ptr<CLumEditDoc>> docs;
  auto& slot = docs[megabytes];
  if (!slot) {
    slot = std::make_unique<CLumEditDoc>();
    CLumEditDoc& doc = *slot;
    bench::Fill(doc, megabytes);
    doc.SetShowWhitespace(0);
    doc.SetShowLineEnds(0);
  }
  return *slot;
}

// The screen scrolled to the document's middle, the caret on its sixth row.
struct Screen : bench::Screen {
  explicit Screen(int megabytes) : bench::Screen(Document(megabytes)) {
    view.m_nTopLine = doc.LineCount() / 2;
    view.m_caret = TextPos{0, view.m_nTopLine + 5};
  }
};

void Counters(benchmark::State& state, CLumEditDoc& doc) {
  state.counters["doc_MB"] = double(doc.GetDocLength()) / (1 << 20);
  state.counters["lines"] = doc.LineCount();
}

void BM_PaintScreen(benchmark::State& state) {
  Screen s(int(state.range(0)));
  for (auto _ : state) {
    // As after an edit at the top of the screen: every visible row's state is worked out
    // again before the rows are drawn.
    s.doc.LexStatesStaleFrom(s.view.m_nTopLine);
    s.Paint(RECT{0, 0, kWidth, s.height});
  }
  Counters(state, s.doc);
}

// The same with every glyph blended by the toolkit (no copies of drawn runs): what a screen
// costs before its runs are known.
void BM_PaintScreenNoCopies(benchmark::State& state) {
  qtplatform::CopyDrawnTextRuns(false);
  BM_PaintScreen(state);
  qtplatform::CopyDrawnTextRuns(true);
}

// A screen further down each time (paging through the document): rows never painted before,
// made of the runs a scenario file repeats.
void BM_PaintNextScreen(benchmark::State& state) {
  Screen s(int(state.range(0)));
  for (auto _ : state) {
    s.view.m_nTopLine = (s.view.m_nTopLine + kRows) % (s.doc.LineCount() - kRows);
    s.doc.LexStatesStaleFrom(s.view.m_nTopLine);
    s.Paint(RECT{0, 0, kWidth, s.height});
  }
  Counters(state, s.doc);
}

void BM_ScrollOneLine(benchmark::State& state) {
  Screen s(int(state.range(0)));
  s.Paint(RECT{0, 0, kWidth, s.height});
  const int h = theEditGlobals.nLineHeight;
  bool down = true;
  for (auto _ : state) {
    s.view.OnVScroll(down ? SB_LINEDOWN : SB_LINEUP, 0);
    // The row the move uncovered.
    const int y = down ? 3 + (kRows - 1) * h : 3;
    s.Paint(RECT{0, y, kWidth, y + h});
    down = !down;
  }
  Counters(state, s.doc);
}

BENCHMARK(BM_PaintScreen)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintScreenNoCopies)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintNextScreen)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollOneLine)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
