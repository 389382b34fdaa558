/*
 * Loads and stores the run options and cluster profiles, and carries out the commands that submit,
 * follow, stop and fetch a cluster job. These share one pattern: checks and questions on the
 * window's thread, the slow call through RunInWorker, then a closing step back on the window's
 * thread that updates the panel or reports. m_bBusy is the gate between them and is tested on
 * entry, before m_job is touched. After a submission a timer repeats the poll, and fetching is
 * offered on its own at most once per job.
 */
#include "app/RunSetup.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QInputDialog>
#include <QSettings>

#include "app/ClusterPanel.h"
#include "app/MainFrame.h"
#include "app/RunSettingsDialog.h"
#include "app/Utf8Text.h"
#include "platform/DocFramework.h"
#include "platform/qt/ThreadInbox.h"
#include "scenario/CinderDoc.h"
#include "scenario/Launch.h"

namespace {

// Keeps spaces at the ends, unlike the helper of the same name in the settings dialog. It gives
// UTF-8 for settings and messages; file names go through QFile's encoding instead.
std::string S(const QString& s) { return s.toUtf8().toStdString(); }

}  // namespace

RunSetupValues ReadRunSetup(QSettings& settings) {
  RunSetupValues v;
  // A default-made RunOptions supplies the fallbacks for the three commands, so they are spelled
  // out in one place only.
  scenario::RunOptions d;
  v.options.serialCommand = S(settings.value("Run/SerialCommand", Utf8Text(d.serialCommand)).toString());
  v.options.mpiCommand = S(settings.value("Run/MpiCommand", Utf8Text(d.mpiCommand)).toString());
  v.options.launcher = S(settings.value("Run/Launcher", Utf8Text(d.launcher)).toString());
  v.options.processes = settings.value("Run/Processes", 0).toInt();
  v.options.useMpi = settings.value("Run/UseMpi", true).toBool();
  int n = settings.beginReadArray("ClusterProfiles");
  for (int i = 0; i < n; ++i) {
    settings.setArrayIndex(i);
    scenario::ClusterProfile p;
    p.name = S(settings.value("Name").toString());
    p.local = settings.value("ThisMachine", false).toBool();
    p.host = S(settings.value("Host").toString());
    p.user = S(settings.value("User").toString());
    p.port = settings.value("Port", 0).toInt();
    p.remoteFolder = S(settings.value("RemoteFolder").toString());
    p.partition = S(settings.value("Partition").toString());
    p.wallTime = S(settings.value("WallTime").toString());
    p.tasksPerNode = settings.value("TasksPerNode", 0).toInt();
    p.mpiLauncher = S(settings.value("MpiLauncher", "srun").toString());
    p.identityFile = S(settings.value("IdentityFile").toString());
    p.knownHostsFile = S(settings.value("KnownHostsFile").toString());
    v.profiles.push_back(p);
  }
  // Has to come before the next read: until the array is ended, keys are looked up under its
  // prefix.
  settings.endArray();
  // Taken as stored, not checked against n: the settings dialog and the choice list clamp it, and
  // Submit turns back an index outside the list.
  v.currentProfile = settings.value("Run/ClusterProfile", 0).toInt();
  return v;
}

