#include "platform/Font.h"

namespace {
const LOGFONT& StockDescription() {
  static const LOGFONT stock = [] {
    LOGFONT lf;
    lf.lfHeight = 16;
    lf.lfWeight = 700;
    return lf;
  }();
  return stock;
}
}  // namespace

HFONT CreateFontIndirect(const LOGFONT& lf) { return new LOGFONT(lf); }

void DeleteFont(HFONT font) {
  if (!font || font == GetStockSystemFont()) return;
  delete static_cast<const LOGFONT*>(font);
}

HFONT GetStockSystemFont() { return &StockDescription(); }

const LOGFONT& GetFontDescription(HFONT font) {
  return font ? *static_cast<const LOGFONT*>(font) : StockDescription();
}
