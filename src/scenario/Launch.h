// Handing the current scenario file to the outside programs: the simulator fds5 in a
// terminal window that stays open after it ends, and the viewer smokeview on the
// simulator's output. A start that cannot happen is explained to the user in words that
// say what was missing and where it was looked for.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "scenario/RunOptions.h"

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

// What a run is started with: the job name its end files are named after, and the
// serial or MPI command.
struct SimulatorRequest {
  std::string chid;  // empty: the file name without its extension
  RunOptions options;
  MeshPlan plan;
  std::string token;  // written with the exit status, to tell this run's end from another's
};
// The simulator runs inside a wrapper script in the terminal: the wrapper copies its
// standard error to CHID.stderr (the terminal still shows it) and writes its exit status
// to CHID.exit when it ends, so the editor learns of every end (see RunEnd.h).
LaunchOutcome StartSimulator(const std::string& pathName, platform::IProcessLauncher& launcher,
                             const SimulatorRequest& request);
// The fixed text of that wrapper. Its arguments: the exit file, the standard error file,
// the run's token, then the command; none of them is ever part of the script text.
extern const char* const kRunWrapperScript;
LaunchOutcome StartViewer(const std::string& pathName, const std::string& jobName,
                          platform::IProcessLauncher& launcher);

}  // namespace scenario
