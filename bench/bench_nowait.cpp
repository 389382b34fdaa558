// What a user waits for on a huge scenario file, each case timed several times and its
// median printed beside its goal and the figure measured before the work on it:
//   Enter        1,000 line breaks typed in the middle (insert API), per Enter
//   EnterWrapped the same with word wrap on (columns), at 50 MB
//   DeleteTenth  a tenth of a 50 MB document deleted with its undo record, and its undo
//   UndoKey      undo, then redo, of one typed character through the view, with the
//                colour state pass the next paint runs before it draws
//   JumpToEnd    the colour state pass a first jump to the last screen runs
// Sizes can be narrowed with the first argument (a list of MB, e.g. "10,50").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BenchDocs.h"
#include "base/TypeInfo.h"
#include "engine/EditDoc.h"
#include "engine/Undo.h"
#include "scenario/FdsKeywords.h"
#include "syntax/Lexer.h"
#include "view/EditView.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Row {
  std::string name;
  double figure;  // ms
  double goal;
  std::string earlier;
};
std::vector<Row> g_rows;

void Report(const std::string& name, double figure, double goal, const std::string& earlier) {
  g_rows.push_back({name, figure, goal, earlier});
  std::printf("%-34s %10.4f ms   goal <= %-8g %s  (earlier %s)\n", name.c_str(), figure, goal,
              figure <= goal ? "met " : "MISS", earlier.c_str());
  std::fflush(stdout);
}

void TypeChar(CLumEditDoc& doc, TextPos& caret, const char* c, int len) {
  doc.BeginUndoGroup(UA_TYPING);
  TextPos start = caret;
  doc.InsertText(caret, c, len, nullptr);
  doc.RecordInsertion(start, caret);
  doc.EndUndoGroup();
}

void Enter(int mb, const std::string& earlier) {
  CLumEditDoc doc;
  bench::Fill(doc, mb);
  std::vector<double> runs;
  for (int rep = 0; rep < 5; ++rep) {
    const int line = doc.LineCount() / 2;
    TextPos caret{doc.Line(line).nLength, line};
    const TextPos start = caret;
    auto t0 = Clock::now();
    for (int i = 0; i < 1000; ++i) TypeChar(doc, caret, "\r\n", 2);
    auto t1 = Clock::now();
    runs.push_back(Ms(t0, t1) / 1000);
    if (caret.nLine != start.nLine + 1000) std::printf("error: the breaks did not land\n");
    TextPos from = start;
    doc.DeleteText(from, caret, nullptr);
    doc.ClearUndo();
  }
  Report("Enter/" + std::to_string(mb) + "MB (per Enter)", Median(runs), 0.025, earlier);
}

void DeleteTenth(int mb) {
  CLumEditDoc doc;
  bench::Fill(doc, mb);
  const int before = doc.GetDocLength();
  std::vector<double> del, undo;
  for (int rep = 0; rep < 5; ++rep) {
    TextPos from{3, doc.LineCount() * 4 / 10}, to{5, doc.LineCount() * 5 / 10};
    auto t0 = Clock::now();
    doc.BeginUndoGroup(UA_DELETE);
    doc.RecordDeletion(from, to);
    doc.DeleteText(from, to, nullptr);
    doc.EndUndoGroup();
    auto t1 = Clock::now();
    TextPos out;
    doc.UndoStep(out);
    auto t2 = Clock::now();
    del.push_back(Ms(t0, t1));
    undo.push_back(Ms(t1, t2));
    doc.ClearUndo();
  }
  if (doc.GetDocLength() != before) std::printf("error: undo did not restore the range\n");
  Report("DeleteTenth/" + std::to_string(mb) + "MB", Median(del), 60, "125 ms");
  Report("UndoDeleteTenth/" + std::to_string(mb) + "MB", Median(undo), 90, "141 ms");
}

