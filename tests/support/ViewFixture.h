// A document shown in an edit view on the recording host, measured with the recording
// device context: every byte 8 pixels wide, a tab glyph 32, a double-byte character 16,
// a 16-pixel font, so lines are 26 pixels high (10 of them the gap).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/EditGlobals.h"
#include "engine/EditDoc.h"
#include "platform/Font.h"
#include "support/RecordingDC.h"
#include "support/DocProbe.h"
#include "support/RecordingViewHost.h"
#include "view/EditView.h"

// A view of type View on the recording host and device context, in the 16-pixel test
// font; the scenario view's tests take it with their own view type.
template <class View>
class RecordingViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    theEditGlobals.hMetricsFont = nullptr;
    SetDesktopDCFactory([] { return std::make_unique<RecordingDC>(); });
    LOGFONT lf;
    lf.lfHeight = 16;
    font = CreateFontIndirect(lf);
    doc.AddView(&view);
    view.AttachHost(&host);
    view.OnCreate();
    view.SetEditFont(font);
  }
  void TearDown() override {
    doc.RemoveView(&view);
    view.AttachHost(nullptr);
    SetDesktopDCFactory(nullptr);
    theEditGlobals.hMetricsFont = nullptr;
    DeleteFont(font);
  }

  CLumEditDoc doc;
  View view;
  RecordingViewHost host;
  HFONT font = nullptr;
};

class ViewFixture : public RecordingViewTest<CLumEditView> {
 protected:
  void SetUp() override {
    RecordingViewTest::SetUp();
    doc.SetShowRuler(0);
    doc.SetShowLineNumbers(1);
    doc.SetShowWhitespace(0);
    doc.SetShowLineEnds(0);
  }

  // Lines, each but the last followed by a break; the view sized 800 x 600.
  void Load(const std::vector<std::string>& lines, int eolType = EOL_CRLF) {
    doc.SetEolType(eolType);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const bool last = i + 1 == lines.size();
      doc.InsertLine(int(i), lines[i].data(), int(lines[i].size()),
                     last ? 0u : std::uint32_t(ELF_HAS_EOL));
    }
    DocProbe::CountInsertedLines(doc);
    view.OnSize(0, 800, 600);
    host.ClearRecords();
  }
  const EditLine& Line(int i) const { return doc.Line(i); }
};
