/*
 * Runs one outside command by fork and exec and blocks until it has been reaped. The child reports
 * a failed chdir or exec through a fourth channel, a close-on-exec pipe, which the parent reads
 * before it touches the other streams. After that a single poll loop feeds standard input and
 * collects both outputs until they reach end of file or the deadline passes. The exit status is
 * read last, once the parent's ends are closed.
 */
#include "platform/Command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace platform {

namespace {

// Output past this cap is still read and thrown away, so a noisy command does not stall on a full
// pipe.
constexpr std::size_t kMaxErr = 64 * 1024;


}  // namespace

CommandResult RunCommand(const std::vector<std::string>& argv, const CommandOptions& options) {
  CommandResult result;
  if (argv.empty()) {
    result.error = "no command";
    return result;
  }
  int outFileFd = -1;
  if (!options.outFile.empty()) {
    // Opened before the fork, so a bad path is reported without starting a process. An existing
    // file is emptied here, even if the command then fails to start.
    outFileFd = ::open(options.outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (outFileFd < 0) {
      result.error = options.outFile + ": " + std::strerror(errno);
      return result;
    }
  }
  int in[2], out[2], err[2], report[2];
  // Standard input is a socket so a write after the command stopped reading fails with
  // EPIPE (MSG_NOSIGNAL) instead of raising SIGPIPE in the editor.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 ||
      ::pipe2(report, O_CLOEXEC) != 0) {
    result.error = std::string("pipe: ") + std::strerror(errno);
    if (outFileFd >= 0) ::close(outFileFd);
    return result;
  }
  // Built before the fork, leaving the child nothing to allocate. The pointers borrow from argv's
  // strings, and execvp needs the closing null.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const char* dir = options.workingDir.empty() ? nullptr : options.workingDir.c_str();

  pid_t pid = ::fork();
  if (pid == 0) {
    // A group of its own, so a timeout ends what it started as well.
    ::setpgid(0, 0);
    ::dup2(in[0], 0);
    ::dup2(outFileFd >= 0 ? outFileFd : out[1], 1);
    ::dup2(err[1], 2);
    // An ignored signal stays ignored across exec, so the default action is put back for the
    // command.
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &dfl, nullptr);
    if (dir && ::chdir(dir) != 0) {
      int e = errno;
      ssize_t ignored = ::write(report[1], &e, sizeof e);
      (void)ignored;
      ::_exit(127);
    }
    ::execvp(args[0], args.data());
    // Reached only when execvp failed, since on success it does not return.
    int e = errno;
    ssize_t ignored = ::write(report[1], &e, sizeof e);
    (void)ignored;
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  ::close(report[1]);
  if (outFileFd >= 0) ::close(outFileFd);
  if (pid < 0) {
    result.error = std::string("fork: ") + std::strerror(errno);
    ::close(in[1]);
    ::close(out[0]);
    ::close(err[0]);
    ::close(report[0]);
    return result;
  }
  // A successful exec closes the child's write end, so the read returns 0; a failure delivers one
  // whole int holding errno. The parent must have closed its own write end first, or end of file
  // would not arrive.
  int startErr = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &startErr, sizeof startErr);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == ssize_t(sizeof startErr)) {
    result.error = argv[0] + ": " + std::strerror(startErr);
    ::close(in[1]);
    ::close(out[0]);
    ::close(err[0]);
    int st;
    // The child has already given up, but it must still be reaped or it stays a zombie.
    while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    return result;
  }
  result.started = true;

  // Input, output and error are served together, so neither side can block the other.
  ::fcntl(in[1], F_SETFL, O_NONBLOCK);
  std::size_t inPos = 0;
  // With nothing to send, closing at once gives the command end of file instead of a wait for
  // input.
  if (options.input.empty()) {
    ::close(in[1]);
    in[1] = -1;
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMs);
  bool outOpen = true, errOpen = true;
  char buf[65536];
  // The loop runs until both streams close, not until the command exits. With an output file, the
  // pipe for standard output has no writer left after exec and ends at the first read.
  while (outOpen || errOpen) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) {
      result.timedOut = true;
      ::kill(-pid, SIGKILL);
      break;
    }
    pollfd fds[3];
    int n = 0;
    if (outOpen) fds[n++] = {out[0], POLLIN, 0};
    if (errOpen) fds[n++] = {err[0], POLLIN, 0};
    if (in[1] >= 0) fds[n++] = {in[1], POLLOUT, 0};
    // Waits at most a second per round: 60000 ms left polls for 1000, 250 left polls for 250.
    int ready = ::poll(fds, nfds_t(n), int(left > 1000 ? 1000 : left));
    if (ready < 0 && errno != EINTR) break;
    for (int i = 0; i < n; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == in[1]) {
        ssize_t w = ::send(in[1], options.input.data() + inPos, options.input.size() - inPos,
                           MSG_NOSIGNAL | MSG_DONTWAIT);
        // A send may take only part of the input; inPos remembers where the next one resumes.
        if (w > 0) inPos += std::size_t(w);
        if ((w < 0 && errno != EAGAIN && errno != EINTR) || inPos == options.input.size()) {
          ::close(in[1]);
          in[1] = -1;
        }
        continue;
      }
      ssize_t r = ::read(fds[i].fd, buf, sizeof buf);
      if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (r <= 0) {
        if (fds[i].fd == out[0]) outOpen = false;
        else errOpen = false;
        continue;
      }
      std::string& into = fds[i].fd == out[0] ? result.out : result.err;
      std::size_t limit = fds[i].fd == out[0] ? options.maxOut : kMaxErr;
      // Keeps only what still fits: with 65000 bytes of errors stored and 1000 just read, 536 are
      // appended and the rest dropped.
      if (into.size() < limit) into.append(buf, std::min<std::size_t>(std::size_t(r), limit - into.size()));
    }
  }
  if (in[1] >= 0) ::close(in[1]);
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Exit code 3 stays 3, while death by SIGKILL (9) becomes 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status)
                    : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                          : -1;
  return result;
}

}  // namespace platform
