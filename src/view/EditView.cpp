#include "view/EditView.h"

#include <algorithm>
#include <cstring>

#include "engine/EditDoc.h"
#include "base/EditGlobals.h"
#include "platform/SysColors.h"

bool g_bEditViewClassRegistered = false;
char g_szEditViewClass[64] = {};

namespace {
// Qt delivers double clicks to every widget; what remains of a window class is its name.
const char kEditViewClassName[] = "ScorchpadEditView";
}  // namespace

CLumEditView::CLumEditView() {
  m_pEditDoc = nullptr;
  m_pPrintContext = nullptr;
  m_pTypeInfo = &theEditGlobals.defaultScheme;
  ResetMembers();
}

CLumEditView::~CLumEditView() {
  // The document calls its edit views through the pointers it keeps; it must stop doing so
  // while this is still a whole edit view, not once only the framework's base is left.
  if (m_pDocument) m_pDocument->RemoveView(this);
  if (m_pHost) m_pHost->ViewDestroyed();
  m_pHost = nullptr;
}

void CLumEditView::ResetMembers() {
  m_bOverwrite = 0;
  m_bColumnTracking = 0;
  m_bTracking = 0;
  m_bDragSource = 0;
  m_bNeedRewrap = 0;
  m_caret = TextPos{};
  m_nCaretCol = 0;
  m_nCaretY = 0;
  m_nCaretX = 0;
  m_nPreferredX = 0;
  m_nTopLine = 0;
  m_nScrollCol = 0;
  m_nVisibleLines = 0;
  m_nSelBytes = 0;
  m_nSelMode = SelMode::Stream;
  m_nSelFirstLine = -1;
  m_nSelLastLine = -1;
}

BOOL CLumEditView::PreCreateWindow(CREATESTRUCT& cs) {
  if (!g_bEditViewClassRegistered) {
    std::strncpy(g_szEditViewClass, kEditViewClassName, sizeof g_szEditViewClass - 1);
    g_szEditViewClass[sizeof g_szEditViewClass - 1] = '\0';
    g_bEditViewClassRegistered = true;
  }
  cs.lpszClass = g_szEditViewClass;
  cs.classStyle = CS_DBLCLKS;
  return 1;
}

int CLumEditView::OnCreate() {
  m_pEditDoc = dynamic_cast<CLumEditDoc*>(GetDocument());
  CMyEditTypeInfo* scheme = m_pEditDoc ? m_pEditDoc->GetFirstViewScheme() : nullptr;
  m_pTypeInfo = scheme ? scheme : &theEditGlobals.defaultScheme;
  if (!theEditGlobals.hMetricsFont) SetEditFont(nullptr);
  // The host registers the window for drops; the view only notes that it has.
  m_dropTarget = this;
  return 0;
}

void CLumEditView::OnDestroy() { ReleasePrintContext(); }

void CLumEditView::OnInitialUpdate() {
  ResetMembers();
  RecalcLayout();
  PlaceCaret(m_nCaretX, PC_UPDATE, PC_UPDATE);
  if (IsPrimaryView()) SetWrapMode(DocWrapMode(), DocWrapWidth());
  SetScrollRanges(SB_HORZ);
  SetScrollPosition(SB_HORZ, 0);
  SetScrollRanges(SB_VERT);
  SetScrollPosition(SB_VERT, 0);
  CView::OnInitialUpdate();
}

// As the framework does for a view that draws itself: any update repaints everything.
void CLumEditView::OnUpdate(CView*, long, void*) {
  if (m_pHost) m_pHost->InvalidateRect(nullptr);
}

void CLumEditView::SetTypeInfo(CMyEditTypeInfo* scheme) {
  m_pTypeInfo = scheme ? scheme : &theEditGlobals.defaultScheme;
}

bool CLumEditView::IsPrimaryView() const {
  return m_pEditDoc && m_pEditDoc->GetPrimaryView() == static_cast<const IEditView*>(this);
}
int CLumEditView::DocLineCount() const { return m_pEditDoc ? m_pEditDoc->LineCount() : 0; }
int CLumEditView::DocWrapMode() const { return m_pEditDoc ? m_pEditDoc->GetWrapMode() : WRAP_NONE; }
int CLumEditView::DocWrapWidth() const { return m_pEditDoc ? m_pEditDoc->GetWrapWidth() : 0; }

