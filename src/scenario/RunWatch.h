// Following a simulation the editor started: the simulator writes its progress to
// CHID.out in the output folder, and ends early and cleanly when it finds a file
// CHID.stop there. The watch reads only what was appended to the log since the last look,
// knows the simulated time, whether the run has ended and how, and keeps the log's tail.
// It never waits: each Poll reads at most a bounded amount and returns.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "scenario/RunEnd.h"
#include "scenario/AppendedText.h"

namespace scenario {

enum class RunState {
  Waiting,    // no log yet: the simulator is starting, or never started
  Running,
  Completed,  // "STOP: FDS completed successfully" (or a set-up only run)
  Stopped,    // ended by CHID.stop: "STOP: FDS stopped by user"
  Failed,     // an error line or an abnormal STOP
};

// Reads the lines of the simulator's log as they come.
class OutLogParser {
 public:
  void Reset();
  // Bytes appended to the log. Complete lines are taken; a last line without its line end
  // waits for the rest. Returns the lines completed by these bytes.
  std::vector<std::string> Feed(std::string_view bytes);

  RunState State() const { return m_state; }
  bool HasTime() const { return m_bHasTime; }
  double SimTime() const { return m_simTime; }
  // The line that ended the run when it failed, else the last error line seen.
  const std::string& ErrorLine() const { return m_errorLine; }

  // Lines the log panel marks: the simulator's errors and abnormal ends.
  static bool IsErrorLine(std::string_view line);
  // The simulated time a progress line reports ("Total time:" in version 5 logs,
  // "Simulation Time:" in later ones); false for any other line.
  static bool ParseTimeLine(std::string_view line, double& seconds);

 private:
  void TakeLine(std::string_view line);

  std::string m_partial;
  RunState m_state = RunState::Waiting;
  bool m_bHasTime = false;
  double m_simTime = 0;
  std::string m_errorLine;
};

struct SimulationJob {
  std::string folder;  // where the simulator runs and writes
  std::string chid;    // the job name its files are named after
  double tEnd = 1.0;   // the simulated time it ends at
  std::string OutPath() const { return folder + "/" + chid + ".out"; }
  std::string StopPath() const { return folder + "/" + chid + ".stop"; }
  // Written by the wrapper the simulator runs in (see RunEnd.h).
  std::string ExitPath() const { return folder + "/" + chid + ".exit"; }
  std::string ErrPath() const { return folder + "/" + chid + ".stderr"; }
};

class RunWatch {
 public:
  static constexpr std::size_t kLogLines = 2000;  // lines kept for the log panel
  static constexpr std::size_t kReadChunk = 256 * 1024;

  // Follows a new run; whatever was followed before is forgotten.
  void Start(const SimulationJob& job);
  // The token the run's wrapper writes with its exit status (see RunEnd.h): a report
  // without it is another run's. Empty: any report counts.
  void SetRunToken(std::string token) { m_token = std::move(token); }
  void Clear();
  bool Active() const { return m_bActive; }
  const SimulationJob& Job() const { return m_job; }
  // Counts the runs followed and the restarts of the log, so a view knows when to empty
  // its copy of the log.
  unsigned Generation() const { return m_generation; }

  // Reads what the simulator has appended (one bounded chunk). True when anything a user
  // sees changed.
  bool Poll();
  // The last Poll left bytes unread.
  bool MoreToRead() const { return m_tail.MoreToRead(); }

  // The log's own word on the run; when the simulator ended without one, its exit status
  // and standard error decide.
  RunState State() const;
  bool Finished() const;
  // The simulator process has ended (its wrapper wrote the exit file).
  bool ProcessEnded() const { return m_end.ended; }
  bool HasTime() const { return m_parser.HasTime(); }
  double SimTime() const { return m_parser.SimTime(); }
  // Simulated time against the end time, 0 to 1.
  double Fraction() const;
  const std::string& ErrorLine() const;
  // Why the log cannot be read (UTF-8, for the user); empty when it can or is not there yet.
  const std::string& Problem() const { return m_problem; }

  // The tail of the log, and the lines added since the last TakeNewLines.
  const std::deque<std::string>& Log() const { return m_log; }
  std::vector<std::string> TakeNewLines();

  // The one-line summary for the status bar.
  std::string StatusText() const;

 private:
  SimulationJob m_job;
  bool m_bActive = false;
  unsigned m_generation = 0;
  FileTail m_tail;
  OutLogParser m_parser;
  std::string m_problem;
  std::deque<std::string> m_log;
  std::vector<std::string> m_newLines;
  RunEnd m_end;
  std::string m_endLine;
  std::string m_token;
  void TakeEnd();
  void AddLine(std::string line);
};

}  // namespace scenario
