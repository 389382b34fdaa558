// Handing the current scenario file to the outside programs: the simulator fds5 in a
// terminal window that stays open after it ends, and the viewer smokeview on the
// simulator's output. A start that cannot happen is explained to the user in words that
// say what was missing and where it was looked for.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace platform {
class IProcessLauncher;
}

namespace scenario {

// The file the simulator is given: the document's own file name, whatever its extension
// or letter case, since that is the file that exists.
std::string SimulatorFileName(const std::string& title);
// The file the viewer is given: the simulator's index file, named after the job.
std::string ViewerFileName(const std::string& jobName);
// The folder part of a path: "" when it has none, "/" for a file in the root.
std::string FolderOf(const std::string& pathName);
// The file part of a path.
std::string FileNameOf(const std::string& pathName);

struct ProgramCall {
  std::string program;
  std::vector<std::string> args;
};

// The terminal to run a command in and the full call that runs `command` inside it:
// $TERMINAL when it is set and installed, else x-terminal-emulator, else the first
// installed of a few common terminals. nullopt when none is installed.
std::optional<ProgramCall> TerminalCall(const platform::IProcessLauncher& launcher,
                                        const std::vector<std::string>& command);

// What became of a start. `message` is for the user (UTF-8) and empty after a start.
struct LaunchOutcome {
  bool started = false;
  std::string message;
};

// Both start nothing for a document never saved (empty path). Both programs start in the
// file's folder: they are given the bare file name and write their results beside it.
LaunchOutcome StartSimulator(const std::string& pathName,
                             platform::IProcessLauncher& launcher);
LaunchOutcome StartViewer(const std::string& pathName, const std::string& jobName,
                          platform::IProcessLauncher& launcher);

}  // namespace scenario