void CLumEditView::OnSize(UINT /*type*/, int cx, int cy) {
  m_rcClient = RECT{0, 0, cx, cy};
  RecalcLayout();
  int lines = DocLineCount();
  if (lines > 0) {
    if (DocWrapMode() == WRAP_WINDOW && IsPrimaryView()) {
      m_bNeedRewrap = 1;
      if (m_pHost && m_pHost->IsFrameActive()) SetWrapMode(WRAP_WINDOW, 0);
    }
    if (DocLineCount() < m_nVisibleLines) ScrollToShow(0, m_nCaretX);
  }
  SetScrollRanges(SB_HORZ);
  SetScrollRanges(SB_VERT);
  if (DocLineCount() > 0) PlaceCaret(m_nCaretX, PC_KEEP, PC_KEEP);
}

void CLumEditView::OnShowWindow(bool, UINT) {}

void CLumEditView::OnRButtonUp(UINT, POINT) {}

// The caret keeps its place in the text; on screen it follows, or hides outside the text.
void CLumEditView::OnVScroll(int code, int) {
  m_nTopLine = ScrollLines(code);
  PlaceCaret(m_nCaretX, PC_KEEP, PC_KEEP);
}

void CLumEditView::OnHScroll(int code, int) {
  m_nScrollCol = ScrollColumns(code);
  PlaceCaret(m_nCaretX, PC_KEEP, PC_KEEP);
}

void CLumEditView::OnSetFocus() {
  if (m_bNeedRewrap && DocWrapMode() == WRAP_WINDOW) SetWrapMode(WRAP_WINDOW, 0);
  // The per-line selection ranges are the document's: one view holds a selection at a time.
  if (CLumEditView* other = GetOtherView(); other && other->m_nSelFirstLine != -1)
    other->ClearSelection();
  ClampCaret();
  CreateEditCaret();
  PlaceCaret(TextPosToX(&m_caret), PC_UPDATE, PC_KEEP);
}

void CLumEditView::OnKillFocus() { DestroyEditCaret(); }

bool CLumEditView::HasCommandHandler(UINT id) const { return m_commands.Find(id) != nullptr; }

bool CLumEditView::OnCommand(UINT id) { return m_commands.Execute(id); }

// All screen drawing happens in the paint handler.
void CLumEditView::OnDraw(IDeviceContext*) {}

int CLumEditView::SetEditFont(HFONT font) {
  EditGlobals& g = theEditGlobals;
  if (!font) font = GetStockSystemFont();
  if (font == g.hMetricsFont) return 1;

  std::unique_ptr<IDeviceContext> dc = GetDesktopDC();
  if (!dc && m_pHost) dc = m_pHost->GetClientDC();
  if (!dc) return 1;  // nothing to measure on: keep the metrics there are

  HFONT old = dc->SelectFont(font);
  TEXTMETRIC tm;
  dc->GetTextMetrics(&tm);
  int digit = 0;
  for (char c = '0'; c <= '9'; ++c) digit = std::max(digit, int(dc->GetTextExtent(&c, 1).cx));
  int space = dc->GetTextExtent(" ", 1).cx;
  int tab = dc->GetTextExtent("\t", 1).cx;
  dc->SelectFont(old);

  g.hMetricsFont = font;
  g.nDigitWidth = digit;
  g.nSpaceWidth = space;
  g.nTabGlyphWidth = tab;
  g.nCaretHeight = tm.tmHeight;
  g.nCaretWidth = 2 * GetBorderWidth();
  g.nAveCharWidth = tm.tmAveCharWidth;
  g.nCharHeight = tm.tmHeight;
  g.nWideCharWidth = std::max(tm.tmMaxCharWidth, 2 * tm.tmAveCharWidth);
  g.nMarkSize = std::max(4, (2 * tm.tmHeight) / 3);
  g.nAveCharWidth2 = tm.tmAveCharWidth;
  g.nLineHeight = tm.tmHeight + g.nLineGap;
  g.nEmHeight = tm.tmHeight - tm.tmInternalLeading;
  g.nRulerHeight = std::max(16, g.nEmHeight);
  return 1;
}
