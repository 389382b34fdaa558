// Printing: the print job is built once per run of the print loop, then each page is drawn
// by the same row painter as the screen, with the printer's metrics and colours.
#include <algorithm>
#include <exception>

#include "base/EditGlobals.h"
#include "base/Pools.h"
#include "engine/EditDoc.h"
#include "engine/WrapLayout.h"
#include "platform/CodePage.h"
#include "platform/DeviceContext.h"
#include "syntax/Lexer.h"
#include "view/EditView.h"
#include "view/RowPainter.h"

namespace {
constexpr int kPrintBufferBytes = 32760;

// How wide a laid-out row prints: measured as the screen measures it, each TAB as wide as
// the columns it spans from where the row starts.
int PrintRowWidth(const EditLine& row, const WrapContext& ctx) {
  // The starting column matters for a TAB: with a tab size of 4, one at column 6 spans two
  // columns, but one at column 8 spans four.
  int column = row.nStartCol;
  return MeasureTabbed(*ctx.hdc, row.pText, row.nLength, column, ctx.nTabSize,
                       ctx.nSpaceWidth, ctx.nTabGlyphWidth);
}
}  // namespace

// Also called when no job exists; deleting null does nothing, and clearing the pointer makes a
// second call harmless.
void CLumEditView::ReleasePrintContext() {
  delete m_pPrintContext;
  m_pPrintContext = nullptr;
}

BOOL CLumEditView::OnSetupPrintContext(RenderContext*) { return 1; }

bool CLumEditView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

// Replaces each job colour by the nearest one the printer has. Entries marked free, and those that
// would come out white or have no match, take the ink colour, so that text does not vanish on
// white paper.
void CLumEditView::MapPrintColors(RenderContext* rc) {
  if (!rc || !rc->m_pPrinterDC) return;
  IDeviceContext& dc = *rc->m_pPrinterDC;
  const COLORREF white = dc.GetNearestColor(0x00FFFFFF);
  COLORREF ink = dc.GetNearestColor(rc->m_colors[CLR_TEXT].color);
  // The ink is the text colour unless that is itself white or unavailable; then the printer's
  // nearest to black stands in.
  if (ink == CLR_NONE || ink == white) ink = dc.GetNearestColor(0);
  for (PrintColor& c : rc->m_colors) {
    if (c.free) {
      c.color = ink;
      continue;
    }
    const COLORREF near = dc.GetNearestColor(c.color);
    c.color = near == CLR_NONE || near == white ? ink : near;
  }
}

