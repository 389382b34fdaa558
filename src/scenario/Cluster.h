// Running a scenario on a Slurm cluster: the scenario and the files it names go to a fresh
// job folder on the login host, a job script runs the simulator there under the same end
// wrapper as a local run (CHID.exit, CHID.stderr), sbatch queues it, and the job is
// followed through the queue state and bounded reads of the remote CHID.out. Every remote
// command is one shell script run over OpenSSH (the user's keys and agent, host keys
// checked as OpenSSH does: an unknown or changed key fails, never is accepted here) or,
// for "this machine", by /bin/sh. Every value in such a script is quoted for the shell, so
// folder names with blanks, Chinese or $(...) arrive as themselves.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "scenario/RunOptions.h"
#include "scenario/RunWatch.h"

namespace scenario {

struct ClusterProfile {
  std::string name;
  bool local = false;        // this machine: sbatch on the PATH, no ssh
  std::string host;          // login host
  std::string user;          // empty: ssh's own choice
  int port = 0;              // 0: ssh's own choice
  std::string remoteFolder;  // where job folders are made; "~/..." is the login's home
  std::string partition;     // empty: the cluster's default
  std::string wallTime;      // sbatch --time, e.g. "24:00:00"; empty: the default
  int tasksPerNode = 0;      // 0: let Slurm spread the tasks
  std::string mpiLauncher = "srun";  // how the job starts the MPI build
  std::string identityFile;    // empty: the user's own keys and agent
  std::string knownHostsFile;  // empty: the user's own known_hosts
};

// 'text' for the POSIX shell: single quotes, an inner quote as '\''.
std::string ShellQuote(const std::string& text);
// A remote path for the shell: quoted, with a leading "~/" kept as the home folder.
std::string ShellPath(const std::string& path);
// The command that runs `script` by the profile's shell: ssh to the login host, or
// /bin/sh here.
std::vector<std::string> ShellCall(const ClusterProfile& profile, const std::string& script);

enum class QueueState { Unknown, Pending, Running, Completed, Failed };
// Slurm's job state words (PENDING, RUNNING, COMPLETING, COMPLETED, FAILED, CANCELLED, …).
QueueState ParseQueueState(const std::string& word);
// 排队 / 运行 / 完成 / 失败.
std::string QueueStateText(QueueState state);

// The scenario's own file and the files it names (TERRAIN_IMAGE), relative to its folder:
// only plain names inside that folder that exist.
std::vector<std::string> FilesToCopy(const std::string& scenarioPath);

// The fixed job script; its arguments: the scenario file, the job name, the process count,
// the MPI launcher (empty for a serial run) and the simulator program.
extern const char* const kJobScript;

class ClusterJob {
 public:
  static constexpr std::size_t kReadChunk = 256 * 1024;
  static constexpr int kCommandTimeoutMs = 60000;

  // Copies, writes the job script and submits. False with `error` (UTF-8) filled when any
  // step fails; nothing is followed then.
  bool Submit(const ClusterProfile& profile, const std::string& scenarioPath,
              const RunOptions& options, std::string* error);
  // One look: queue state, the next bounded piece of CHID.out, and the end report once
  // the exit file is there. True when anything a user sees changed.
  bool Poll(std::string* error);
  // Ends the job: scancel while it is queued, else CHID.stop for a clean end.
  bool Stop(std::string* error);
  // Copies the job folder into `localFolder` (made when missing).
  bool Fetch(const std::string& localFolder, std::string* error);

  bool Active() const { return !m_jobId.empty(); }
  const std::string& JobId() const { return m_jobId; }
  const std::string& Chid() const { return m_chid; }
  const std::string& JobFolder() const { return m_jobFolder; }  // remote
  const std::string& JobFolderName() const { return m_jobFolderName; }
  const ClusterProfile& Profile() const { return m_profile; }
  QueueState Queue() const { return m_queue; }
  RunState State() const;
  bool Finished() const;
  bool MoreToRead() const { return m_bMore; }
  bool HasTime() const { return m_parser.HasTime(); }
  double SimTime() const { return m_parser.SimTime(); }
  double Fraction() const;
  const std::deque<std::string>& Log() const { return m_log; }
  std::vector<std::string> TakeNewLines();
  // "作业 42 · 运行 · 模拟 1.0 / 10 s"
  std::string StatusText() const;
  // The queue states seen so far, in order, each once after the one before.
  const std::vector<QueueState>& StatesSeen() const { return m_seen; }

 private:
  bool Run(const std::string& script, std::string* out, std::string* error,
           const std::string& input = {}, const std::string& outFile = {});
  void AddLine(std::string line);

  ClusterProfile m_profile;
  std::string m_jobId, m_chid, m_jobFolder, m_jobFolderName;
  double m_tEnd = 1.0;
  QueueState m_queue = QueueState::Unknown;
  std::vector<QueueState> m_seen;
  std::uint64_t m_offset = 0;
  bool m_bMore = false;
  OutLogParser m_parser;
  RunEnd m_end;
  std::string m_endLine;
  std::deque<std::string> m_log;
  std::vector<std::string> m_newLines;
};

}  // namespace scenario
