// Handing the current scenario file to the outside programs: the simulator fds5 in a
// terminal window that stays open after it ends, and the viewer smokeview on the
// simulator's output. Nothing is waited for and no result is read back.
#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class IProcessLauncher;
}

namespace scenario {

// The file the simulator is given: the title when it ends in "fds" (exact bytes, so
// "FDS" does not count), else the title with ".fds" added.
std::string SimulatorFileName(const std::string& title);
// The file the viewer is given: the title without its last four bytes when it ends in
// "fds", else the whole title; then ".smv".
std::string ViewerFileName(const std::string& title);
// The folder part of a path: "" when it has none, "/" for a file in the root.
std::string FolderOf(const std::string& pathName);

struct ProgramCall {
  std::string program;
  std::vector<std::string> args;
};

// The terminal to run a command in and the full call that runs `command` inside it:
// $TERMINAL when it is set and installed, else x-terminal-emulator, else the first
// installed of a few common terminals. nullopt when none is installed.
std::optional<ProgramCall> TerminalCall(const platform::IProcessLauncher& launcher,
                                        const std::vector<std::string>& command);

// Both return whether a program was started. A document never saved (empty path) starts
// nothing and says nothing; a program that cannot be found or started shows nothing
// either but writes one line to `err`. Both programs start in the file's folder, since
// they are given the bare file name and write their results into their working folder.
bool StartSimulator(const std::string& pathName, const std::string& title,
                    platform::IProcessLauncher& launcher, std::ostream& err);
bool StartViewer(const std::string& pathName, const std::string& title,
                 platform::IProcessLauncher& launcher, std::ostream& err);

}  // namespace scenario
