// What the window shows of the run the simulator command started: a status-bar pane with
// the simulated time against the end time and a small progress bar, and a dockable panel
// with the tail of the simulator's log, its error lines marked. The log is looked at when
// the file system says it changed and, for folders where it says nothing (network shares),
// on a timer; every look reads a bounded piece, so the window never waits on it.
#pragma once
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

class CMainFrame;
class QDockWidget;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QWidget;
namespace scenario {
class RunWatch;
}

class CRunPanel : public QObject {
  Q_OBJECT
 public:
  static constexpr int kPollMs = 500;

  CRunPanel(CMainFrame* frame, scenario::RunWatch& watch);
  ~CRunPanel() override;

  // Takes in what changed: a run started or replaced (after a command), or the log grew.
  void Sync();
  void ShowLog();

  QWidget* Pane() const { return m_pane; }
  QLabel* PaneLabel() const { return m_label; }
  QProgressBar* PaneBar() const { return m_bar; }
  QDockWidget* LogDock() const { return m_dock; }
  QPlainTextEdit* LogView() const { return m_log; }

 private:
  void Look();
  void Follow();
  void Refresh();
  void AppendLine(const QString& line);

  CMainFrame* m_frame;
  scenario::RunWatch& m_watch;
  QWidget* m_pane = nullptr;
  QLabel* m_label = nullptr;
  QProgressBar* m_bar = nullptr;
  QDockWidget* m_dock = nullptr;
  QPlainTextEdit* m_log = nullptr;
  QFileSystemWatcher m_fsWatcher;
  QTimer m_timer;
  unsigned m_generation = 0;
  bool m_bFollowing = false;
};
