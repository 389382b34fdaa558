// One line of 20 MB (a scenario header followed by parameters, no line break):
//   OpenLongLine     reading the file into a document (encoding detection, line scan);
//   FirstScreen      reading it, laying out a 60-row view and painting the first screen
//                    through the toolkit's device context; goal under 0.5 s;
//   EndAfterEdit     the caret's x at the line's end just after the line changed (what End
//                    costs the first time);
//   CaretStepAtEnd   the caret's x one character left of the end once the line has been
//                    measured (a caret moving about the far part of the line).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "BenchScreen.h"
#include "engine/EditDoc.h"
#include "platform/DocFramework.h"

namespace {

using bench::kWidth;

struct QuietHost : DocumentHost {
  void ReportError(const std::string& m) override { std::fprintf(stderr, "error: %s\n", m.c_str()); }
  int AskSaveChanges(const std::string&) override { return IDNO; }
  bool PromptSavePath(const std::string&, std::string&) override { return false; }
};
QuietHost g_host;

const std::string& LongFile() {
  static std::string path;
  if (!path.empty()) return path;
  const char* t = std::getenv("TMPDIR");
  std::string dir = std::string(t && *t ? t : "/tmp") + "/scorchpad-bench";
  ::mkdir(dir.c_str(), 0755);
  path = dir + "/long_20mb_line.fds";
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    std::string text = "&HEAD CHID='long' ";
    std::string block;
    for (int i = 0; i < 1000; ++i) block += "T_END=1.0 ";
    for (int i = 0; i < 2000; ++i) text += block;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  return path;
}

using bench::Screen;

// The long line read into a new document; none (and the benchmark marked failed) when it
// cannot be read.
std::unique_ptr<CLumEditDoc> Open(benchmark::State& state) {
  auto doc = std::make_unique<CLumEditDoc>();
  if (doc->OnOpenDocument(LongFile().c_str())) return doc;
  state.SkipWithError("open failed");
  return nullptr;
}

void BM_OpenLongLine(benchmark::State& state) {
  LongFile();
  for (auto _ : state) {
    auto doc = Open(state);
    if (!doc) break;
    state.PauseTiming();  // freeing the document is not part of opening it
    doc.reset();
    state.ResumeTiming();
  }
}

void BM_FirstScreen(benchmark::State& state) {
  LongFile();
  for (auto _ : state) {
    auto doc = Open(state);
    if (!doc) break;
    {
      Screen s(*doc);
      s.view.OnPaint(*s.dc, RECT{0, 0, kWidth, s.height});
      state.PauseTiming();
    }
    doc.reset();
    state.ResumeTiming();
  }
}

void BM_EndAfterEdit(benchmark::State& state) {
  auto doc = Open(state);
  if (!doc) return;
  Screen s(*doc);
  for (auto _ : state) {
    // As after typing on the line: what was known of it is out of date.
    s.view.UpdateViews(UV_SAME_LINES, 0, 0);
    TextPos end{doc->Line(0).nLength, 0};
    benchmark::DoNotOptimize(s.view.TextPosToX(&end));
  }
}

void BM_CaretStepAtEnd(benchmark::State& state) {
  auto doc = Open(state);
  if (!doc) return;
  Screen s(*doc);
  TextPos end{doc->Line(0).nLength, 0};
  s.view.TextPosToX(&end);
  int step = 0;
  for (auto _ : state) {
    TextPos p{doc->Line(0).nLength - 1 - (step++ & 63), 0};
    benchmark::DoNotOptimize(s.view.TextPosToX(&p));
  }
}

BENCHMARK(BM_OpenLongLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndAfterEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaretStepAtEnd)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  SetDocumentHost(&g_host);
  return bench::RunOffscreen(argc, argv);
}
