// Editing costs on large documents: a keystroke, Enter, undoing a typing burst, deleting
// and restoring a tenth of the text. Each is run on a 1 MB and a 100 MB document so that
// growth with the document's size shows side by side.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "BenchDocs.h"
#include "engine/EditDoc.h"
#include "engine/Undo.h"

namespace {

// One document per size, built once through the document's own insertion path.
CLumEditDoc& Document(int megabytes) {
  static std::map<int, std::unique_ptr<CLumEditDoc>> docs;
  auto& slot = docs[megabytes];
  if (!slot) {
    slot = std::make_unique<CLumEditDoc>();
    CLumEditDoc& doc = *slot;
    bench::Fill(doc, megabytes);
    doc.SetModifiedFlag(0);
  }
  return *slot;
}

TextPos MiddleLineEnd(CLumEditDoc& doc) {
  int line = doc.LineCount() / 2;
  return TextPos{doc.Line(line).nLength, line};
}

void TypeChar(CLumEditDoc& doc, TextPos& caret, const char* c, int len) {
  doc.BeginUndoGroup(UA_TYPING);
  TextPos start = caret;
  doc.InsertText(caret, c, len, nullptr);
  doc.RecordInsertion(start, caret);
  doc.EndUndoGroup();
}

void SetSizeCounters(benchmark::State& state, CLumEditDoc& doc) {
  state.counters["doc_MB"] = double(doc.GetDocLength()) / (1 << 20);
  state.counters["lines"] = doc.LineCount();
}

// 10,000 characters typed at the end of a line in the middle, each with its undo record
// (merged into one), then taken back by a single undo step.
void BM_Keystroke(benchmark::State& state) {
  CLumEditDoc& doc = Document(int(state.range(0)));
  TextPos caret = MiddleLineEnd(doc);
  for (auto _ : state) TypeChar(doc, caret, "x", 1);
  state.counters["undo_records"] = doc.GetUndoCount();
  TextPos out;
  doc.UndoStep(out);
  doc.ClearUndo();
  SetSizeCounters(state, doc);
}

void BM_UndoTypingBurst(benchmark::State& state) {
  CLumEditDoc& doc = Document(int(state.range(0)));
  const int before = doc.GetDocLength();
  for (auto _ : state) {
    state.PauseTiming();
    TextPos caret = MiddleLineEnd(doc);
    for (int i = 0; i < 10000; ++i) TypeChar(doc, caret, "x", 1);
    state.ResumeTiming();
    TextPos out;
    doc.UndoStep(out);
  }
  if (doc.GetDocLength() != before) state.SkipWithError("undo did not take the burst back");
  doc.ClearUndo();
  SetSizeCounters(state, doc);
}

// Enter pressed 10,000 times in the middle of the document: every press opens a line
// record, so the line array below the caret moves each time.
void BM_Enter(benchmark::State& state) {
  CLumEditDoc& doc = Document(int(state.range(0)));
  TextPos caret = MiddleLineEnd(doc);
  TextPos start = caret;
  for (auto _ : state) TypeChar(doc, caret, "\r\n", 2);
  // Join the new empty lines back in one deletion so the next run starts from the same text.
  doc.DeleteText(start, caret, nullptr);
  doc.ClearUndo();
  SetSizeCounters(state, doc);
}

// A tenth of the document (10 MB of the 100 MB one) deleted as the delete command does it
// (its text saved for undo first), and then restored by one undo step.
struct TenthRange {
  TextPos from, to;
};
TenthRange Tenth(CLumEditDoc& doc) {
  int first = doc.LineCount() * 4 / 10;
  int last = doc.LineCount() * 5 / 10;
  return {TextPos{3, first}, TextPos{5, last}};
}

void BM_DeleteTenth(benchmark::State& state) {
  CLumEditDoc& doc = Document(int(state.range(0)));
  const int before = doc.GetDocLength();
  int removed = 0;
  for (auto _ : state) {
    TenthRange r = Tenth(doc);
    doc.BeginUndoGroup(UA_DELETE);
    doc.RecordDeletion(r.from, r.to);
    doc.DeleteText(r.from, r.to, nullptr);
    doc.EndUndoGroup();
    state.PauseTiming();
    removed = before - doc.GetDocLength();
    TextPos out;
    doc.UndoStep(out);
    doc.ClearUndo();
    state.ResumeTiming();
  }
  state.counters["deleted_MB"] = double(removed) / (1 << 20);
  if (doc.GetDocLength() != before) state.SkipWithError("undo did not restore the range");
  SetSizeCounters(state, doc);
}

void BM_UndoDeleteTenth(benchmark::State& state) {
  CLumEditDoc& doc = Document(int(state.range(0)));
  const int before = doc.GetDocLength();
  for (auto _ : state) {
    state.PauseTiming();
    TenthRange r = Tenth(doc);
    doc.BeginUndoGroup(UA_DELETE);
    doc.RecordDeletion(r.from, r.to);
    doc.DeleteText(r.from, r.to, nullptr);
    doc.EndUndoGroup();
    state.ResumeTiming();
    TextPos out;
    doc.UndoStep(out);
    state.PauseTiming();
    doc.ClearUndo();
    state.ResumeTiming();
  }
  if (doc.GetDocLength() != before) state.SkipWithError("undo did not restore the range");
  SetSizeCounters(state, doc);
}

}  // namespace

BENCHMARK(BM_Keystroke)->Arg(1)->Arg(100)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoTypingBurst)->Arg(1)->Arg(100)->Iterations(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Enter)->Arg(1)->Arg(50)->Arg(100)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeleteTenth)->Arg(1)->Arg(100)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoDeleteTenth)->Arg(1)->Arg(100)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
