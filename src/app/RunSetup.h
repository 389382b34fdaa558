// The run settings the 模拟设置 dialog keeps (how the simulator is started on this machine,
// and the cluster profiles) and the cluster commands: 提交到集群, stopping the cluster job
// and fetching its results. The cluster's commands talk to the login host over ssh, which
// can take seconds, so each runs on a worker thread while the window goes on; the job is
// looked at every few seconds and shown in its own panel.
#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "platform/CommandTable.h"
#include "platform/Types.h"
#include "platform/WorkerThread.h"
#include "scenario/Cluster.h"
#include "scenario/RunOptions.h"

class CMainFrame;
class CCinderDoc;
class CClusterPanel;
class QSettings;
namespace qtplatform {
class ThreadInbox;
}

// Command numbers of the run settings and the cluster commands.
enum : UINT {
  ID_RUN_SETTINGS = 32830,
  ID_RUN_CLUSTER_SUBMIT = 32831,
  ID_RUN_CLUSTER_STOP = 32832,
  ID_RUN_CLUSTER_FETCH = 32833,
};

struct RunSetupValues {
  scenario::RunOptions options;
  std::vector<scenario::ClusterProfile> profiles;
  int currentProfile = 0;
};
RunSetupValues ReadRunSetup(QSettings& settings);
void WriteRunSetup(QSettings& settings, const RunSetupValues& values);

class CRunSetup : public QObject {
  Q_OBJECT
 public:
  static constexpr int kPollMs = 2000;

  CRunSetup(CMainFrame* frame, std::function<CCinderDoc*()> doc,
            std::function<std::unique_ptr<QSettings>()> openSettings,
            std::function<bool()> saveModified);
  ~CRunSetup() override;

  bool Handles(UINT id) const { return id >= ID_RUN_SETTINGS && id <= ID_RUN_CLUSTER_FETCH; }
  bool IsEnabled(UINT id) const;
  // True when the command was one of ours.
  bool OnCommand(UINT id);
  // The four commands as entries of the window's command table; a notice goes out when a
  // cluster command starts or ends its work.
  CCommandTable& Commands() { return m_commands; }

  const RunSetupValues& Values() const { return m_values; }
  void SetValues(const RunSetupValues& values);  // kept at once
  CClusterPanel* Panel() const { return m_panel; }
  const scenario::ClusterJob& Job() const { return m_job; }
  bool Busy() const { return m_bBusy; }

  void Submit(int profileIndex);
  void StopJob(bool ask = true);
  void FetchResults(bool ask = true);

 signals:
  // A cluster command finished its work (for tests and the panel).
  void WorkDone();

 private:
  void ShowSettings();
  void Look();
  // Runs `work` on a worker thread, then `done` here.
  void RunInWorker(std::function<void()> work, std::function<void()> done);
  void Report(const std::string& message, bool error);
  QString ResultsFolder() const;

  CMainFrame* m_frame;
  CCommandTable m_commands;
  std::function<CCinderDoc*()> m_doc;
  std::function<std::unique_ptr<QSettings>()> m_openSettings;
  std::function<bool()> m_saveModified;
  RunSetupValues m_values;
  scenario::ClusterJob m_job;
  std::string m_scenarioPath;  // the file the job was submitted from
  bool m_bAskedFetch = false;
  CClusterPanel* m_panel = nullptr;
  platform::WorkerThread m_worker;
  qtplatform::ThreadInbox* m_inbox = nullptr;  // where the worker's `done` comes back
  bool m_bBusy = false;                         // a command's work is out on the worker
  QTimer m_timer;
  std::string m_workError;
};
