#include "scenario/CinderDoc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <cstring>

#include "platform/DocFramework.h"
#include "platform/Process.h"
#include "scenario/FdsKeywords.h"
#include "scenario/Launch.h"
#include "scenario/ReadOnlyFile.h"
#include "scenario/RunSettings.h"
#include "scenario/ScenarioScheme.h"

CCinderDoc::CCinderDoc() {
  m_commands.Add(ID_RUN_FDS, CCommandTable::Always, [this] { RunSimulator(); })
      .Add(ID_RUN_SMOKEVIEW, CCommandTable::Always, [this] { RunViewer(); })
      .Add(ID_RUN_STOP, [this] { return CanStopSimulation(); }, [this] { StopSimulation(); });
  // The scheme is process-wide and its colour table holds at most 16 classes, so a second
  // document (a test, or a future multi-document host) must not register the set again.
  static bool registered = false;
  if (!registered) {
    registered = true;
    fds::RegisterKeywordSet(theScenarioScheme);
  }
}

int CCinderDoc::ResetForFile(const char* path) {
  CLumEditDoc::ResetForFile(path);
  SetTypeInfo(&theScenarioScheme);
  // A new document has no file to protect: without this, File New after opening a
  // read-only file would give an empty document in which nothing can be typed.
  SetReadOnly(path && scenario::IsReadOnlyFile(path));  // the edit commands follow it

  // The marks are display flags kept here; switching them off is what the view's
  // SetShowWhitespace(0) / SetShowLineEnds(0) do, repaint included. Without a view the
  // flags are still cleared, so the view that attaches later starts without marks.
  const bool wereOn = GetShowWhitespace() || GetShowLineEnds();
  SetShowWhitespace(0);
  SetShowLineEnds(0);
  if (wereOn && GetPrimaryView()) GetPrimaryView()->UpdateViews(UV_REPAINT, 0, -1);
  return 1;
}

bool CCinderDoc::EnsureSavedFor(const char* program) {
  if (!GetPathName().empty()) return true;
  const std::string name(program);
  if (GetDocumentHost().AskYesNo("文档还没有保存。" + name + " 需要一个文件才能运行，现在保存吗？") ==
      IDYES)
    DoSave(nullptr);
  if (!GetPathName().empty()) return true;
  GetDocumentHost().ReportError("文档没有保存到文件，" + name + " 没有启动。");
  return false;
}

void CCinderDoc::RunSimulator() {
  if (GetPathName().empty()) {
    if (!EnsureSavedFor("FDS5")) return;
  } else if (!SaveModified()) {
    // Cancel means nothing starts; No runs on the file as it stands on disk.
    return;
  }
  if (CanStopSimulation() &&
      GetDocumentHost().AskYesNo("模拟 " + scenario::DisplayName(m_watch.Job().chid) +
                                 " 还在运行。再启动一次会让两个模拟程序在同一个文件夹里写同样的输出文件。\n"
                                 "仍然再启动一次吗？") != IDYES)
    return;
  const std::string& path = GetPathName();
  scenario::RunSettings settings = scenario::ReadRunSettingsFromFile(path);
  scenario::SimulationJob job{scenario::FolderOf(path),
                              scenario::JobName(scenario::FileNameOf(path), settings),
                              settings.tEnd};
  if (job.folder.empty()) job.folder.push_back('.');  // not = ".": GCC 12's -Wrestrict misfires
  if (!ClearStopFile(job)) return;
  // Each run's end report carries a token of its own, so an earlier run's report (even
  // one its wrapper writes late) never ends this run's following.
  static unsigned runs = 0;
  const std::string token = std::to_string(::getpid()) + "-" + std::to_string(std::time(nullptr)) + "-" +
              std::to_string(++runs);
  // Set up before the simulator can touch its log, so the log it finds is known to be the
  // previous run's; a start that fails leaves the run followed so far in place.
  scenario::RunWatch next = m_watch;
  next.Start(job);
  next.SetRunToken(token);
  scenario::SimulatorRequest request{job.chid, m_runOptions,
                                    scenario::ReadMeshPlanFromFile(path), token};
  scenario::LaunchOutcome outcome =
      scenario::StartSimulator(path, platform::GetProcessLauncher(), request);
  if (!outcome.message.empty()) GetDocumentHost().ReportError(outcome.message);
  if (outcome.started) {
    m_watch = std::move(next);
    m_commands.CommandsChanged();  // the run can be stopped now
  }
}

bool CCinderDoc::ClearStopFile(const scenario::SimulationJob& job) {
  const std::string stop = job.StopPath();
  struct stat st;
  if (::lstat(stop.c_str(), &st) != 0) return true;
  if (!m_writtenStopFiles.count(stop) &&
      GetDocumentHost().AskYesNo("输出文件夹中有一个 " + scenario::DisplayName(job.chid) +
                                 ".stop 文件（上次停止模拟时留下的）。它在那里，FDS5 "
                                 "就会立刻停止。删除它并开始模拟吗？") != IDYES)
    return false;
  if (::unlink(stop.c_str()) != 0 && errno != ENOENT) {
    GetDocumentHost().ReportError("无法删除 " + stop + "：" + std::strerror(errno) +
                                  "\n模拟没有启动。");
    return false;
  }
  m_writtenStopFiles.erase(stop);
  return true;
}

bool CCinderDoc::CanStopSimulation() const { return m_watch.Active() && !m_watch.Finished(); }

void CCinderDoc::StopSimulation() {
  if (!CanStopSimulation()) return;
  const scenario::SimulationJob job = m_watch.Job();
  if (GetDocumentHost().AskYesNo("停止模拟 " + scenario::DisplayName(job.chid) + "？\nFDS5 会在当前时间步之后写出重启文件并结束。") !=
      IDYES)
    return;
  const std::string stop = job.StopPath();
  int fd = ::open(stop.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    GetDocumentHost().ReportError("无法写入 " + stop + "：" + std::strerror(errno) +
                                  "\n模拟没有停止。");
    return;
  }
  ::close(fd);
  m_writtenStopFiles.insert(stop);
}

void CCinderDoc::RunViewer() {
  if (!EnsureSavedFor("SmokeView")) return;
  const std::string& path = GetPathName();
  std::string job = scenario::JobName(scenario::FileNameOf(path),
                                      scenario::ReadRunSettingsFromFile(path));
  std::string folder = scenario::FolderOf(path);
  const std::string smv = (folder.empty() ? std::string(".") : folder) + "/" +
                          scenario::ViewerFileName(job);
  struct stat st;
  if (::stat(smv.c_str(), &st) != 0) {
    GetDocumentHost().ReportError("模拟还没有写出结果：找不到 " + scenario::DisplayName(smv) +
                                  "。\n先运行 FDS5，等它写出结果文件后再用 SmokeView 查看。");
    return;
  }
  scenario::LaunchOutcome outcome =
      scenario::StartViewer(path, job, platform::GetProcessLauncher());
  if (!outcome.message.empty()) GetDocumentHost().ReportError(outcome.message);
}

bool CCinderDoc::OnCommand(UINT id) { return m_commands.Execute(id); }
