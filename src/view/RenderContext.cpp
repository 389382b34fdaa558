#include "view/RenderContext.h"

RenderContext::~RenderContext() {
  DeleteFont(m_font);
  m_font = nullptr;
}

// The print lines go back to the pool before the base gives up its font.
PrintJobContext::~PrintJobContext() { m_lines.Release(); }
