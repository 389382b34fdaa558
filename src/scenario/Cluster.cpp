#include "scenario/Cluster.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Command.h"
#include "scenario/Launch.h"
#include "scenario/RunSettings.h"

namespace scenario {

namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Trimmed(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  std::size_t b = 0;
  while (b < s.size() && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  return s.substr(b);
}

// A value ssh reads from its own option syntax, where blanks separate words.
std::string SshOptionValue(const std::string& v) {
  std::string out = "\"";
  for (char c : v) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// What a failed command said, for the user.
std::string Failure(const std::string& what, const platform::CommandResult& r) {
  if (!r.started) return what + "：无法运行命令（" + r.error + "）";
  if (r.timedOut) return what + "：命令在限定时间内没有结束";
  std::string err = Trimmed(r.err);
  if (err.find("Host key verification failed") != std::string::npos ||
      err.find("REMOTE HOST IDENTIFICATION HAS CHANGED") != std::string::npos)
    return what + "：无法确认登录主机的身份（主机密钥未知或已改变）。\n"
                  "请先在终端中用 ssh 连接一次该主机，核对并接受它的主机密钥。\n\n" + err;
  return what + "（退出码 " + std::to_string(r.exitCode) + "）" + (err.empty() ? "" : "：\n" + err);
}

std::string FormatSeconds(double s, const char* fmt) {
  char buf[32];
  std::snprintf(buf, sizeof buf, fmt, s);
  return buf;
}

bool SafeRelativeName(const std::string& name) {
  if (name.empty() || name[0] == '/') return false;
  std::size_t start = 0;
  for (;;) {
    std::size_t slash = name.find('/', start);
    std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

}  // namespace

const char* const kJobScript =
    "#!/bin/sh\n"
    "# Written by Scorchpad: runs the simulator and reports its end in $2.exit and\n"
    "# $2.stderr, as a run on the desktop does.\n"
    "f=$1 c=$2 n=$3 l=$4 p=$5\n"
    "rm -f \"./$c.exit\" \"./$c.exit.part\"\n"
    "if [ -n \"$l\" ]; then set -- \"$l\" -n \"$n\" \"$p\" \"./$f\"; else set -- \"$p\" \"./$f\"; fi\n"
    "{ \"$@\" 2>&1 1>&3 3>&-; echo $? >\"./$c.exit.part\"; } 3>&1 | tee \"./$c.stderr\" >&2\n"
    "mv -f \"./$c.exit.part\" \"./$c.exit\"\n";

std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

std::string ShellPath(const std::string& path) {
  if (path == "~") return "\"$HOME\"";
  if (path.rfind("~/", 0) == 0) return "\"$HOME\"/" + ShellQuote(path.substr(2));
  return ShellQuote(path);
}

std::vector<std::string> ShellCall(const ClusterProfile& profile, const std::string& script) {
  if (profile.local) return {"/bin/sh", "-c", script};
  std::vector<std::string> argv = {"ssh", "-o", "BatchMode=yes", "-o", "ConnectTimeout=20",
                                   "-o", "ServerAliveInterval=15"};
  if (profile.port > 0) argv.insert(argv.end(), {"-p", std::to_string(profile.port)});
  if (!profile.identityFile.empty())
    argv.insert(argv.end(), {"-i", profile.identityFile, "-o", "IdentitiesOnly=yes"});
  if (!profile.knownHostsFile.empty())
    argv.insert(argv.end(), {"-o", "UserKnownHostsFile=" + SshOptionValue(profile.knownHostsFile)});
  if (!profile.user.empty()) argv.insert(argv.end(), {"-l", profile.user});
  // "--": a host name can never become an option.
  argv.insert(argv.end(), {"--", profile.host, script});
  return argv;
}

QueueState ParseQueueState(const std::string& word) {
  if (word == "PENDING" || word == "CONFIGURING" || word == "REQUEUED" || word == "SUSPENDED" ||
      word == "RESIZING")
    return QueueState::Pending;
  if (word == "RUNNING" || word == "COMPLETING" || word == "STAGE_OUT") return QueueState::Running;
  if (word == "COMPLETED") return QueueState::Completed;
  if (word.empty()) return QueueState::Unknown;
  return QueueState::Failed;  // FAILED, CANCELLED, TIMEOUT, NODE_FAIL, OUT_OF_MEMORY, …
}

std::string QueueStateText(QueueState state) {
  switch (state) {
    case QueueState::Pending: return "排队";
    case QueueState::Running: return "运行";
    case QueueState::Completed: return "完成";
    case QueueState::Failed: return "失败";
    case QueueState::Unknown: break;
  }
  return "提交";
}

std::vector<std::string> FilesToCopy(const std::string& scenarioPath) {
  std::vector<std::string> files = {FileNameOf(scenarioPath)};
  std::string folder = FolderOf(scenarioPath);
  if (folder.empty()) folder = ".";
  const std::string text = ReadWhole(scenarioPath);
  std::string upper(text);
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  for (std::size_t at = 0; (at = upper.find("TERRAIN_IMAGE", at)) != std::string::npos; at += 13) {
    std::size_t p = at + 13;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
    if (p >= text.size() || text[p] != '=') continue;
    ++p;
    while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
    if (p >= text.size() || (text[p] != '\'' && text[p] != '"')) continue;
    std::size_t close = text.find(text[p], p + 1);
    if (close == std::string::npos) continue;
    std::string name = Trimmed(text.substr(p + 1, close - p - 1));
    struct stat st;
    if (SafeRelativeName(name) && ::stat((folder + "/" + name).c_str(), &st) == 0 &&
        S_ISREG(st.st_mode)) {
      bool have = false;
      for (const std::string& f : files) have = have || f == name;
      if (!have) files.push_back(name);
    }
  }
  return files;
}

// ---------------------------------------------------------------------------------------

bool ClusterJob::Run(const std::string& script, std::string* out, std::string* error,
                     const std::string& input, const std::string& outFile) {
  platform::CommandOptions options;
  options.input = input;
  options.timeoutMs = kCommandTimeoutMs;
  options.outFile = outFile;
  options.maxOut = kReadChunk + 4096;
  platform::CommandResult r = platform::RunCommand(ShellCall(m_profile, script), options);
  if (!r.Ok()) {
    if (error) *error = Failure(m_profile.local ? std::string("本机命令失败")
                                                : "登录主机 " + m_profile.host + " 上的命令失败",
                                r);
    return false;
  }
  if (out) *out = std::move(r.out);
  return true;
}

bool ClusterJob::Submit(const ClusterProfile& profile, const std::string& scenarioPath,
                        const RunOptions& options, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!profile.local && profile.host.empty()) return fail("集群配置“" + profile.name + "”没有登录主机。");
  if (profile.remoteFolder.empty()) return fail("集群配置“" + profile.name + "”没有远程工作文件夹。");
  *this = ClusterJob();
  m_profile = profile;
  const std::string fileName = FileNameOf(scenarioPath);
  std::string folder = FolderOf(scenarioPath);
  if (folder.empty()) folder = ".";
  RunSettings settings = ReadRunSettingsFromFile(scenarioPath);
  const std::string chid = JobName(fileName, settings);
  const MeshPlan plan = ReadMeshPlanFromFile(scenarioPath);
  const int processes = ProcessCount(options, plan);
  const bool mpi = UsesMpi(options, plan);

  // A fresh folder per job, so a second job never writes over the first's results.
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  const std::string folderName = chid + "-" + stamp + "-" + std::to_string(::getpid() % 100000);
  std::string base = profile.remoteFolder;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::string jobFolder = base + "/" + folderName;

  std::vector<std::string> tarArgs = {"tar", "-C", folder, "-cf", "-"};
  for (const std::string& f : FilesToCopy(scenarioPath)) tarArgs.push_back("./" + f);
  platform::CommandOptions tarOptions;
  tarOptions.maxOut = std::size_t(1) << 30;
  platform::CommandResult tar = platform::RunCommand(tarArgs, tarOptions);
  if (!tar.Ok()) return fail(Failure("无法打包要复制的文件", tar));

  std::string sbatch = "sbatch --parsable --job-name=" + ShellQuote(chid) +
                       " --ntasks=" + std::to_string(processes);
  if (!profile.partition.empty()) sbatch += " --partition=" + ShellQuote(profile.partition);
  if (!profile.wallTime.empty()) sbatch += " --time=" + ShellQuote(profile.wallTime);
  if (profile.tasksPerNode > 0) sbatch += " --ntasks-per-node=" + std::to_string(profile.tasksPerNode);
  sbatch += " job.sh " + ShellQuote(fileName) + " " + ShellQuote(chid) + " " +
            std::to_string(processes) + " " + ShellQuote(mpi ? profile.mpiLauncher : std::string()) +
            " " + ShellQuote(mpi ? options.mpiCommand : options.serialCommand);
  const std::string script = "set -e\nmkdir -p -- " + ShellPath(jobFolder) + "\ncd -- " +
                             ShellPath(jobFolder) + "\ntar -xf -\nprintf '%s' " +
                             ShellQuote(kJobScript) + " > job.sh\nchmod +x job.sh\n" + sbatch + "\n";
  std::string out, why;
  if (!Run(script, &out, &why, tar.out)) return fail("作业没有提交。\n" + why);
  std::string id;
  for (char c : out) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    id += c;
  }
  if (id.empty()) return fail("sbatch 没有给出作业号：" + Trimmed(out));
  m_jobId = id;
  m_chid = chid;
  m_tEnd = settings.tEnd;
  m_jobFolder = jobFolder;
  m_jobFolderName = folderName;
  return true;
}

bool ClusterJob::Poll(std::string* error) {
  if (!Active() || Finished()) return false;
  const std::string out = ShellQuote("./" + m_chid + ".out");
  const std::string exitFile = ShellQuote("./" + m_chid + ".exit");
  const std::string script =
      "cd -- " + ShellPath(m_jobFolder) + " || exit 3\n"
      "s=$(squeue -h -j " + m_jobId + " -o %T 2>/dev/null)\n"
      "[ -n \"$s\" ] || s=$(scontrol show job " + m_jobId +
      " 2>/dev/null | sed -n 's/.*JobState=\\([A-Z_]*\\).*/\\1/p' | head -n 1)\n"
      "echo \"state=$s\"\n"
      "if [ -f " + exitFile + " ]; then echo \"exit=$(cat " + exitFile + ")\"; fi\n"
      "if [ -f " + out + " ]; then echo \"size=$(wc -c < " + out + ")\"; fi\n"
      "echo ---\n"
      "if [ -f " + out + " ]; then tail -c +" + std::to_string(m_offset + 1) + " " + out +
      " | head -c " + std::to_string(kReadChunk) + "; fi\n";
  std::string reply;
  if (!Run(script, &reply, error)) return false;
  std::size_t sep = reply.find("\n---\n");
  std::string head = sep == std::string::npos ? reply : reply.substr(0, sep + 1);
  std::string bytes = sep == std::string::npos ? std::string() : reply.substr(sep + 5);
  std::string state, exitText;
  bool ended = false;
  std::uint64_t size = 0;
  std::size_t start = 0;
  while (start < head.size()) {
    std::size_t nl = head.find('\n', start);
    std::string line = head.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    start = nl == std::string::npos ? head.size() : nl + 1;
    if (line.rfind("state=", 0) == 0) state = Trimmed(line.substr(6));
    if (line.rfind("exit=", 0) == 0) {
      ended = true;
      exitText = line.substr(5);
    }
    if (line.rfind("size=", 0) == 0) size = std::strtoull(line.c_str() + 5, nullptr, 10);
  }
  bool changed = false;
  QueueState queue = ParseQueueState(state);
  if (queue != QueueState::Unknown && queue != m_queue) {
    m_queue = queue;
    m_seen.push_back(queue);
    changed = true;
  }
  if (!bytes.empty()) {
    m_offset += bytes.size();
    for (std::string& line : m_parser.Feed(bytes)) AddLine(std::move(line));
    changed = true;
  }
  m_bMore = size > m_offset;
  if (ended && !m_bMore) {
    std::string err;
    Run("tail -c " + std::to_string(RunEnd::kErrBytes) + " -- " +
            ShellPath(m_jobFolder + "/" + m_chid + ".stderr") + " 2>/dev/null || true",
        &err, nullptr);
    m_end = ParseRunEnd(exitText, err);
    for (const std::string& line : m_end.errLines) AddLine(line);
    m_endLine = m_end.Summary();
    changed = true;
  }
  return changed;
}

bool ClusterJob::Stop(std::string* error) {
  if (!Active() || Finished()) return false;
  if (m_queue == QueueState::Pending || m_queue == QueueState::Unknown)
    return Run("scancel " + m_jobId, nullptr, error);
  return Run("cd -- " + ShellPath(m_jobFolder) + " && : > " + ShellQuote("./" + m_chid + ".stop"),
             nullptr, error);
}

bool ClusterJob::Fetch(const std::string& localFolder, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(localFolder, ec);
  if (ec) {
    if (error) *error = "无法建立文件夹 " + localFolder + "：" + ec.message();
    return false;
  }
  const std::string archive = localFolder + "/.scorchpad-fetch.tar";
  platform::CommandOptions options;
  options.outFile = archive;
  options.timeoutMs = 3600 * 1000;
  platform::CommandResult r =
      platform::RunCommand(ShellCall(m_profile, "cd -- " + ShellPath(m_jobFolder) + " && tar -cf - ."), options);
  bool ok = r.Ok();
  if (!ok && error) *error = Failure("取回结果失败", r);
  if (ok) {
    // GNU tar keeps members inside the folder: it drops leading slashes and refuses "..".
    platform::CommandResult x =
        platform::RunCommand({"tar", "-C", localFolder, "-xf", archive}, {});
    ok = x.Ok();
    if (!ok && error) *error = Failure("无法解开取回的结果", x);
  }
  ::unlink(archive.c_str());
  return ok;
}

RunState ClusterJob::State() const {
  RunState s = m_parser.State();
  if (s == RunState::Completed || s == RunState::Stopped || s == RunState::Failed) return s;
  if (m_end.ended) return RunState::Failed;
  // A job the queue ended without its script reporting (cancelled while queued, out of
  // time) has failed.
  if (m_queue == QueueState::Failed && !m_bMore) return RunState::Failed;
  return s;
}

bool ClusterJob::Finished() const {
  RunState s = State();
  return s == RunState::Completed || s == RunState::Stopped || s == RunState::Failed;
}

double ClusterJob::Fraction() const {
  if (State() == RunState::Completed) return 1.0;
  if (!HasTime() || !(m_tEnd > 0)) return 0.0;
  double f = SimTime() / m_tEnd;
  return f < 0 ? 0 : f > 1 ? 1 : f;
}

void ClusterJob::AddLine(std::string line) {
  m_log.push_back(line);
  m_newLines.push_back(std::move(line));
  while (m_log.size() > RunWatch::kLogLines) m_log.pop_front();
}

std::vector<std::string> ClusterJob::TakeNewLines() {
  std::vector<std::string> lines;
  lines.swap(m_newLines);
  return lines;
}

std::string ClusterJob::StatusText() const {
  if (!Active()) return {};
  std::string text = "作业 " + m_jobId + " · ";
  switch (State()) {
    case RunState::Completed: return text + "完成";
    case RunState::Stopped: return text + "已停止";
    case RunState::Failed:
      if (m_parser.State() == RunState::Failed) return text + m_parser.ErrorLine();
      if (m_end.ended) return text + m_endLine;
      return text + "失败（作业被取消或超时）";
    case RunState::Waiting:
    case RunState::Running: break;
  }
  text += QueueStateText(m_queue);
  if (m_queue == QueueState::Running || HasTime())
    text += " · 模拟 " + FormatSeconds(HasTime() ? SimTime() : 0.0, "%.1f") + " / " +
            FormatSeconds(m_tEnd, "%g") + " s";
  return text;
}

}  // namespace scenario