void CLumEditView::OnBeginPrinting(IDeviceContext* dc, CPrintInfo* info) {
  // A job left from an earlier run is dropped first, as m_pPrintContext owns just one.
  ReleasePrintContext();
  CLumEditDoc* doc = m_pEditDoc;
  if (!dc || !doc || !m_pTypeInfo) {
    if (info) info->m_bContinuePrinting = 0;
    return;
  }
  const EditGlobals& g = theEditGlobals;
  const CMyEditTypeInfo& scheme = *m_pTypeInfo;
  auto* job = new PrintJobContext;
  m_pPrintContext = job;
  IDeviceContext* screen = MeasuringDC();

  // Ratio of printer to screen resolution, with 96 assumed where the screen gives no usable value.
  // A 600 dpi printer against 96 gives 6.25.
  auto scale = [&](int index) {
    const int s = screen ? screen->GetDeviceCaps(index) : 96;
    return float(dc->GetDeviceCaps(index)) / float(s > 0 ? s : 96);
  };
  job->m_fScaleX = scale(LOGPIXELSX);
  job->m_fScaleY = scale(LOGPIXELSY);
  job->m_pPrinterDC = dc;
  job->m_pScreenDC = screen;
  job->m_pScreenFont = g.hMetricsFont;
  job->m_bColour = scheme.syntaxColoring;
  job->m_bLineNumbers = doc->GetShowLineNumbers();
  job->m_nFromPage = info ? int(info->GetFromPage()) : 1;
  job->m_nToPage = info ? int(info->GetToPage()) : 0xFFFF;
  for (int i = 0; i < CMyEditTypeInfo::kColors; ++i) {
    job->m_colors[i].free = scheme.colorTable[i].free;
    job->m_colors[i].color = scheme.colorTable[i].color;
  }
  MapPrintColors(job);
  job->m_nTabWidth = scheme.tabWidth;
  job->m_nWrapMode = doc->GetWrapMode();
  job->m_rcPage = RECT{0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES)};

  // The hook runs after the defaults are filled in, so it can change them. A zero answer ends the
  // printing and frees the job.
  if (!OnSetupPrintContext(job)) {
    if (info) info->m_bContinuePrinting = 0;
    ReleasePrintContext();
    return;
  }
  // A font already set by the hook is kept. Otherwise the screen font is scaled by height: -16 at
  // a ratio of 6.25 becomes -100.
  if (!job->m_font) {
    LOGFONT lf = GetFontDescription(job->m_pScreenFont);
    // A font of default size has no height to scale: take the one the screen shows.
    if (lf.lfHeight == 0 && screen) {
      TEXTMETRIC tm;
      screen->GetTextMetrics(&tm);
      lf.lfHeight = tm.tmHeight;
    }
    lf.lfHeight = int(float(lf.lfHeight) * job->m_fScaleY);
    // Zero lets the font mapper choose a width that suits the new height.
    lf.lfWidth = 0;
    job->m_font = CreateFontIndirect(lf);
    MapPrintColors(job);
  }

  // The printer font must be selected before the layout, because both steps below measure text
  // with whatever font the context holds.
  const HFONT old = dc->SelectFont(job->m_font);
  bool laidOut = false;
  try {
    LayOutPrintPage(*job, *dc);
    BuildPrintLines(*job, *dc);
    // No printed row has a lex state yet; PrintPageLines moves on from here page by page.
    job->m_nLexValidLine = -1;
    laidOut = true;
  } catch (const std::exception& e) {
    doc->Notify(CLumEditDoc::ExceptionCode(&e), 0);
  }
  if (laidOut) {
    const int n = std::max(1, job->m_nLinesPerPage);
    // An empty document still prints its one empty page.
    job->m_nPageCount = std::max(1, (job->m_nPrintLines + n - 1) / n);
    // The requested range is fitted to the pages that exist. Asking for 2 to 65535 of a 3-page job
    // gives 2 to 3, and a reversed range is turned round.
    int from = std::clamp(job->m_nFromPage, 1, job->m_nPageCount);
    int to = std::clamp(job->m_nToPage, 1, job->m_nPageCount);
    if (from > to) std::swap(from, to);
    job->m_nFromPage = from;
    job->m_nToPage = to;
    if (info) {
      info->SetMinPage(UINT(from));
      info->m_nFromPage = UINT(from);
      info->SetMaxPage(UINT(to));
      info->m_nToPage = UINT(to);
    }
  } else if (info) {
    // Nothing was laid out, so there is nothing to print.
    info->m_bContinuePrinting = 0;
  }
  dc->SelectFont(old);
  // The job outlives this call but the two contexts are not kept with it; OnPrint draws on the
  // context it is given.
  job->m_pPrinterDC = nullptr;
  job->m_pScreenDC = nullptr;
}

// Measures with the font selected in dc and splits the page into a number column, a gutter and the
// text. Results go into the job, where BuildPrintLines needs the text width and OnPrint the rows
// per page.
void CLumEditView::LayOutPrintPage(PrintJobContext& job, IDeviceContext& dc) {
  const EditGlobals& g = theEditGlobals;
  int digit = 0;
  // Digits may differ in width, so the widest one sizes the number column.
  for (char c = '0'; c <= '9'; ++c) digit = std::max(digit, int(dc.GetTextExtent(&c, 1).cx));
  job.m_nSpaceWidth = dc.GetTextExtent(" ", 1).cx;
  job.m_nTabGlyphWidth = dc.GetTextExtent("\t", 1).cx;
  TEXTMETRIC tm;
  dc.GetTextMetrics(&tm);
  job.m_nWideCharWidth = std::max(tm.tmMaxCharWidth, 2 * tm.tmAveCharWidth);
  // At least 1, since the page height is divided by it below.
  job.m_nLineHeight = std::max(1, tm.tmHeight + int(float(g.nLineGap) * job.m_fScaleY));

  int width = 0, gap = 0;
  if (job.m_bLineNumbers) {
    // For 1200 lines and a digit 50 wide the column is 4 * 50 = 200; a screen gutter of 8 at 6.25
    // adds 50, so text starts 250 from the page's left.
    width = DecimalDigits(m_pEditDoc->LogicalLineCount()) * digit;
    gap = int(float(m_nGutterWidth) * job.m_fScaleX);
  }
  const RECT& page = job.m_rcPage;
  job.m_rcNumbers = RECT{page.left, page.top, page.left + width, page.bottom};
  job.m_rcText = RECT{job.m_rcNumbers.right + gap, page.top, page.right, page.bottom};
  job.m_nLinesPerPage = job.m_rcText.Height() / job.m_nLineHeight;
}

