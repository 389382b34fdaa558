#include "scenario/Launch.h"

#include <ostream>

#include "platform/Process.h"

namespace scenario {

namespace {

constexpr const char* kSimulator = "fds5";
constexpr const char* kViewer = "smokeview";
constexpr const char* kShell = "/bin/sh";

// Runs "$1" on "$2" and then leaves an interactive shell, so the window stays open with
// the simulator's last words. The program and the file name arrive as positional
// parameters and are never part of the script text, so no character in them is read as
// shell syntax.
constexpr const char* kKeepOpenScript = "\"$1\" \"$2\"; exec \"${SHELL:-/bin/sh}\"";

bool EndsWithFds(const std::string& title) {
  return title.size() >= 3 && title.compare(title.size() - 3, 3, "fds") == 0;
}

// A name that starts with a dash would be read as an option by the program it is given
// to; a leading "./" keeps it a file name and names the same file.
std::string AsFileArgument(const std::string& name) {
  return !name.empty() && name[0] == '-' ? "./" + name : name;
}

std::string BaseName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// How a terminal is told to run a program with arguments of its own.
std::vector<std::string> ExecuteFlag(const std::string& terminal) {
  std::string name = BaseName(terminal);
  if (name == "gnome-terminal") return {"--"};
  if (name == "xfce4-terminal" || name == "mate-terminal") return {"-x"};
  if (name == "kitty" || name == "foot") return {};
  return {"-e"};  // xterm, konsole, x-terminal-emulator and most others
}

}  // namespace

std::string SimulatorFileName(const std::string& title) {
  return EndsWithFds(title) ? title : title + ".fds";
}

std::string ViewerFileName(const std::string& title) {
  std::string base = title;
  if (EndsWithFds(title)) base.resize(title.size() >= 4 ? title.size() - 4 : 0);
  return base + ".smv";
}

std::string FolderOf(const std::string& pathName) {
  std::size_t slash = pathName.rfind('/');
  if (slash == std::string::npos) return std::string();
  if (slash == 0) return "/";
  return pathName.substr(0, slash);
}

std::optional<ProgramCall> TerminalCall(const platform::IProcessLauncher& launcher,
                                        const std::vector<std::string>& command) {
  std::vector<std::string> candidates;
  if (auto t = launcher.GetEnv("TERMINAL"); t && !t->empty()) candidates.push_back(*t);
  for (const char* name : {"x-terminal-emulator", "gnome-terminal", "konsole",
                           "xfce4-terminal", "mate-terminal", "xterm"})
    candidates.emplace_back(name);
  for (const std::string& candidate : candidates) {
    std::optional<std::string> found = launcher.FindProgram(candidate);
    if (!found) continue;
    ProgramCall call{*found, ExecuteFlag(candidate)};
    call.args.insert(call.args.end(), command.begin(), command.end());
    return call;
  }
  return std::nullopt;
}

bool StartSimulator(const std::string& pathName, const std::string& title,
                    platform::IProcessLauncher& launcher, std::ostream& err) {
  if (pathName.empty()) return false;
  const std::string file = AsFileArgument(SimulatorFileName(title));
  std::optional<std::string> simulator = launcher.FindProgram(kSimulator);
  if (!simulator) {
    err << "scorchpad: cannot start the simulator: " << kSimulator << " not found on PATH\n";
    return false;
  }
  std::optional<ProgramCall> call =
      TerminalCall(launcher, {kShell, "-c", kKeepOpenScript, "sh", *simulator, file});
  if (!call) {
    err << "scorchpad: cannot start the simulator: no terminal program found "
           "(set TERMINAL or install xterm)\n";
    return false;
  }
  std::string error;
  if (!launcher.StartDetached(call->program, call->args, FolderOf(pathName), &error)) {
    err << "scorchpad: cannot start the simulator: " << error << "\n";
    return false;
  }
  return true;
}

bool StartViewer(const std::string& pathName, const std::string& title,
                 platform::IProcessLauncher& launcher, std::ostream& err) {
  if (pathName.empty()) return false;
  std::string error;
  if (!launcher.StartDetached(kViewer, {AsFileArgument(ViewerFileName(title))},
                              FolderOf(pathName), &error)) {
    err << "scorchpad: cannot start the viewer: " << error << "\n";
    return false;
  }
  return true;
}

}  // namespace scenario
