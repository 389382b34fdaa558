/*
 * Follows one simulator run through the log it appends to and the exit report its wrapper leaves.
 * After Start, each Poll reads a chunk, lets OutLogParser cut it into lines that move the run
 * state, and looks for the exit report once the log is drained. An end named by the log outranks
 * the exit report, which decides only where the log is silent. Lines go both into m_log, a bounded
 * history, and into m_newLines, which TakeNewLines hands out once.
 */
#include "scenario/RunWatch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace scenario {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(s[i])) !=
        std::toupper(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

std::size_t FindNoCase(std::string_view s, std::string_view what) {
  if (what.size() > s.size()) return std::string_view::npos;
  for (std::size_t i = 0; i + what.size() <= s.size(); ++i)
    if (StartsWithNoCase(s.substr(i), what)) return i;
  return std::string_view::npos;
}

// A number as the simulator's Fortran writes it: fixed, or with an E or D exponent.
bool LeadingNumber(std::string_view s, double& out) {
  s = Trim(s);
  std::size_t n = 0;
  while (n < s.size() && (std::isdigit(static_cast<unsigned char>(s[n])) || s[n] == '.' ||
                          s[n] == '+' || s[n] == '-' || s[n] == 'E' || s[n] == 'e' ||
                          s[n] == 'D' || s[n] == 'd'))
    ++n;
  std::string text(s.substr(0, n));
  for (char& c : text)
    if (c == 'd' || c == 'D') c = 'E';
  if (text.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

std::string FormatSeconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", s);
  return buf;
}

// Drops needless decimals: an end time of 600 shows as "600", where FormatSeconds would give
// "600.0".
std::string FormatEnd(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

}  // namespace

// ---------------------------------------------------------------------------------------

void OutLogParser::Reset() { *this = OutLogParser(); }

// The first key found decides. When no number follows it the result is false, and TakeLine goes on
// to test the line for other meanings.
bool OutLogParser::ParseTimeLine(std::string_view line, double& seconds) {
  for (std::string_view key : {"Total time:", "Simulation Time:"}) {
    std::size_t at = FindNoCase(line, key);
    if (at != std::string_view::npos) return LeadingNumber(line.substr(at + key.size()), seconds);
  }
  return false;
}

// A STOP line counts as an error unless it holds one of the three known harmless phrases, so an
// unfamiliar stop reason is reported as a failure.
bool OutLogParser::IsErrorLine(std::string_view line) {
  line = Trim(line);
  if (StartsWithNoCase(line, "ERROR") || StartsWithNoCase(line, "forrtl:")) return true;
  if (StartsWithNoCase(line, "STOP:")) {
    return FindNoCase(line, "completed successfully") == std::string_view::npos &&
           FindNoCase(line, "stopped by user") == std::string_view::npos &&
           FindNoCase(line, "set-up only") == std::string_view::npos;
  }
  return false;
}

void OutLogParser::TakeLine(std::string_view raw) {
  std::string_view line = Trim(raw);
  if (line.empty()) return;
  double t = 0;
  if (ParseTimeLine(line, t)) {
    m_simTime = t;
    m_bHasTime = true;
    // Only Waiting moves on to Running, so a time printed after the end cannot revive a finished
    // run.
    if (m_state == RunState::Waiting) m_state = RunState::Running;
    return;
  }
  if (StartsWithNoCase(line, "STOP:")) {
    // Must be tested before IsErrorLine, which also returns false for a user's stop and would let
    // it pass as completed.
    if (FindNoCase(line, "stopped by user") != std::string_view::npos) {
      m_state = RunState::Stopped;
    } else if (!IsErrorLine(line)) {
      m_state = RunState::Completed;
    } else {
      m_state = RunState::Failed;
      m_errorLine.assign(line);
    }
    return;
  }
  if (IsErrorLine(line)) {
    // The simulator writes its error and ends; nothing after it is progress.
    m_errorLine.assign(line);
    m_state = RunState::Failed;
    return;
  }
  if (m_state == RunState::Waiting) m_state = RunState::Running;
}

// Returns the lines completed by these bytes; text after the last newline waits in m_partial.
// "Total ti" followed by "me: 5.0\n" thus gives one whole time line.
std::vector<std::string> OutLogParser::Feed(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n') continue;
    m_partial.append(bytes.substr(start, i - start));
    // Checked on the joined text, because the carriage return may have arrived at the end of the
    // previous chunk.
    if (!m_partial.empty() && m_partial.back() == '\r') m_partial.pop_back();
    // The parser sees the line before it is moved into the result; afterwards m_partial has to be
    // cleared, as a moved-from string has no specified content.
    TakeLine(m_partial);
    lines.push_back(std::move(m_partial));
    m_partial.clear();
    start = i + 1;
  }
  m_partial.append(bytes.substr(start));
  return lines;
}

// ---------------------------------------------------------------------------------------

void RunWatch::Start(const SimulationJob& job) {
  m_job = job;
  m_bActive = true;
  ++m_generation;
  m_tail = FileTail(job.OutPath());
  // The log of an earlier run stays until the simulator replaces it; reading it would
  // show that run's end as this one's.
  m_tail.SkipCurrent();
  m_parser.Reset();
  m_problem.clear();
  m_log.clear();
  m_newLines.clear();
  m_end = RunEnd();
  // Without a token ReadRunEnd accepts any exit report it finds. A token set before Start is lost
  // here.
  m_token.clear();
}

// The job and the tail are kept, but Poll does nothing while m_bActive is false.
void RunWatch::Clear() {
  m_bActive = false;
  ++m_generation;
  m_parser.Reset();
  m_problem.clear();
  m_log.clear();
  m_newLines.clear();
  m_end = RunEnd();
}

// A process that has ended without an end line in its log counts as failed, even with exit code 0.
RunState RunWatch::State() const {
  RunState s = m_parser.State();
  if (s == RunState::Completed || s == RunState::Stopped || s == RunState::Failed) return s;
  return m_end.ended ? RunState::Failed : s;
}

// m_endLine is filled by TakeEnd, so it is used only once the exit report is in and the log itself
// names no failure.
const std::string& RunWatch::ErrorLine() const {
  return m_parser.State() == RunState::Failed || !m_end.ended ? m_parser.ErrorLine() : m_endLine;
}

void RunWatch::AddLine(std::string line) {
  m_log.push_back(line);
  m_newLines.push_back(std::move(line));
}

// The process has ended: whatever it still wrote to the log comes first, then its
// standard error joins the log, and its status speaks where the log is silent.
void RunWatch::TakeEnd() {
  // The bound keeps this loop finite even if something is still appending to the log.
  for (int i = 0; i < 64; ++i) {
    FileTail::Chunk chunk = m_tail.Read(kReadChunk);
    if (chunk.bytes.empty()) break;
    for (std::string& line : m_parser.Feed(chunk.bytes)) AddLine(std::move(line));
  }
  for (const std::string& line : m_end.errLines) AddLine(line);
  m_endLine = m_end.Summary();
}

bool RunWatch::Finished() const {
  RunState s = State();
  return s == RunState::Completed || s == RunState::Stopped || s == RunState::Failed;
}

// A completed run is 1 whatever time it reached. Otherwise 150 s of 600 s gives 0.25, clamped to
// 0..1; the negated comparison turns away a zero, negative or NaN end time before the division.
double RunWatch::Fraction() const {
  if (State() == RunState::Completed) return 1.0;
  if (!HasTime() || !(m_job.tEnd > 0)) return 0.0;
  double f = SimTime() / m_job.tEnd;
  return f < 0 ? 0 : f > 1 ? 1 : f;
}

// Returns true when something shown to the user may have changed. One call reads at most one chunk
// until the exit report is found.
bool RunWatch::Poll() {
  if (!m_bActive) return false;
  std::string problem;
  FileTail::Chunk chunk = m_tail.Read(kReadChunk);
  if (chunk.error) {
    problem = "无法读取 " + m_job.OutPath() + "：" + std::strerror(chunk.error);
  } else if (!chunk.exists) {
    // A missing log is normal before the simulator has created it, so only a missing folder is
    // reported.
    struct stat st;
    if (::stat(m_job.folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      problem = "输出文件夹 " + m_job.folder + " 不存在";
  }
  // Compared before the move below overwrites the old text, so a problem that disappears also
  // counts as a change.
  bool changed = problem != m_problem;
  m_problem = std::move(problem);
  if (chunk.restarted) {
    // A new run writes the log from the start: what was read belongs to the old one.
    m_parser.Reset();
    m_log.clear();
    m_newLines.clear();
    ++m_generation;
    changed = true;
  }
  if (!chunk.bytes.empty()) {
    RunState before = State();
    double timeBefore = SimTime();
    for (std::string& line : m_parser.Feed(chunk.bytes)) AddLine(std::move(line));
    while (m_log.size() > kLogLines) m_log.pop_front();
    // Keeps the newest lines when nobody collects them, so the list cannot grow without limit.
    if (m_newLines.size() > kLogLines)
      m_newLines.erase(m_newLines.begin(), m_newLines.end() - kLogLines);
    changed = changed || before != State() || timeBefore != SimTime() || !m_newLines.empty();
  }
  // Waits until the log is drained, so its own end line is normally parsed before the exit status
  // is consulted. Once m_end.ended is set this is skipped, and the standard error lines join the
  // log only once.
  if (!m_end.ended && !m_tail.MoreToRead()) {
    m_end = ReadRunEnd(m_job.ExitPath(), m_job.ErrPath(), m_token);
    if (m_end.ended) {
      TakeEnd();
      while (m_log.size() > kLogLines) m_log.pop_front();
      changed = true;
    }
  }
  return changed;
}

// The swap leaves m_newLines empty, so no line is handed out twice.
std::vector<std::string> RunWatch::TakeNewLines() {
  std::vector<std::string> lines;
  lines.swap(m_newLines);
  return lines;
}

// A finished state comes before a read problem, and a problem before the progress text, such as
// "模拟 12.5 / 600 s".
std::string RunWatch::StatusText() const {
  if (!m_bActive) return {};
  switch (State()) {
    case RunState::Completed: return "完成";
    case RunState::Stopped: return "已停止";
    case RunState::Failed: return ErrorLine();
    case RunState::Waiting:
    case RunState::Running: break;
  }
  if (!m_problem.empty()) return m_problem;
  return "模拟 " + FormatSeconds(HasTime() ? SimTime() : 0.0) + " / " + FormatEnd(m_job.tEnd) +
         " s";
}

}  // namespace scenario