void WriteRunSetup(QSettings& settings, const RunSetupValues& v) {
  settings.setValue("Run/SerialCommand", Utf8Text(v.options.serialCommand));
  settings.setValue("Run/MpiCommand", Utf8Text(v.options.mpiCommand));
  settings.setValue("Run/Launcher", Utf8Text(v.options.launcher));
  settings.setValue("Run/Processes", v.options.processes);
  settings.setValue("Run/UseMpi", v.options.useMpi);
  settings.setValue("Run/ClusterProfile", v.currentProfile);
  // Clears the old entries first; going from three profiles to one would otherwise leave the keys
  // of the second and third in the settings.
  settings.remove("ClusterProfiles");
  settings.beginWriteArray("ClusterProfiles", int(v.profiles.size()));
  for (int i = 0; i < int(v.profiles.size()); ++i) {
    const scenario::ClusterProfile& p = v.profiles[std::size_t(i)];
    settings.setArrayIndex(i);
    settings.setValue("Name", Utf8Text(p.name));
    settings.setValue("ThisMachine", p.local);
    settings.setValue("Host", Utf8Text(p.host));
    settings.setValue("User", Utf8Text(p.user));
    settings.setValue("Port", p.port);
    settings.setValue("RemoteFolder", Utf8Text(p.remoteFolder));
    settings.setValue("Partition", Utf8Text(p.partition));
    settings.setValue("WallTime", Utf8Text(p.wallTime));
    settings.setValue("TasksPerNode", p.tasksPerNode);
    settings.setValue("MpiLauncher", Utf8Text(p.mpiLauncher));
    settings.setValue("IdentityFile", Utf8Text(p.identityFile));
    settings.setValue("KnownHostsFile", Utf8Text(p.knownHostsFile));
  }
  settings.endArray();
}

CRunSetup::CRunSetup(CMainFrame* frame, std::function<CCinderDoc*()> doc,
                     std::function<std::unique_ptr<QSettings>()> openSettings,
                     std::function<bool()> saveModified)
    : QObject(frame),
      m_frame(frame),
      m_doc(std::move(doc)),
      m_openSettings(std::move(openSettings)),
      m_saveModified(std::move(saveModified)) {
  if (auto settings = m_openSettings()) m_values = ReadRunSetup(*settings);
  if (CCinderDoc* d = m_doc()) d->SetRunOptions(m_values.options);
  m_inbox = new qtplatform::ThreadInbox(this);
  m_panel = new CClusterPanel(frame);
  // Lambdas, so that the default `ask = true` applies; a signal without arguments cannot be
  // connected straight to a member that takes one.
  connect(m_panel, &CClusterPanel::StopRequested, this, [this] { StopJob(); });
  connect(m_panel, &CClusterPanel::FetchRequested, this, [this] { FetchResults(); });
  m_timer.setInterval(kPollMs);
  connect(&m_timer, &QTimer::timeout, this, &CRunSetup::Look);
  // Relies on the command numbers being consecutive, as Handles does: a new command has to lie
  // between the two ends and needs its own case in IsEnabled, or it stays disabled.
  for (UINT id = ID_RUN_SETTINGS; id <= ID_RUN_CLUSTER_FETCH; ++id)
    m_commands.Add(id, [this, id] { return IsEnabled(id); }, [this, id] { OnCommand(id); });
}

CRunSetup::~CRunSetup() {
  m_timer.stop();
  // The worker refers to the job: it ends before the job goes (every command is bounded
  // by its timeout).
  m_worker.WaitForDone();
}

void CRunSetup::SetValues(const RunSetupValues& values) {
  m_values = values;
  if (auto settings = m_openSettings()) WriteRunSetup(*settings, m_values);
  if (CCinderDoc* d = m_doc()) d->SetRunOptions(m_values.options);
}

bool CRunSetup::IsEnabled(UINT id) const {
  switch (id) {
    case ID_RUN_SETTINGS: return true;
    // Busy() stands first in these tests so that m_job is not read here while the worker may be
    // changing it. Stop and fetch exclude each other, the one needing an unfinished job and the
    // other a finished one.
    case ID_RUN_CLUSTER_SUBMIT: return !Busy();
    case ID_RUN_CLUSTER_STOP: return !Busy() && m_job.Active() && !m_job.Finished();
    case ID_RUN_CLUSTER_FETCH: return !Busy() && m_job.Active() && m_job.Finished();
    default: return false;
  }
}

