#include "platform/Process.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

PosixProcessLauncher thePosixLauncher;
IProcessLauncher* theLauncher = nullptr;

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string CurrentFolder() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

// What the started program's helper reports back through the pipe when it fails.
struct StartFailure {
  int stage;  // 1 second fork, 2 entering the folder, 3 exec
  int err;
};

void ReportAndExit(int fd, int stage) {
  StartFailure f{stage, errno};
  ssize_t ignored = ::write(fd, &f, sizeof f);
  (void)ignored;
  ::_exit(127);
}

}  // namespace

std::string ExecutableFolder() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string path(buf, std::size_t(n));
  const std::string::size_type slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

IProcessLauncher& GetProcessLauncher() {
  return theLauncher ? *theLauncher : thePosixLauncher;
}

IProcessLauncher* SetProcessLauncher(IProcessLauncher* launcher) {
  IProcessLauncher* previous = &GetProcessLauncher();
  theLauncher = launcher;
  return previous;
}

std::optional<std::string> PosixProcessLauncher::GetEnv(const std::string& name) const {
  const char* v = std::getenv(name.c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

std::optional<std::string> PosixProcessLauncher::FindProgram(const std::string& name) const {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string::npos) {
    if (!IsExecutableFile(name)) return std::nullopt;
    if (name[0] == '/') return name;
    return CurrentFolder() + "/" + name;
  }
  std::string path;
  if (const char* p = std::getenv("PATH")) {
    path = p;
  } else {
    std::size_t n = ::confstr(_CS_PATH, nullptr, 0);
    path.resize(n);
    if (n > 0) {
      ::confstr(_CS_PATH, path.data(), n);
      path.resize(n - 1);
    }
  }
  std::size_t start = 0;
  for (;;) {
    std::size_t end = path.find(':', start);
    std::string dir = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The started program runs in another folder, so a relative PATH entry (empty
    // included, which means the current folder) is pinned to ours now.
    if (dir.empty()) dir.push_back('.');  // not = ".": GCC 12's -Wrestrict misfires
    if (dir[0] != '/') dir.insert(0, CurrentFolder() + '/');
    std::string candidate = dir + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return std::nullopt;
}

bool PosixProcessLauncher::StartDetached(const std::string& program,
                                         const std::vector<std::string>& args,
                                         const std::string& workingDir, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::optional<std::string> resolved = FindProgram(program);
  if (!resolved) return fail(program + ": not found");

  // Everything the child needs is prepared before fork: after it, only calls that are
  // safe in a copy of a multi-threaded process may run.
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const char* exePath = resolved->c_str();
  const char* dir = workingDir.empty() ? nullptr : workingDir.c_str();

  // Descriptors above 2 that lack close-on-exec are marked in the child; this bounds the
  // slow way of doing it where the kernel cannot mark a whole range at once.
  struct rlimit files;
  int maxFd = ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
                  ? int(std::min<rlim_t>(files.rlim_cur, 65536))
                  : 65536;

  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return fail(std::string("pipe: ") + std::strerror(errno));

  // With every signal blocked across the forks, none of the editor's handlers can run in
  // a child before the program's exec; the grandchild resets them and unblocks.
  sigset_t all, saved;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &saved);

  pid_t child = ::fork();
  if (child < 0) {
    int err = errno;
    ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return fail(std::string("fork: ") + std::strerror(err));
  }
  if (child == 0) {
    // The intermediate child forks the real one and ends at once, so the program is
    // adopted by init and never becomes our zombie. _Fork, unlike fork, may be called
    // in the copy of a multi-threaded process.
    ::close(pipeFds[0]);
    pid_t grandchild = ::_Fork();
    if (grandchild < 0) ReportAndExit(pipeFds[1], 1);
    if (grandchild > 0) ::_exit(0);
    ::setsid();
    // Dispositions the editor inherited as ignored (nohup, a background job) would carry
    // over into the program: Ctrl-C in the simulator's terminal would not stop it.
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Descriptors opened without close-on-exec (by a library, or before our time) must
    // not reach the program: a terminal that outlives us would keep them open.
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
      for (int fd = 3; fd < maxFd; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    int nullFd = ::open("/dev/null", O_RDONLY);
    if (nullFd >= 0) {
      ::dup2(nullFd, 0);
      if (nullFd != 0) ::close(nullFd);
    }
    if (dir && ::chdir(dir) != 0) ReportAndExit(pipeFds[1], 2);
    ::execv(exePath, argv.data());
    ReportAndExit(pipeFds[1], 3);
  }

  ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  ::close(pipeFds[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  StartFailure f{};
  ssize_t got;
  do {
    got = ::read(pipeFds[0], &f, sizeof f);
  } while (got < 0 && errno == EINTR);
  ::close(pipeFds[0]);
  // The pipe closes on a successful exec without a word; anything read is a failure.
  if (got == ssize_t(sizeof f)) {
    const char* what = f.stage == 1 ? "fork" : f.stage == 2 ? "cannot enter folder" : "exec";
    std::string msg = program + ": " + what;
    if (f.stage == 2) msg += " " + workingDir;
    return fail(msg + ": " + std::strerror(f.err));
  }
  if (got != 0) return fail(program + ": start failed");
  return true;
}

}  // namespace platform
