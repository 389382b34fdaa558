#include "app/PrintLoop.h"

#include <QFile>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/DocFramework.h"
#include "platform/qt/QtDeviceContext.h"

namespace {

// Installed for one run only, so a dialog never opens for a printer that is gone.
class ScopedPreparation {
 public:
  explicit ScopedPreparation(PreparePrintingHandler handler)
      : m_previous(SetPreparePrintingHandler(std::move(handler))) {}
  ~ScopedPreparation() { SetPreparePrintingHandler(std::move(m_previous)); }
  ScopedPreparation(const ScopedPreparation&) = delete;
  ScopedPreparation& operator=(const ScopedPreparation&) = delete;

 private:
  PreparePrintingHandler m_previous;
};

QString Describe(const QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat)
    return QString::fromUtf8("“%1”").arg(printer.outputFileName());
  return QString::fromUtf8("打印机“%1”").arg(printer.printerName());
}

bool PrepareOnDialog(QPrinter& printer, bool direct, QWidget* parent, CPrintInfo& info) {
  info.m_bDirect = direct ? 1 : 0;
  if (!direct) {
    QPrintDialog dlg(&printer, parent);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dlg.setMinMax(int(info.m_nMinPage), int(info.m_nMaxPage));
    if (dlg.exec() != QDialog::Accepted) return false;
  }
  // A range chosen in the dialog, or set on the printer before a direct print.
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    info.m_nFromPage = UINT(printer.fromPage());
    info.m_nToPage = UINT(printer.toPage());
  }
  return true;
}

}  // namespace

PrintOutcome PrintView(CView& view, QPrinter& printer, bool direct, QWidget* parent) {
  PrintOutcome outcome;
  CPrintInfo info;
  {
    ScopedPreparation prepare([&](CPrintInfo& i) { return PrepareOnDialog(printer, direct, parent, i); });
    if (!view.OnPreparePrinting(&info)) {
      outcome.cancelled = true;
      return outcome;
    }
  }
  if (!printer.isValid()) {
    outcome.error = QString::fromUtf8("%1不可用。").arg(Describe(printer));
    return outcome;
  }
  const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
  {
    qtplatform::QtDeviceContext dc(&printer);
    if (!dc.Painter().isActive()) {
      outcome.error = toFile ? QString::fromUtf8("无法写入%1。").arg(Describe(printer))
                             : QString::fromUtf8("无法开始在%1上打印。").arg(Describe(printer));
      return outcome;
    }
    view.OnBeginPrinting(&dc, &info);
    for (UINT page = info.GetFromPage(); info.m_bContinuePrinting && page <= info.GetToPage();
         ++page) {
      info.m_nCurPage = page;
      view.OnPrepareDC(&dc, &info);
      if (!info.m_bContinuePrinting) break;
      if (outcome.pages > 0 && !printer.newPage()) {
        outcome.error = QString::fromUtf8("无法在%1上开始新的一页。").arg(Describe(printer));
        break;
      }
      const QRect r = printer.pageLayout().paintRectPixels(printer.resolution());
      info.m_rectDraw = RECT{0, 0, r.width(), r.height()};
      view.OnPrint(&dc, &info);
      ++outcome.pages;
    }
    view.OnEndPrinting(&dc, &info);
    if (outcome.pages == 0) {
      outcome.cancelled = outcome.error.isEmpty();
      printer.abort();
    }
    if (!dc.Painter().end() && outcome.pages > 0 && outcome.error.isEmpty())
      outcome.error = QString::fromUtf8("无法完成%1。").arg(Describe(printer));
  }
  // Nothing printed leaves no file that looks like a print.
  if (toFile && outcome.pages == 0) QFile::remove(printer.outputFileName());
  return outcome;
}