bool CRunSetup::OnCommand(UINT id) {
  if (!Handles(id)) return false;
  // A disabled command of ours still counts as handled, so the caller does not look for another
  // taker.
  if (!IsEnabled(id)) return true;
  switch (id) {
    case ID_RUN_SETTINGS: ShowSettings(); break;
    case ID_RUN_CLUSTER_SUBMIT: {
      if (m_values.profiles.empty()) {
        Report("还没有集群配置。请在“模拟设置”中添加一个集群配置（登录主机、远程工作文件夹等）。", true);
        ShowSettings();
        break;
      }
      int index = m_values.currentProfile;
      if (m_values.profiles.size() > 1) {
        QStringList names;
        for (const auto& p : m_values.profiles) names << Utf8Text(p.name);
        bool ok = false;
        QString chosen = QInputDialog::getItem(m_frame, QString::fromUtf8("提交到集群"),
                                               QString::fromUtf8("集群配置："), names,
                                               std::clamp(index, 0, int(names.size()) - 1), false, &ok);
        if (!ok) break;
        index = int(names.indexOf(chosen));
      }
      Submit(index);
      break;
    }
    case ID_RUN_CLUSTER_STOP: StopJob(); break;
    case ID_RUN_CLUSTER_FETCH: FetchResults(); break;
    default: break;
  }
  return true;
}

void CRunSetup::ShowSettings() {
  CCinderDoc* doc = m_doc();
  scenario::MeshPlan plan;
  // Read from the file on disk, so unsaved mesh changes do not count; without a document or a path
  // the plan stays at its defaults.
  if (doc && !doc->GetPathName().empty()) plan = scenario::ReadMeshPlanFromFile(doc->GetPathName());
  CRunSettingsDialog dialog(m_frame, m_values, plan);
  if (dialog.exec() == QDialog::Accepted) SetValues(dialog.Values());
}

void CRunSetup::Report(const std::string& message, bool error) {
  if (error) GetDocumentHost().ReportError(message);
  else GetDocumentHost().ReportWarning(message);
}

void CRunSetup::RunInWorker(std::function<void()> work, std::function<void()> done) {
  m_bBusy = true;
  // Mutable, because `done` is moved on into the inbox, which brings it back to the window's
  // thread.
  m_worker.Start([this, work = std::move(work), done = std::move(done)]() mutable {
    work();
    m_inbox->Post([this, done = std::move(done)] {
      // Cleared before `done`, which may start the next work itself: Look's closing step calls
      // FetchResults, and that returns at once while busy. For the same reason WorkDone can go out
      // when Busy() is already true again.
      m_bBusy = false;
      done();
      m_commands.CommandsChanged();
      emit WorkDone();
    });
  });
  m_commands.CommandsChanged();
}

void CRunSetup::Submit(int profileIndex) {
  CCinderDoc* doc = m_doc();
  if (!doc || Busy() || profileIndex < 0 || profileIndex >= int(m_values.profiles.size())) return;
  // The earlier job is not told to stop; if the submission succeeds, the new job takes its place
  // in m_job and is the one followed from then on.
  if (m_job.Active() && !m_job.Finished() &&
      GetDocumentHost().AskYesNo("集群作业 " + m_job.JobId() + "（" +
                                 scenario::DisplayName(m_job.Chid()) +
                                 "）还没有结束。仍然再提交一个新作业吗？") != IDYES)
    return;
  if (doc->GetPathName().empty()) {
    Report("文档还没有保存到文件。提交到集群需要一个文件，请先保存。", true);
    return;
  }
  if (!m_saveModified()) return;  // Cancel: nothing is submitted
  m_values.currentProfile = profileIndex;
  if (auto settings = m_openSettings()) settings->setValue("Run/ClusterProfile", profileIndex);
  // Copies, so that the worker has values of its own which a later change of the settings or the
  // document cannot reach.
  const scenario::ClusterProfile profile = m_values.profiles[std::size_t(profileIndex)];
  const std::string path = doc->GetPathName();
  const scenario::RunOptions options = m_values.options;
  // A separate object, so that a failed submission leaves m_job as it was. The shared pointers
  // carry the results from the worker to the closing step, and they can be copied, which
  // std::function asks of its captures.
  auto job = std::make_shared<scenario::ClusterJob>();
  auto error = std::make_shared<std::string>();
  auto ok = std::make_shared<bool>(false);
  m_panel->ShowSubmitting(Utf8Text(profile.name));
  RunInWorker([=] { *ok = job->Submit(profile, path, options, error.get()); },
              [=, this] {
                if (!*ok) {
                  m_panel->ShowProblem(Utf8Text(*error));
                  Report(*error, true);
                  return;
                }
                m_job = std::move(*job);
                m_scenarioPath = path;
                m_bAskedFetch = false;
                m_panel->Start(m_job);
                m_timer.start();
                // Takes the first look on the next turn of the event loop instead of waiting out
                // the 2000 ms interval.
                QTimer::singleShot(0, this, &CRunSetup::Look);
              });
}

