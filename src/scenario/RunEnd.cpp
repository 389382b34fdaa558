#include "scenario/RunEnd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "scenario/RunWatch.h"

namespace scenario {

namespace {

// The last `max` bytes of a file; empty when it cannot be read.
std::string ReadTail(const std::string& path, std::size_t max) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  std::string out;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    off_t size = st.st_size;
    off_t from = size > off_t(max) ? size - off_t(max) : 0;
    out.resize(std::size_t(size - from));
    ssize_t got = ::pread(fd, out.data(), out.size(), from);
    out.resize(got > 0 ? std::size_t(got) : 0);
  }
  ::close(fd);
  return out;
}

}  // namespace

std::string RunEnd::Summary() const {
  if (int sig = Signal()) return "模拟程序异常退出（信号 " + std::to_string(sig) + "）";
  if (!errorLine.empty()) return errorLine;
  if (exitCode != 0) return "模拟程序异常退出（退出码 " + std::to_string(exitCode) + "）";
  return "模拟程序已结束，但没有写出结束行";
}

RunEnd ParseRunEnd(const std::string& exitText, const std::string& errTail) {
  RunEnd end;
  end.ended = true;
  char* stop = nullptr;
  long code = std::strtol(exitText.c_str(), &stop, 10);
  // An unreadable status is no success.
  end.exitCode = stop == exitText.c_str() ? 255 : int(code);
  std::size_t start = 0;
  // The first line of a tail cut from a longer file is a piece of a line.
  if (errTail.size() >= RunEnd::kErrBytes) {
    std::size_t nl = errTail.find('\n');
    start = nl == std::string::npos ? errTail.size() : nl + 1;
  }
  while (start < errTail.size()) {
    std::size_t nl = errTail.find('\n', start);
    std::string line = errTail.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    start = nl == std::string::npos ? errTail.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    if (end.errorLine.empty() && OutLogParser::IsErrorLine(line))
      end.errorLine = line.substr(line.find_first_not_of(" \t"));
    end.errLines.push_back(std::move(line));
  }
  if (end.errLines.size() > RunEnd::kErrLines)
    end.errLines.erase(end.errLines.begin(), end.errLines.end() - RunEnd::kErrLines);
  return end;
}

RunEnd ReadRunEnd(const std::string& exitPath, const std::string& errPath,
                  const std::string& token) {
  struct stat st;
  if (::stat(exitPath.c_str(), &st) != 0) return {};
  std::string exitText = ReadTail(exitPath, 256);
  if (!token.empty()) {
    // An earlier run's wrapper may still be finishing in the same folder: its report is
    // not this run's end.
    std::size_t blank = exitText.find(' ');
    std::string theirs = blank == std::string::npos ? std::string() : exitText.substr(blank + 1);
    while (!theirs.empty() && (theirs.back() == '\n' || theirs.back() == '\r')) theirs.pop_back();
    if (theirs != token) return {};
  }
  return ParseRunEnd(exitText, ReadTail(errPath, RunEnd::kErrBytes));
}

}  // namespace scenario
