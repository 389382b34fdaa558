#include "scenario/Launch.h"

#include "platform/Process.h"
#include "scenario/RunSettings.h"

namespace scenario {

namespace {

constexpr const char* kSimulator = "fds5";
constexpr const char* kViewer = "smokeview";
constexpr const char* kShell = "/bin/sh";
constexpr const char* kTerminals[] = {"x-terminal-emulator", "gnome-terminal", "konsole",
                                      "xfce4-terminal", "mate-terminal", "xterm"};

}  // namespace

// Runs the command given after the two file names and the run's token, reports its end, and then leaves an
// interactive shell, so the window stays open with the simulator's last words. Every
// name arrives as a positional parameter and is never part of the script text, so no
// character in it is read as shell syntax. Ctrl-C or a closed window ends the simulator;
// the trap keeps the wrapper alive long enough to report that end (a caught signal is
// reset on exec, so the simulator still gets it as usual). The status, with the token
// that tells this run's report from an earlier one's, goes through a file of the
// wrapper's own renamed at the end, so the exit file is never seen half written and only
// after standard error has been copied in full.
const char* const kRunWrapperScript =
    "x=$1 e=$2 t=$3; shift 3\n"
    "trap : HUP INT TERM\n"
    "{ \"$@\" 2>&1 1>&3 3>&-; echo \"$? $t\" >\"$x.$$\"; } 3>&1 | tee \"$e\" >&2\n"
    "mv -f \"$x.$$\" \"$x\"\n"
    "exec \"${SHELL:-/bin/sh}\"\n";

namespace {

// A name that starts with a dash would be read as an option by the program it is given
// to; a leading "./" keeps it a file name and names the same file.
std::string AsFileArgument(const std::string& name) {
  return !name.empty() && name[0] == '-' ? "./" + name : name;
}

// How a terminal is told to run a program with arguments of its own.
std::vector<std::string> ExecuteFlag(const std::string& terminal) {
  std::string name = FileNameOf(terminal);
  if (name == "gnome-terminal") return {"--"};
  if (name == "xfce4-terminal" || name == "mate-terminal") return {"-x"};
  if (name == "kitty" || name == "foot") return {};
  return {"-e"};  // xterm, konsole, x-terminal-emulator and most others
}

// The folders a bare program name was looked for in, one a line, for a message.
std::string SearchedFolders(const platform::IProcessLauncher& launcher) {
  std::optional<std::string> path = launcher.GetEnv("PATH");
  if (!path) return "（PATH 未设置，只查找了系统默认文件夹）";
  std::string out;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = path->find(':', start);
    std::string dir = path->substr(start, end == std::string::npos ? std::string::npos : end - start);
    out += "\n  " + (dir.empty() ? std::string("（当前文件夹）") : dir);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

std::string NotFound(const std::string& what, const std::string& names,
                     const platform::IProcessLauncher& launcher) {
  return "找不到" + what + " " + names + "。\n查找的位置（环境变量 PATH 中的文件夹）：" +
         SearchedFolders(launcher);
}

}  // namespace

std::string SimulatorFileName(const std::string& title) { return title; }

std::string ViewerFileName(const std::string& jobName) { return jobName + ".smv"; }

std::string FolderOf(const std::string& pathName) {
  std::size_t slash = pathName.rfind('/');
  if (slash == std::string::npos) return std::string();
  if (slash == 0) return "/";
  return pathName.substr(0, slash);
}

std::string FileNameOf(const std::string& pathName) {
  std::size_t slash = pathName.rfind('/');
  return slash == std::string::npos ? pathName : pathName.substr(slash + 1);
}

std::optional<ProgramCall> TerminalCall(const platform::IProcessLauncher& launcher,
                                        const std::vector<std::string>& command) {
  std::vector<std::string> candidates;
  if (auto t = launcher.GetEnv("TERMINAL"); t && !t->empty()) candidates.push_back(*t);
  for (const char* name : kTerminals) candidates.emplace_back(name);
  for (const std::string& candidate : candidates) {
    std::optional<std::string> found = launcher.FindProgram(candidate);
    if (!found) continue;
    ProgramCall call{*found, ExecuteFlag(candidate)};
    call.args.insert(call.args.end(), command.begin(), command.end());
    return call;
  }
  return std::nullopt;
}

LaunchOutcome StartSimulator(const std::string& pathName, platform::IProcessLauncher& launcher) {
  return StartSimulator(pathName, launcher, SimulatorRequest{});
}

LaunchOutcome StartSimulator(const std::string& pathName, platform::IProcessLauncher& launcher,
                             const SimulatorRequest& request) {
  if (pathName.empty()) return {};
  const std::string fileName = SimulatorFileName(FileNameOf(pathName));
  const std::string file = AsFileArgument(fileName);
  const std::string chid = request.chid.empty() ? NameWithoutExtension(fileName) : request.chid;
  const bool mpi = UsesMpi(request.options, request.plan);
  const std::string program =
      mpi ? request.options.mpiCommand
          : (request.options.serialCommand.empty() ? std::string(kSimulator)
                                                   : request.options.serialCommand);
  std::optional<std::string> simulator = launcher.FindProgram(program);
  if (!simulator)
    return {false, NotFound("模拟程序", program, launcher) + "\n\n模拟没有启动。"};
  std::vector<std::string> command = {kShell, "-c", kRunWrapperScript, "sh",
                                      AsFileArgument(chid + ".exit"),
                                      AsFileArgument(chid + ".stderr"), request.token};
  if (mpi) {
    std::optional<std::string> mpiLauncher = launcher.FindProgram(request.options.launcher);
    if (!mpiLauncher)
      return {false, NotFound("MPI 启动程序", request.options.launcher, launcher) +
                         "\n\n模拟没有启动。可在“模拟设置”中改用串行运行。"};
    command.insert(command.end(), {*mpiLauncher, "-n",
                                   std::to_string(ProcessCount(request.options, request.plan))});
  }
  command.insert(command.end(), {*simulator, file});
  std::optional<ProgramCall> call = TerminalCall(launcher, command);
  if (!call) {
    std::string names;
    if (auto t = launcher.GetEnv("TERMINAL"); t && !t->empty()) names = *t + "（TERMINAL）、";
    for (const char* name : kTerminals) names += std::string(name) + (name == kTerminals[5] ? "" : "、");
    return {false, NotFound("终端程序", names, launcher) +
                       "\n\n模拟需要一个终端窗口来运行，没有启动。可用环境变量 TERMINAL "
                       "指定终端程序。"};
  }
  std::string error;
  if (!launcher.StartDetached(call->program, call->args, FolderOf(pathName), &error))
    return {false, "无法启动模拟程序：" + error};
  return {true, {}};
}

LaunchOutcome StartViewer(const std::string& pathName, const std::string& jobName,
                          platform::IProcessLauncher& launcher) {
  if (pathName.empty()) return {};
  if (!launcher.FindProgram(kViewer))
    return {false, NotFound("结果查看程序", kViewer, launcher) + "\n\nSmokeView 没有启动。"};
  std::string error;
  if (!launcher.StartDetached(kViewer, {AsFileArgument(ViewerFileName(jobName))},
                              FolderOf(pathName), &error))
    return {false, "无法启动结果查看程序：" + error};
  return {true, {}};
}

}  // namespace scenario
