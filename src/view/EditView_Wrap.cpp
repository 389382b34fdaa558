// Word wrap on the view's side: the measuring a layout needs (the edit font, the text
// area's width, the scheme's tab size) handed to the engine's layout.
#include "base/EditGlobals.h"
#include "base/TypeInfo.h"
#include "engine/EditDoc.h"
#include "engine/WrapLayout.h"
#include "view/EditView.h"

WrapContext CLumEditView::MakeWrapContext(int mode, int width) {
  const EditGlobals& g = theEditGlobals;
  WrapContext ctx;
  if (mode == WRAP_WINDOW) ctx.hdc = MeasuringDC();
  ctx.nWideCharWidth = g.nWideCharWidth;
  ctx.nTabGlyphWidth = g.nTabGlyphWidth;
  ctx.nSpaceWidth = g.nSpaceWidth;
  ctx.nTabSize = m_pTypeInfo ? m_pTypeInfo->tabWidth : 8;
  ctx.nWidth = width;
  return ctx;
}

int CLumEditView::WrapAllPixels(int width) {
  if (!m_pEditDoc) return 0;
  WrapContext ctx = MakeWrapContext(WRAP_WINDOW, width);
  return m_pEditDoc->WrapAll(WRAP_WINDOW, ctx);
}

int CLumEditView::WrapAllColumns(int cols) {
  if (!m_pEditDoc) return 0;
  WrapContext ctx = MakeWrapContext(WRAP_COLUMNS, cols);
  return m_pEditDoc->WrapAll(WRAP_COLUMNS, ctx);
}

void CLumEditView::UnwrapAll() {
  if (m_pEditDoc) m_pEditDoc->UnwrapAll();
}

void CLumEditView::WrapLinePixels(ByteBuffer& buf, const EditLine* head, WrapContext& ctx) {
  ::WrapLinePixels(buf, head, ctx);
}

void CLumEditView::WrapLineColumns(ByteBuffer& buf, const EditLine* head, WrapContext& ctx) {
  ::WrapLineColumns(buf, head, ctx);
}

int CLumEditView::WrapWidthNow() const {
  if (!m_pEditDoc) return 0;
  return m_pEditDoc->GetWrapMode() == WRAP_WINDOW ? m_rcText.Width() : m_pEditDoc->GetWrapWidth();
}

int CLumEditView::RewrapLine(ByteBuffer& buf, const EditLine* head) {
  if (!m_pEditDoc) return IEditView::RewrapLine(buf, head);
  const int mode = m_pEditDoc->GetWrapMode();
  WrapContext ctx = MakeWrapContext(mode, WrapWidthNow());
  return LayoutOneLine(buf, head, mode, ctx);
}

int CLumEditView::RewrapLines(ByteBuffer& buf, ConstLineRecords heads, int n, int& index) {
  if (!m_pEditDoc) return IEditView::RewrapLines(buf, heads, n, index);
  const int mode = m_pEditDoc->GetWrapMode();
  WrapContext ctx = MakeWrapContext(mode, WrapWidthNow());
  return LayoutLines(buf, heads, n, index, mode, ctx);
}