void CLumEditView::BuildPrintLines(PrintJobContext& job, IDeviceContext& dc) {
  CLumEditDoc* doc = m_pEditDoc;
  const int logical = doc->LogicalLineCount();
  // Rounding up keeps the notices at 100 or fewer: 250 lines give a step of 3 and 84 notices, and
  // the call after the loop then reports 100.
  const int step = std::max(1, (logical + 99) / 100);
  int progress = 0;
  auto advance = [&](int j) {
    if (j % step == 0) doc->Notify(3, ++progress);
  };

  // Paper has no horizontal scroll: whatever the screen does, a row wider than the page
  // continues on the next printed row (which gets no number), so no text is lost.
  WrapContext ctx;
  ctx.hdc = &dc;
  ctx.nWideCharWidth = job.m_nWideCharWidth;
  ctx.nTabGlyphWidth = job.m_nTabGlyphWidth;
  ctx.nSpaceWidth = job.m_nSpaceWidth;
  ctx.nTabSize = job.m_nTabWidth;
  const int pageWidth = job.m_rcText.Width();
  const bool columns = job.m_nWrapMode == WRAP_COLUMNS;
  BeginWrapBuffer(job.m_lines, ctx, kPrintBufferBytes);
  for (int i = 0, j = 0; i < doc->LineCount(); ++i) {
    const EditLine& head = doc->Line(i);
    // Screen wrapping is ignored: each logical line is laid out afresh from its head record.
    if (head.flags & ELF_CONTINUATION) continue;
    const int first = ctx.nCount;
    bool wrapped = false;
    if (columns) {
      // The screen's column breaks are kept as long as every row of the line fits.
      ctx.nWidth = doc->GetWrapWidth();
      WrapLineColumns(job.m_lines, &head, ctx);
      wrapped = true;
      auto* rows = reinterpret_cast<EditLine*>(job.m_lines.pData);
      for (int k = first; k < ctx.nCount && wrapped; ++k)
        wrapped = PrintRowWidth(rows[k], ctx) < pageWidth;
      // Takes back the rows just added, so the pixel wrap below writes the line again from the
      // same place.
      if (!wrapped) ctx.nCount = first;
    }
    if (!wrapped) {
      ctx.nWidth = pageWidth;
      WrapLinePixels(job.m_lines, &head, ctx);
    }
    // The pointer is read again after wrapping and not carried over from before it, as the buffer
    // may have been replaced while rows were added.
    auto* out = reinterpret_cast<EditLine*>(job.m_lines.pData);
    // Only the first row of a line is given its number here.
    out[first].nLogical = j;
    // Clears the selection in the printed rows, so what is selected on screen does not show on
    // paper.
    for (int k = first; k < ctx.nCount; ++k) out[k].nSelStart = out[k].nSelEnd = -1;
    advance(j++);
  }
  job.m_nPrintLines = ctx.nCount;
  if (progress < 100) doc->Notify(3, 100);
}

void CLumEditView::OnPrepareDC(IDeviceContext* dc, CPrintInfo* info) {
  CView::OnPrepareDC(dc, info);
  // Ends the print loop once the current page has passed the last one wanted.
  if (m_pPrintContext && info && int(info->m_nCurPage) > m_pPrintContext->m_nToPage)
    info->m_bContinuePrinting = 0;
}

