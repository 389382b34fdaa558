// What the recovery journal costs while typing into a 100 MB document: per keystroke
// (goal: median at most 5 µs), and per second of typing (15 keys, then the one write the
// program makes about once a second; the sync to the disk that follows runs on a thread of
// the journal's own and is timed apart). Each figure is a median of several runs.
//   bench_journal [MEGABYTES] [FOLDER]   (default 100 MB, journal in $TMPDIR or /tmp)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchDocs.h"
#include "engine/EditDoc.h"
#include "engine/EditJournal.h"
#include "engine/Undo.h"

namespace {

using Clock = std::chrono::steady_clock;

double Us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}
double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[std::min(v.size() - 1, std::size_t(double(v.size()) * p))];
}

// Types `keys` characters as the typing command does (insert, record for undo), each timed.
std::vector<double> Type(CLumEditDoc& doc, TextPos& caret, int keys) {
  std::vector<double> t;
  t.reserve(std::size_t(keys));
  doc.BeginUndoGroup(UA_TYPING);
  for (int i = 0; i < keys; ++i) {
    const char c = char('a' + i % 26);
    const auto s = Clock::now();
    TextPos start = caret;
    doc.InsertText(caret, &c, 1, nullptr);
    doc.RecordInsertion(start, caret);
    t.push_back(Us(Clock::now() - s));
  }
  doc.EndUndoGroup();
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const int mb = argc > 1 ? std::atoi(argv[1]) : 100;
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = argc > 2 ? argv[2]
                                      : std::string(tmp && *tmp ? tmp : "/tmp") + "/scorchpad-bench-journal";
  std::filesystem::remove_all(folder);

  CLumEditDoc doc;
  bench::Fill(doc, mb);
  doc.SetModifiedFlag(0);
  std::printf("document: %d MB, %d lines; journal in %s\n", mb, doc.LineCount(), folder.c_str());

  // A caret in the middle of the text, as in real editing.
  TextPos caret{10, doc.LineCount() / 2};
  constexpr int kKeys = 20000;
  constexpr int kRuns = 5;
  std::vector<double> without, with, hook;
  for (int run = 0; run < kRuns; ++run) {
    std::vector<double> a = Type(doc, caret, kKeys);
    without.push_back(Median(a));
    journal::EditJournal j(folder, "bench");
    j.Attach(&doc);
    std::vector<double> b = Type(doc, caret, kKeys);
    with.push_back(Median(b));
    // The journal's own part: the logical position and the record appended, alone.
    std::vector<double> h;
    h.reserve(kKeys);
    for (int i = 0; i < kKeys; ++i) {
      const auto s = Clock::now();
      j.OnTextInserted(doc.LogicalForObserver(caret), "a", 1);
      h.push_back(Us(Clock::now() - s));
    }
    hook.push_back(Median(h));
    j.Remove();
    j.Detach();
  }
  const double perKey = Median(hook);
  std::printf("journal per keystroke (record appended): median %.3f us  (goal <= 5 us)  %s\n",
              perKey, perKey <= 5 ? "met" : "MISSED");
  std::printf("keystroke through the engine: median %.3f us without the journal, %.3f us with it\n",
              Median(without), Median(with));

  // One second of typing: 15 keys, then the write and sync of what they made.
  journal::EditJournal j(folder, "second");
  j.Attach(&doc);
  std::vector<double> seconds, writes, syncs;
  for (int s = 0; s < 30; ++s) {
    const auto start = Clock::now();
    Type(doc, caret, 15);
    const auto w = Clock::now();
    if (!j.Flush()) {
      std::printf("journal write failed: %s\n", j.LastError().c_str());
      return 1;
    }
    const auto done = Clock::now();
    writes.push_back(Us(done - w));
    seconds.push_back(Us(done - start));
    // The sync runs on the journal's thread; waited for here only to time it.
    j.WaitForSync();
    syncs.push_back(Us(Clock::now() - done));
  }
  std::printf("one second of typing on the typing thread (15 keys + one write): median %.1f us, "
              "p90 %.1f us (%.4f%% of a second); the write alone: median %.1f us\n",
              Median(seconds), Percentile(seconds, 0.9), Median(seconds) / 1e4, Median(writes));
  std::printf("the sync to the disk, on the journal's own thread: median %.1f us, p90 %.1f us\n",
              Median(syncs), Percentile(syncs, 0.9));
  std::printf("journal after 30 s of typing: %lld bytes (a save would write %d)\n",
              static_cast<long long>(j.LogBytes()), doc.GetDocLength());
  j.Remove();
  j.Detach();
  std::filesystem::remove_all(folder);
  return 0;
}