// A view over the document with the scenario colouring, no window: the paint's own first
// step (bringing the colour states up to the last visible line) is run by hand.
struct Viewed {
  CLumEditDoc doc;
  CLumEditView view;
  CMyEditTypeInfo scheme;
  explicit Viewed(int mb) {
    scheme.syntaxColoring = 1;
    fds::RegisterKeywordSet(scheme);
    doc.AddView(&view);
    view.OnCreate();
    view.SetTypeInfo(&scheme);
    bench::Fill(doc, mb);
    view.OnSize(0, 800, 600);
  }
  ~Viewed() { doc.RemoveView(&view); }
  void StatePassAsPaint() {
    CLineLexer lexer(&scheme);
    const int target = doc.ClampLine(view.m_nTopLine + view.m_nVisibleLines + 1);
    int valid = doc.LexValidLine();
    lexer.UpdateLexStates(target, doc.LineCount() - 1, doc.LexPaintedLine(), valid,
                          doc.Records());
    doc.NoteLexStatesPainted(valid);
  }
};

void UndoKey(int mb) {
  Viewed v(mb);
  const int line = v.doc.LineCount() / 2;
  v.view.MoveCaretTo(v.doc.Line(line).nLength, line);
  v.StatePassAsPaint();
  std::vector<double> undo, redo;
  for (int rep = 0; rep < 9; ++rep) {
    v.view.OnChar('x', 1, 1);
    v.StatePassAsPaint();
    auto t0 = Clock::now();
    v.view.Undo();
    v.StatePassAsPaint();
    auto t1 = Clock::now();
    v.view.Redo();
    v.StatePassAsPaint();
    auto t2 = Clock::now();
    undo.push_back(Ms(t0, t1));
    redo.push_back(Ms(t1, t2));
  }
  Report("UndoKey/" + std::to_string(mb) + "MB", Median(undo), 1, "90-200 ms");
  Report("RedoKey/" + std::to_string(mb) + "MB", Median(redo), 1, "90-200 ms");
}

// Enter with word wrap on (columns): the heads below the caret are numbered again on each
// break, so this one grows with the lines below.
void EnterWrapped(int mb) {
  Viewed v(mb);
  v.view.SetWrapMode(WRAP_COLUMNS, 120);
  CLumEditDoc& doc = v.doc;
  std::vector<double> runs;
  for (int rep = 0; rep < 5; ++rep) {
    TextPos caret{0, doc.LogicalLineCount() / 2};
    doc.LogicalToDisplay(caret);
    const TextPos start = caret;
    auto t0 = Clock::now();
    for (int i = 0; i < 1000; ++i) TypeChar(doc, caret, "\r\n", 2);
    auto t1 = Clock::now();
    runs.push_back(Ms(t0, t1) / 1000);
    TextPos from = start;
    doc.DeleteText(from, caret, nullptr);
    doc.ClearUndo();
  }
  Report("EnterWrapped/" + std::to_string(mb) + "MB (per Enter)", Median(runs), 0.025, "-");
}

void JumpToEnd(int mb) {
  Viewed v(mb);
  std::vector<double> runs;
  for (int rep = 0; rep < 5; ++rep) {
    v.doc.ForgetLexStates();  // as just loaded
    v.view.m_nTopLine = 0;
    v.StatePassAsPaint();
    const int last = v.doc.LineCount() - 1;
    auto t0 = Clock::now();
    v.view.MoveCaretTo(0, last);
    v.StatePassAsPaint();
    auto t1 = Clock::now();
    runs.push_back(Ms(t0, t1));
    v.view.MoveCaretTo(0, 0);
  }
  Report("JumpToEnd/" + std::to_string(mb) + "MB", Median(runs), 50, "450 ms");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes{10, 50, 100, 200};
  if (argc > 1) {
    sizes.clear();
    std::stringstream list(argv[1]);
    for (std::string s; std::getline(list, s, ',');) sizes.push_back(std::atoi(s.c_str()));
  }
  auto has = [&](int mb) { return std::find(sizes.begin(), sizes.end(), mb) != sizes.end(); };
  std::printf("median of 5 (undo/redo 9) runs each\n");
  for (int mb : sizes) {
    const char* earlier = mb == 10 ? "0.11 ms" : mb == 50 ? "0.73 ms" : "-";
    Enter(mb, earlier);
  }
  if (has(50)) {
    DeleteTenth(50);
    EnterWrapped(50);
  }
  if (has(100)) {
    UndoKey(100);
    JumpToEnd(100);
  }
  int missed = 0;
  for (const Row& r : g_rows) missed += r.figure > r.goal;
  std::printf("\n%zu figures, %d above their goal\n", g_rows.size(), missed);
  return 0;
}
