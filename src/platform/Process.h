// Starting outside programs. The editor only hands a file to another program and never
// waits for it, so the interface is small: find a program, read the environment, start a
// program detached. Arguments always travel as a vector, never as one command string, so
// no character of a file name can be read as shell syntax.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace platform {

class IProcessLauncher {
 public:
  virtual ~IProcessLauncher() = default;

  // Full path of an executable program. A name with a slash is checked as it stands; a
  // bare name is looked up along PATH. nullopt when nothing executable is found.
  virtual std::optional<std::string> FindProgram(const std::string& name) const = 0;

  // Value of an environment variable; nullopt when it is not set.
  virtual std::optional<std::string> GetEnv(const std::string& name) const = 0;

  // Starts `program` (a path, or a bare name looked up along PATH) with `args` as argv[1..]
  // in `workingDir` (empty: the editor's own), in a session of its own, and does not wait
  // for it. Returns false with `error` filled when the program could not be started: not
  // found, the folder could not be entered, or exec failed.
  virtual bool StartDetached(const std::string& program, const std::vector<std::string>& args,
                             const std::string& workingDir, std::string* error) = 0;
};

// The folder holding the running program's executable, without a trailing slash; empty
// when the system does not tell.
std::string ExecutableFolder();

// The launcher of the running program: the POSIX one, unless a test put another in place.
IProcessLauncher& GetProcessLauncher();
// Puts `launcher` in place (null: back to the POSIX one); returns the one that was there.
IProcessLauncher* SetProcessLauncher(IProcessLauncher* launcher);

// The launcher built on fork and exec.
class PosixProcessLauncher : public IProcessLauncher {
 public:
  std::optional<std::string> FindProgram(const std::string& name) const override;
  std::optional<std::string> GetEnv(const std::string& name) const override;
  bool StartDetached(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workingDir, std::string* error) override;
};

}  // namespace platform
