// A 60-row view of a document in the program's display font and the scenario colours,
// painting through the toolkit's device context into an image, for the window benchmarks.
#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

#include "base/EditGlobals.h"
#include "engine/EditDoc.h"
#include "platform/qt/QtDeviceContext.h"
#include "platform/qt/QtViewHost.h"
#include "scenario/CinderView.h"
#include "scenario/FdsKeywords.h"

namespace bench {

constexpr int kRows = 60;
constexpr int kWidth = 1200;

struct Screen {
  explicit Screen(CLumEditDoc& d) : doc(d), host(&view) {
    fds::RegisterKeywordSet(scheme);
    scheme.syntaxColoring = 1;
    doc.AddView(&view);
    view.OnCreate();
    view.SetTypeInfo(&scheme);
    font = CreateFontIndirect(CCinderView::DisplayFontDescription());
    view.SetEditFont(font);
    height = 3 + kRows * theEditGlobals.nLineHeight;
    view.OnSize(0, kWidth, height);
    dc = std::make_unique<qtplatform::QtDeviceContext>(kWidth, height);
  }
  ~Screen() {
    doc.RemoveView(&view);
    theEditGlobals.hMetricsFont = nullptr;
    DeleteFont(font);
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  void Paint(const RECT& rc) { view.OnPaint(*dc, rc); }

  CLumEditDoc& doc;
  CMyEditTypeInfo scheme;
  CLumEditView view;
  qtplatform::QtViewHost host;
  HFONT font = nullptr;
  int height = 0;
  std::unique_ptr<qtplatform::QtDeviceContext> dc;
};

// The benchmarks' main: an offscreen application with the toolkit's device context.
inline int RunOffscreen(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  qtplatform::InstallDesktopDC();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