void CRunSetup::Look() {
  if (Busy() || !m_job.Active() || m_job.Finished()) return;
  auto error = std::make_shared<std::string>();
  RunInWorker([this, error] { m_job.Poll(error.get()); },
              [this, error] {
                m_panel->Refresh(m_job, Utf8Text(*error));
                if (m_job.MoreToRead()) {
                  QTimer::singleShot(0, this, &CRunSetup::Look);
                } else if (m_job.Finished()) {
                  m_timer.stop();
                  if (!m_bAskedFetch) {
                    // Set before the question, so one job brings it up only once, whatever the
                    // answer; Submit clears the flag for the next job. The fetch command stays
                    // available after a refusal.
                    m_bAskedFetch = true;
                    FetchResults(true);
                  }
                }
              });
}

void CRunSetup::StopJob(bool ask) {
  if (Busy() || !m_job.Active() || m_job.Finished()) return;
  // Any state but Running counts as queued here. This chooses the wording of the question only;
  // Stop is not passed it.
  const bool queued = m_job.Queue() != scenario::QueueState::Running;
  if (ask && GetDocumentHost().AskYesNo(
                 "停止集群作业 " + m_job.JobId() + "（" + scenario::DisplayName(m_job.Chid()) + "）？\n" +
                 (queued ? std::string("作业还在排队，将用 scancel 取消它。")
                         : std::string("将在作业文件夹中写入 CHID.stop，FDS5 会写出重启文件后结束。"))) !=
                 IDYES)
    return;
  auto error = std::make_shared<std::string>();
  auto ok = std::make_shared<bool>(false);
  RunInWorker([this, error, ok] { *ok = m_job.Stop(error.get()); },
              [this, error, ok] {
                if (!*ok) Report("集群作业没有停止。\n" + *error, true);
                QTimer::singleShot(0, this, &CRunSetup::Look);
              });
}

QString CRunSetup::ResultsFolder() const {
  std::string folder = scenario::FolderOf(m_scenarioPath);
  // An empty folder would put the path at the root: for a job folder J the result would be "/J"
  // instead of "./J". The folder comes from the submitted file, not from the document open now.
  if (folder.empty()) folder = ".";
  return QFile::decodeName(QByteArray::fromStdString(folder + "/" + m_job.JobFolderName()));
}

void CRunSetup::FetchResults(bool ask) {
  if (Busy() || !m_job.Active()) return;
  const QString local = ResultsFolder();
  if (ask && GetDocumentHost().AskYesNo("集群作业 " + m_job.JobId() + " 已结束（" +
                                        S(m_panel->StatusText()) + "）。\n把作业文件夹取回到\n" +
                                        S(local) + "\n吗？") != IDYES)
    return;
  auto error = std::make_shared<std::string>();
  auto ok = std::make_shared<bool>(false);
  // The target goes to the worker in the file system's encoding, while the messages show the same
  // folder as UTF-8.
  const std::string target = QFile::encodeName(local).toStdString();
  RunInWorker([this, error, ok, target] { *ok = m_job.Fetch(target, error.get()); },
              [this, error, ok, local] {
                if (*ok) Report("结果已取回到 " + S(local) + "。", false);
                else Report(*error, true);
              });
}
