// The framework's print loop on a toolkit printer: the print dialog (or none for a direct
// print), then the view's print hooks page by page.
#pragma once
#include <QString>

class CView;
class QPrinter;
class QWidget;

struct PrintOutcome {
  int pages = 0;           // pages handed to the printer
  bool cancelled = false;  // the dialog was cancelled or the view gave the job up
  QString error;           // why nothing (or not everything) was printed; empty when fine

  bool Printed() const { return pages > 0 && error.isEmpty(); }
};

// Prints `view` on `printer`. Without `direct` the print dialog comes first, on `parent`;
// its printer, copies and page range are those of the run (a direct print takes the range
// set on the printer, if any). A printer that cannot be
// written (a PDF file in a folder without rights, a printer that went away) is an error,
// and a PDF file of a run that produced no page is removed rather than left empty.
PrintOutcome PrintView(CView& view, QPrinter& printer, bool direct, QWidget* parent);
