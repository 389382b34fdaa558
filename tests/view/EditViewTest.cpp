/*
 * Checks how a view measures its font into theEditGlobals, resets its members, registers its
 * window class, and joins and leaves a document. The font tests replace the desktop device context
 * by a counting one, so they can tell a real measurement from a font recognised as already
 * measured. The globals and the window class flag outlive a single test, so the font fixture
 * clears the measured font before and after each run. The last tests follow the colour scheme from
 * the document's primary view to a later one, and what a document can still ask of a view that is
 * being destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/EditGlobals.h"
#include "support/RecordingDC.h"
#include "view/EditView.h"

namespace {

// Measures on the recording device context and counts how often one was asked for.
class EditFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With no font recorded, the first SetEditFont or OnCreate of each test has to measure,
    // whatever ran before.
    theEditGlobals.hMetricsFont = nullptr;
    SetDesktopDCFactory([this] {
      ++dcRequests;
      return std::make_unique<RecordingDC>();
    });
  }
  void TearDown() override {
    // The factory captured this fixture, so it must be gone before the fixture is. The global font
    // is cleared before the handles are deleted, so it never names a deleted font.
    SetDesktopDCFactory(nullptr);
    theEditGlobals.hMetricsFont = nullptr;
    for (HFONT f : fonts) DeleteFont(f);
  }
  // Keeps every handle for TearDown to delete; the newest is fonts.back(), which the metrics test
  // compares with the global.
  HFONT Font(int height, int weight = 400) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    fonts.push_back(CreateFontIndirect(lf));
    return fonts.back();
  }

  int dcRequests = 0;
  std::vector<HFONT> fonts;
  CLumEditView view;
};

TEST_F(EditFontTest, MetricsFollowTheFont) {
  struct Case {
    // The em height is the height less its leading, in whole numbers: 5 - 0 = 5, 13 - 1 = 12, 30 -
    // 3 = 27. The ruler height stays at 16 for the two small fonts and matches the em height of 27
    // for the large one.
    int height, markSize, emHeight, rulerHeight;
  };
  // RecordingDC: internal leading is height / 8.
  for (Case c : {Case{5, 4, 5, 16}, Case{13, 8, 12, 16}, Case{30, 20, 27, 27}}) {
    SCOPED_TRACE(c.height);
    EXPECT_EQ(1, view.SetEditFont(Font(c.height)));
    const EditGlobals& g = theEditGlobals;
    EXPECT_EQ(fonts.back(), g.hMetricsFont);
    EXPECT_EQ(c.markSize, g.nMarkSize);
    EXPECT_EQ(c.emHeight, g.nEmHeight);
    EXPECT_EQ(c.rulerHeight, g.nRulerHeight);
    EXPECT_EQ(c.height, g.nCaretHeight);
    EXPECT_EQ(2, g.nCaretWidth);
    EXPECT_EQ(c.height, g.nCharHeight);
    EXPECT_EQ(c.height + g.nLineGap, g.nLineHeight);
    EXPECT_EQ(RecordingDC::kCharWidth, g.nAveCharWidth);
    EXPECT_EQ(RecordingDC::kCharWidth, g.nAveCharWidth2);
    EXPECT_EQ(RecordingDC::kCharWidth, g.nDigitWidth);
    EXPECT_EQ(RecordingDC::kCharWidth, g.nSpaceWidth);
    EXPECT_EQ(RecordingDC::kTabWidth, g.nTabGlyphWidth);
    // The larger of the widest glyph (16) and twice the average (16).
    EXPECT_EQ(16, g.nWideCharWidth);
  }
}

TEST_F(EditFontTest, SameFontTwiceMeasuresOnce) {
  HFONT f = Font(20);
  view.SetEditFont(f);
  theEditGlobals.nMarkSize = -1;  // would be overwritten by a second measurement
  EXPECT_EQ(1, view.SetEditFont(f));
  EXPECT_EQ(1, dcRequests);
  EXPECT_EQ(-1, theEditGlobals.nMarkSize);
}

TEST_F(EditFontTest, NullMeasuresTheSystemFont) {
  view.SetEditFont(nullptr);
  // A null argument is recorded as the stock font's own handle, so a null global still means that
  // nothing was measured yet.
  EXPECT_EQ(GetStockSystemFont(), theEditGlobals.hMetricsFont);
  EXPECT_EQ(GetFontDescription(nullptr).lfHeight, theEditGlobals.nCharHeight);
  // Asking for the system font again is the same font.
  view.SetEditFont(nullptr);
  EXPECT_EQ(1, dcRequests);
}

TEST_F(EditFontTest, CreationMeasuresOnlyWhenNothingWasMeasured) {
  // This view finds no measured font and falls back to the system font; the second one below is
  // created after f was set and must leave it in place.
  CLumEditView first;
  EXPECT_EQ(0, first.OnCreate());
  EXPECT_EQ(GetStockSystemFont(), theEditGlobals.hMetricsFont);
  HFONT f = Font(22);
  view.SetEditFont(f);
  CLumEditView second;
  second.OnCreate();
  EXPECT_EQ(f, theEditGlobals.hMetricsFont);
  EXPECT_EQ(&theEditGlobals.defaultScheme, second.m_pTypeInfo);
}

// The using declaration makes ResetMembers public here, so the test can call it alone, without the
// rest of a view's creation.
class ResettableView : public CLumEditView {
 public:
  using CLumEditView::ResetMembers;
};

TEST(EditView, MemberResetClearsEditingStateOnly) {
  ResettableView v;
  EXPECT_EQ(&theEditGlobals.defaultScheme, v.m_pTypeInfo);
  EXPECT_EQ(nullptr, v.m_pEditDoc);
  EXPECT_EQ(nullptr, v.m_pPrintContext);

  PrintJobContext ctx;
  v.m_pPrintContext = &ctx;
  // Every member gets a value that differs from its reset value, so a member the reset forgets
  // shows up below.
  v.m_bOverwrite = v.m_bColumnTracking = v.m_bTracking = v.m_bDragSource = 1;
  v.m_bNeedRewrap = v.m_bDropOnSelf = 1;
  v.m_caret = TextPos{3, 4};
  v.m_nCaretCol = v.m_nCaretY = v.m_nCaretX = v.m_nPreferredX = 7;
  v.m_nTopLine = v.m_nScrollCol = v.m_nVisibleLines = v.m_nSelBytes = 9;
  v.m_nSelMode = SelMode::Column;
  v.m_nSelFirstLine = v.m_nSelLastLine = 5;
  v.m_posWordStart = TextPos{1, 2};
  v.m_posWordEnd = TextPos{5, 2};
  v.m_rcClient = v.m_rcText = v.m_rcColumnBlock = RECT{1, 2, 3, 4};

  v.ResetMembers();

  for (BOOL b : {v.m_bOverwrite, v.m_bColumnTracking, v.m_bTracking, v.m_bDragSource,
                 v.m_bNeedRewrap})
    EXPECT_EQ(0, b);
  EXPECT_EQ(TextPos{}, v.m_caret);
  for (int n : {v.m_nCaretCol, v.m_nCaretY, v.m_nCaretX, v.m_nPreferredX, v.m_nTopLine,
                v.m_nScrollCol, v.m_nVisibleLines, v.m_nSelBytes})
    EXPECT_EQ(0, n);
  EXPECT_EQ(SelMode::Stream, v.m_nSelMode);
  EXPECT_EQ(-1, v.m_nSelFirstLine);
  EXPECT_EQ(-1, v.m_nSelLastLine);
  // Left alone: pointers, the drop flag, the word and the rectangles.
  EXPECT_EQ(&ctx, v.m_pPrintContext);
  EXPECT_EQ(1, v.m_bDropOnSelf);
  EXPECT_EQ((TextPos{1, 2}), v.m_posWordStart);
  EXPECT_EQ((TextPos{5, 2}), v.m_posWordEnd);
  EXPECT_EQ((RECT{1, 2, 3, 4}), v.m_rcClient);
  EXPECT_EQ((RECT{1, 2, 3, 4}), v.m_rcColumnBlock);
  // ctx was declared after v and is destroyed first, so the pointer is taken back before v is left
  // holding a dead object.
  v.m_pPrintContext = nullptr;
}

TEST(EditView, WindowClassIsSetUpOnce) {
  CLumEditView a, b;
  CREATESTRUCT csA, csB;
  a.PreCreateWindow(csA);
  ASSERT_TRUE(g_bEditViewClassRegistered);
  std::strcpy(g_szEditViewClass, "kept");  // a second registration would overwrite it
  b.PreCreateWindow(csB);
  EXPECT_STREQ("kept", csB.lpszClass);
  // This compares pointers, not text: both structures must refer to the one shared name buffer.
  EXPECT_EQ(csA.lpszClass, csB.lpszClass);
  EXPECT_EQ(UINT(CS_DBLCLKS), csB.classStyle);
}

TEST(EditView, DestroyReleasesThePrintContext) {
  CLumEditView v;
  // Allocated with new because OnDestroy takes over its release; the test itself never deletes it.
  v.m_pPrintContext = new PrintJobContext;
  v.m_pPrintContext->m_font = CreateFontIndirect(LOGFONT{});
  v.OnDestroy();
  EXPECT_EQ(nullptr, v.m_pPrintContext);
}

}  // namespace

#include "engine/EditDoc.h"

namespace {

TEST(EditView, LaterViewTakesThePrimaryViewsScheme) {
  CLumEditDoc doc;
  CLumEditView first, second;
  doc.AddView(&first);
  first.OnCreate();
  // The first view is already primary when it asks, so it keeps the default.
  EXPECT_EQ(&theEditGlobals.defaultScheme, first.m_pTypeInfo);
  EXPECT_EQ(&doc, first.m_pEditDoc);

  CMyEditTypeInfo scheme;
  // Setting the scheme on the document reaches the attached first view at once. The second view is
  // not in the list yet and picks it up in OnCreate, so its AddView has to come first.
  doc.SetTypeInfo(&scheme);
  EXPECT_EQ(&scheme, first.m_pTypeInfo);
  doc.AddView(&second);
  second.OnCreate();
  EXPECT_EQ(&scheme, second.m_pTypeInfo);
  doc.RemoveView(&second);
  doc.RemoveView(&first);
}

}  // namespace

namespace {

// A document that still asks an outgoing view for its state when it learns that its view
// list changed: the view must still be a whole edit view at that moment.
class HandOverDoc : public CLumEditDoc {
 public:
  // Compares the remembered list with the current one and records the scheme of each view that has
  // left. If the view left only in its base class destructor, the dynamic_cast would give null and
  // a null would be recorded.
  void OnChangedViewList() override {
    for (CView* v : known) {
      if (std::find(GetViews().begin(), GetViews().end(), v) != GetViews().end()) continue;
      auto* ev = dynamic_cast<CLumEditView*>(v);
      handedOver.push_back(ev ? ev->GetTypeInfo() : nullptr);
    }
    // Updated after the loop, since the old list is what shows who left.
    known = GetViews();
    CLumEditDoc::OnChangedViewList();
  }
  std::vector<CView*> known;
  std::vector<CMyEditTypeInfo*> handedOver;
};

TEST(EditView, DestroyedViewLeavesTheDocumentWhileStillWhole) {
  for (bool primaryFirst : {true, false}) {
    SCOPED_TRACE(primaryFirst);
    // Declared before the views, so the document outlives the remaining one, which leaves it at
    // the end of the pass.
    HandOverDoc doc;
    auto first = std::make_unique<CLumEditView>();
    auto second = std::make_unique<CLumEditView>();
    doc.AddView(first.get());
    doc.AddView(second.get());
    IEditView* survivor = primaryFirst ? second.get() : first.get();
    (primaryFirst ? first : second).reset();
    EXPECT_EQ(survivor, doc.GetPrimaryView());
    EXPECT_EQ(1u, doc.GetViews().size());
    // One entry exactly, and not null: the outgoing view was reported once and could still hand
    // over its default scheme.
    EXPECT_EQ(std::vector<CMyEditTypeInfo*>{&theEditGlobals.defaultScheme}, doc.handedOver);
  }
}

}  // namespace