void CLumEditView::OnPrint(IDeviceContext* dc, CPrintInfo* info) {
  auto* job = dynamic_cast<PrintJobContext*>(m_pPrintContext);
  if (!job || !dc || !info) return;
  const int p = std::min(int(info->m_nCurPage) - 1, job->m_nToPage - 1);
  // Page 3 at 50 rows a page starts at row 100; with 120 rows in all, the end is held at 120.
  job->m_nFirstLine = std::clamp(p * job->m_nLinesPerPage, 0, job->m_nPrintLines);
  job->m_nEndLine = std::min(job->m_nFirstLine + job->m_nLinesPerPage, job->m_nPrintLines);

  const int saved = dc->SaveDC();
  const HFONT font = dc->SelectFont(job->m_font);
  const COLORREF pen = dc->SelectPen(0);
  const int bkMode = dc->SetBkMode(TRANSPARENT);
  const UINT textAlign = dc->SetTextAlign(TA_NOUPDATECP);
  const COLORREF fg = dc->SetTextColor(job->m_colors[CLR_TEXT].color);
  const COLORREF bg = dc->GetNearestColor(0x00FFFFFF);
  const COLORREF oldBg = dc->SetBkColor(bg);
  try {
    PrintPageLines(*job, *dc);
  } catch (const std::exception& e) {
    // The error is reported and not passed on, so the context is still put back below.
    if (m_pEditDoc) m_pEditDoc->Notify(CLumEditDoc::ExceptionCode(&e), 0);
  }
  dc->SetBkColor(oldBg);
  dc->SetTextColor(fg);
  dc->SetTextAlign(textAlign);
  dc->SetBkMode(bkMode);
  dc->SelectPen(pen);
  dc->SelectFont(font);
  // Also removes a row's clip that is still selected if the drawing threw.
  dc->RestoreDC(saved);
}

void CLumEditView::PrintPageLines(PrintJobContext& job, IDeviceContext& dc) {
  const CMyEditTypeInfo& scheme = *m_pTypeInfo;
  auto* lines = reinterpret_cast<EditLine*>(job.m_lines.pData);
  if (!lines || job.m_nEndLine <= job.m_nFirstLine) return;

  PaintState ps;
  ps.bPrinting = 1;
  ps.bColorNumbers = 0;
  ps.m_bShowLineNumbers = job.m_bLineNumbers;
  ps.bColour = job.m_bColour && scheme.syntaxColoring;
  ps.nSpaceWidth = job.m_nSpaceWidth;
  ps.nTabGlyphWidth = job.m_nTabGlyphWidth;
  ps.nLineHeight = job.m_nLineHeight;
  ps.nTabWidth = job.m_nTabWidth;
  ps.rcNumbers = job.m_rcNumbers;
  ps.nGutterWidth = job.m_rcText.left - job.m_rcNumbers.right;
  for (int i = 0; i < CMyEditTypeInfo::kColors; ++i) ps.colors[i] = job.m_colors[i].color;

  std::unique_ptr<CLineLexer> lexer;
  if (ps.bColour) {
    lexer = std::make_unique<CLineLexer>(&scheme);
    // Goes one row beyond the page where there is one. The valid line is kept in the job, so a
    // later page need not start from the top.
    const int target = std::min(job.m_nEndLine, job.m_nPrintLines - 1);
    lexer->UpdateLexStates(target, job.m_nPrintLines - 1, 0, job.m_nLexValidLine, lines);
  }
  CRowPainter painter(ps, dc, lexer.get());
  job.m_rcLine = job.m_rcText;
  job.m_rcLine.bottom = job.m_rcLine.top + job.m_nLineHeight;
  for (int i = job.m_nFirstLine; i < job.m_nEndLine; ++i) {
    const EditLine& line = lines[i];
    // ps changes after the painter was built on it, so this relies on the painter reading ps
    // itself and not a copy.
    ps.nTextY = job.m_rcLine.top;
    ps.rcTextPart = job.m_rcLine;
    // Comes before the clip is set, because the number lies outside the text rectangle.
    painter.NumberArea(line.nLogical);
    if (line.pText && line.nLength > 0) {
      // Clipped without saving the context: a restore would take back the text colour
      // the painter believes is still set.
      dc.SelectClipRect(&job.m_rcLine);
      painter.Row(line, false, false, false);
      dc.SelectClipRect(nullptr);
    }
    job.m_rcLine.top += job.m_nLineHeight;
    job.m_rcLine.bottom += job.m_nLineHeight;
  }
}

void CLumEditView::OnEndPrinting(IDeviceContext*, CPrintInfo*) { ReleasePrintContext(); }
