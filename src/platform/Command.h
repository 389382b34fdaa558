// Running a short outside command to its end and taking its output: the cluster commands
// (ssh, sbatch, squeue, tar) that answer within seconds. Arguments travel as a vector;
// standard input is given as bytes, standard output is kept up to a limit or written to a
// file, and a command that overruns its time is ended with its whole process group.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

struct CommandResult {
  bool started = false;
  bool timedOut = false;
  int exitCode = -1;  // 128 + N when ended by signal N
  std::string out;    // standard output (unless it went to a file), at most the limit
  std::string err;    // standard error, at most 64 KiB
  std::string error;  // why it did not start, or the file could not be written
  bool Ok() const { return started && !timedOut && exitCode == 0; }
};

struct CommandOptions {
  std::string input;           // written to standard input, which is then closed
  int timeoutMs = 60000;
  std::size_t maxOut = 4 << 20;  // bytes of standard output kept; the rest is dropped
  std::string outFile;         // when set, standard output goes to this file instead
  std::string workingDir;
};

// argv[0] is looked up along PATH. Never throws.
CommandResult RunCommand(const std::vector<std::string>& argv, const CommandOptions& options = {});

}  // namespace platform
