// Word wrap on a 100 MB scenario file: laying the whole document out at a window's width
// (set against loading the same file), taking the wrap off again, and a key typed into a
// wrapped line, which lays that one logical line out again.
//
// The view measures with a device context of fixed metrics (8 pixels a byte, 16 a
// double-byte character, a TAB glyph 32), so the figures are the layout's own cost; a
// toolkit font adds its measuring on top (a few extent calls per wrapped line).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>

#include "base/EditGlobals.h"
#include "engine/EditDoc.h"
#include "platform/DeviceContext.h"
#include "platform/Font.h"
#include "platform/ViewHost.h"
#include "view/EditView.h"

namespace {

class FixedDC : public DeviceContextState {
 public:
  void GetTextMetrics(TEXTMETRIC* tm) override {
    *tm = TEXTMETRIC{};
    tm->tmHeight = 16;
    tm->tmAscent = 13;
    tm->tmDescent = 3;
    tm->tmAveCharWidth = 8;
    tm->tmMaxCharWidth = 16;
  }
  SIZE GetTextExtent(const char* text, int len) override {
    int w = 0;
    for (int i = 0; i < len; ++i) {
      const BYTE b = BYTE(text[i]);
      if (theEditGlobals.IsLead(b) && i + 1 < len) {
        w += 16;
        ++i;
      } else {
        w += b == '\t' ? 32 : 8;
      }
    }
    return SIZE{w, 16};
  }
  void ExtTextOut(int, int, UINT, const RECT*, const char*, int) override {}
  void FillSolidRect(const RECT&, COLORREF) override {}
  void InvertRect(const RECT&) override {}
  void LineTo(int, int) override {}
  void IntersectClipRect(const RECT&) override {}
  void SelectClipRect(const RECT*) override {}
  void GetClipBox(RECT* rc) override { *rc = RECT{}; }
  int SaveDC() override { return 1; }
  void RestoreDC(int) override {}
  int GetDeviceCaps(int) override { return 96; }
  COLORREF GetNearestColor(COLORREF c) override { return c; }
  std::unique_ptr<IDeviceContext> CreateCompatibleBitmap(int, int) override {
    return std::make_unique<FixedDC>();
  }
  void BitBlt(int, int, int, int, IDeviceContext&, int, int) override {}
};

// Scenario lines of 60 to 80 bytes, and every third one a long commented record of about
// 250 bytes that wraps at a window's width.
std::string BenchFile(int megabytes) {
  const char* t = std::getenv("TMPDIR");
  std::string dir = std::string(t && *t ? t : "/tmp") + "/scorchpad-bench";
  ::mkdir(dir.c_str(), 0755);
  std::string path = dir + "/wrap_" + std::to_string(megabytes) + "mb.fds";
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0) return path;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return {};
  std::mt19937 rng(11);
  char line[400];
  const long long target = (long long)megabytes << 20;
  for (long long written = 0, k = 0; written < target; ++k) {
    unsigned r = rng();
    int n = k % 3 == 2
                ? std::snprintf(line, sizeof line,
                                "&SURF ID='BURNER%u', HRRPUA=%u.0, COLOR='RED', TAU_Q=-%u.0, "
                                "RAMP_Q='FIRE%u', THICKNESS=0.%u, BACKING='EXPOSED' / a burner "
                                "surface of the fire room, heat release per area ramped up "
                                "over the first %u seconds as the furniture catches fire and "
                                "spreads along the wall\r\n",
                                r % 97, r % 2000, r % 300, r % 9, r % 99, r % 600)
                : std::snprintf(line, sizeof line,
                                "&OBST XB=%u.%u,%u.%u,%u.%u,%u.%u, SURF_ID='WALL%u' / obstacle "
                                "%u\r\n",
                                r % 97, r % 10, (r >> 3) % 97, (r >> 5) % 10, (r >> 7) % 89,
                                (r >> 9) % 10, (r >> 11) % 89, (r >> 13) % 10, (r >> 19) % 8,
                                r % 100000);
    std::fwrite(line, 1, std::size_t(n), f);
    written += n;
  }
  std::fclose(f);
  return path;
}

