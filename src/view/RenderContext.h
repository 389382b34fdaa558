// The state of one print job: what the printer is, how the page is divided, the fonts and
// colours the job prints with. Lives from the start of a print job to its end.
#pragma once
#include "base/Pools.h"
#include "platform/DeviceContext.h"
#include "platform/Font.h"
#include "platform/Types.h"
#include "base/TypeInfo.h"

struct PrintColor {
  BYTE free = 0;
  COLORREF color = 0;
};

class RenderContext {
 public:
  RenderContext() = default;
  virtual ~RenderContext();
  RenderContext(const RenderContext&) = delete;
  RenderContext& operator=(const RenderContext&) = delete;

  BOOL m_bColour = 0;
  BOOL m_bLineNumbers = 0;
  IDeviceContext* m_pPrinterDC = nullptr;  // only while the job is being set up
  IDeviceContext* m_pScreenDC = nullptr;   // only while the job is being set up
  HFONT m_pScreenFont = nullptr;           // the edit font; not owned
  int m_nWrapMode = 0;
  int m_nFromPage = 0;
  int m_nToPage = 0;
  RECT m_rcPage{};
  HFONT m_font = nullptr;  // the print font; owned
  PrintColor m_colors[CMyEditTypeInfo::kColors] = {};
  float m_fScaleX = 0;
  float m_fScaleY = 0;
  int m_nTabGlyphWidth = 0;
  int m_nSpaceWidth = 0;
  int m_nWideCharWidth = 0;
  int m_nTabWidth = 0;
  int m_nLineHeight = 0;
  int m_nPageCount = 0;
  int m_nPrintLines = 0;
  int m_nLinesPerPage = 0;
  int m_nLexValidLine = 0;
  int m_nFirstLine = 0;
  int m_nEndLine = 0;
  COLORREF m_crCurrent = 0;
  RECT m_rcLine{};
  RECT m_rcText{};
  RECT m_rcNumbers{};
};

// The print job's context: adds the print lines, laid out for the page width.
class PrintJobContext : public RenderContext {
 public:
  PrintJobContext() = default;
  ~PrintJobContext() override;

  ByteBuffer m_lines;  // EditLine records
};
