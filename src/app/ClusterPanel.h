// The panel that follows a cluster job: its job id and queue state, the simulated time
// against the end time, the tail of the remote CHID.out with its error lines marked, and
// the buttons to stop the job and to fetch its results.
#pragma once
#include <QObject>
#include <QString>

class CMainFrame;
class QDockWidget;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
namespace scenario {
class ClusterJob;
}

class CClusterPanel : public QObject {
  Q_OBJECT
 public:
  explicit CClusterPanel(CMainFrame* frame);

  void ShowSubmitting(const QString& profile);
  void ShowProblem(const QString& text);
  // A new job: the log starts empty.
  void Start(const scenario::ClusterJob& job);
  // Takes in what the last look brought; `problem` is a failed look (shown, not fatal).
  void Refresh(scenario::ClusterJob& job, const QString& problem);

  QString StatusText() const;
  QDockWidget* Dock() const { return m_dock; }
  QLabel* Status() const { return m_status; }
  QPlainTextEdit* LogView() const { return m_log; }
  QProgressBar* Bar() const { return m_bar; }

 signals:
  void StopRequested();
  void FetchRequested();

 private:
  void Append(const QString& line);

  QDockWidget* m_dock = nullptr;
  QLabel* m_where = nullptr;
  QLabel* m_status = nullptr;
  QProgressBar* m_bar = nullptr;
  QPlainTextEdit* m_log = nullptr;
  QPushButton* m_stop = nullptr;
  QPushButton* m_fetch = nullptr;
};
