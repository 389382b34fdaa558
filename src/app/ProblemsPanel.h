// The problems panel: a dockable list of what the scenario check found (severity, line,
// message) under a one-line summary with the cell counts. Activating an entry (double
// click or Enter) asks for its place to be shown.
#pragma once
#include <QColor>
#include <QDockWidget>
#include <QIcon>

#include "scenario/ScenarioCheck.h"

class QLabel;
class QTreeWidget;

class CProblemsPanel : public QDockWidget {
  Q_OBJECT
 public:
  explicit CProblemsPanel(QWidget* parent = nullptr);

  // Replaces the list with `result`; `title` names the checked document in the summary.
  void ShowResult(const scenario::CheckResult& result, const QString& title);
  // Says a check is under way; the old list stays until the new one arrives.
  void ShowChecking();
  // The check under way was stopped on request.
  void ShowCancelled();
  

  QTreeWidget* List() const { return m_list; }
  QLabel* Summary() const { return m_summary; }

  // The colour that stands for a severity here and in the line-number margin.
  static QColor SeverityColor(scenario::Severity s);
  static QIcon SeverityIcon(scenario::Severity s);
  static QString SeverityText(scenario::Severity s);
  // "2 个错误，1 个警告，0 个提示；1 个网格，共 9700 个单元"
  static QString SummaryText(const scenario::CheckResult& result);

 signals:
  // Zero-based logical line, byte offset and byte length of the entry's fault.
  void placeActivated(int line, int offset, int length);

 private:
  QLabel* m_summary = nullptr;
  QTreeWidget* m_list = nullptr;
  QString m_lastSummary;
};