// A document open in a view 1000 pixels wide (text area 925), measured with FixedDC.
struct Shown {
  CLumEditDoc doc;
  CLumEditView view;
  HFONT font = nullptr;
  bool ok = false;
  explicit Shown(const std::string& path) {
    SetDesktopDCFactory([] { return std::make_unique<FixedDC>(); });
    theEditGlobals.hMetricsFont = nullptr;
    LOGFONT lf;
    lf.lfHeight = 16;
    font = CreateFontIndirect(lf);
    doc.AddView(&view);
    view.OnCreate();
    view.SetEditFont(font);
    ok = doc.OnOpenDocument(path.c_str()) != 0;
    view.OnSize(0, 1000, 700);
  }
  ~Shown() { doc.RemoveView(&view); }
};

Shown& Document(int megabytes) {
  static std::unique_ptr<Shown> shown;
  static int size = 0;
  if (!shown || size != megabytes) {
    shown.reset();
    shown = std::make_unique<Shown>(BenchFile(megabytes));
    size = megabytes;
  }
  return *shown;
}

void BM_Load(benchmark::State& state) {
  const std::string path = BenchFile(int(state.range(0)));
  for (auto _ : state) {
    auto doc = std::make_unique<CLumEditDoc>();
    if (!doc->OnOpenDocument(path.c_str())) {
      state.SkipWithError("open failed");
      break;
    }
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
}

void BM_WrapAtWindowWidth(benchmark::State& state) {
  Shown& s = Document(int(state.range(0)));
  if (!s.ok) {
    state.SkipWithError("open failed");
    return;
  }
  for (auto _ : state) {
    s.view.SetWrapMode(WRAP_WINDOW, 0);
    state.PauseTiming();
    state.counters["display_lines"] = s.doc.LineCount();
    state.counters["logical_lines"] = s.doc.LogicalLineCount();
    s.view.SetWrapMode(WRAP_NONE, 0);
    state.ResumeTiming();
  }
}

void BM_Unwrap(benchmark::State& state) {
  Shown& s = Document(int(state.range(0)));
  if (!s.ok) {
    state.SkipWithError("open failed");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    s.view.SetWrapMode(WRAP_WINDOW, 0);
    state.ResumeTiming();
    s.view.SetWrapMode(WRAP_NONE, 0);
  }
}

// Keys typed into the middle of wrapped long lines, 50 into each before the caret moves
// on to another one (untimed), so that no line grows far past a real one.
void BM_TypeInWrappedLine(benchmark::State& state) {
  Shown& s = Document(int(state.range(0)));
  if (!s.ok) {
    state.SkipWithError("open failed");
    return;
  }
  s.view.SetWrapMode(WRAP_WINDOW, 0);
  CLumEditDoc& doc = s.doc;
  int logical = doc.LogicalLineCount() / 2;
  logical -= logical % 3;
  logical += 2;  // a long one
  TextPos pos;
  int typed = 0;
  auto place = [&] {
    pos = TextPos{120, logical};
    doc.NormalizePos(pos);
    s.view.m_caret = pos;
    logical += 3;
  };
  place();
  for (auto _ : state) {
    doc.BeginUndoGroup(1);
    s.view.InsertAt(pos, "x", 1, true);
    doc.EndUndoGroup();
    if (++typed % 50 == 0) {
      state.PauseTiming();
      place();
      state.ResumeTiming();
    }
  }
  s.view.SetWrapMode(WRAP_NONE, 0);
}

}  // namespace

BENCHMARK(BM_Load)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WrapAtWindowWidth)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Unwrap)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TypeInWrappedLine)->Arg(100)->Unit(benchmark::kMicrosecond)->Iterations(5000);

BENCHMARK_MAIN();
