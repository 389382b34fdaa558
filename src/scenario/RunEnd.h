// How a run ended, as the wrapper around the simulator reports it. The simulator itself
// says nothing in CHID.out when it stops on an input error (the message goes to standard
// error) or crashes, so the editor never starts it bare: a small shell wrapper copies its
// standard error to CHID.stderr and, once it has ended, writes its exit status to
// CHID.exit. The same two files are written by the cluster job script, so a local run, an
// MPI run and a cluster job end the same way.
#pragma once
#include <string>
#include <vector>

namespace scenario {

struct RunEnd {
  bool ended = false;     // the exit file is there
  int exitCode = 0;       // as the shell reports it: 128 + N for signal N
  std::vector<std::string> errLines;  // the tail of standard error, at most kErrLines
  std::string errorLine;  // the first error line of standard error, if any

  static constexpr std::size_t kErrBytes = 64 * 1024;
  static constexpr std::size_t kErrLines = 200;

  int Signal() const { return exitCode > 128 && exitCode < 128 + 65 ? exitCode - 128 : 0; }
  // What the user is told when the log itself names no end (UTF-8).
  std::string Summary() const;
};

// Reads an exit file's text ("139 TOKEN\n") and the last bytes of the standard error copy.
RunEnd ParseRunEnd(const std::string& exitText, const std::string& errTail);
// The same from the two files; `ended` is false while the exit file is missing or, with a
// token, names another run.
RunEnd ReadRunEnd(const std::string& exitPath, const std::string& errPath,
                  const std::string& token = {});

}  // namespace scenario
