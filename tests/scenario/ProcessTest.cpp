// The real launcher, with small scripts standing in for the terminal, the simulator and
// the viewer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/Process.h"
#include "scenario/Launch.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct SavedEnv {
  std::string name;
  std::optional<std::string> value;
  explicit SavedEnv(std::string n) : name(std::move(n)) {
    if (const char* v = std::getenv(name.c_str())) value = v;
  }
  ~SavedEnv() {
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }
};

void WriteScript(const fs::path& p, const std::string& body) {
  std::ofstream(p) << "#!/bin/sh\n" << body;
  fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

std::optional<std::string> WaitForFile(const fs::path& p) {
  for (int i = 0; i < 200; ++i) {
    if (fs::exists(p)) {
      std::ifstream in(p);
      std::stringstream ss;
      ss << in.rdbuf();
      return ss.str();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

struct RealProcessTest : ::testing::Test {
  fs::path root;
  SavedEnv path{"PATH"}, terminal{"TERMINAL"}, shell{"SHELL"};
  platform::PosixProcessLauncher launcher;

  void SetUp() override {
    root = MakeTempDir("launch");
    ASSERT_FALSE(root.empty());
    fs::create_directories(root / "bin");
    fs::create_directories(root / "case");
    // Each stand-in records its working folder, its argument count and its first
    // argument, then renames the record into place so a reader never sees half of it.
    const std::string record =
        "{ pwd; echo \"$#\"; printf '%s' \"$1\"; } > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n";
    WriteScript(root / "bin" / "fds5", record);
    WriteScript(root / "bin" / "smokeview", record);
    WriteScript(root / "bin" / "x-terminal-emulator", "[ \"$1\" = -e ] && shift\nexec \"$@\"\n");
    setenv("PATH", ((root / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
    unsetenv("TERMINAL");
    setenv("SHELL", "/bin/true", 1);  // the kept-open shell ends at once here
  }
  void TearDown() override { RemoveTempDir(root); }
};

TEST_F(RealProcessTest, FindProgramAlongPath) {
  EXPECT_EQ(launcher.FindProgram("fds5"), (root / "bin" / "fds5").string());
  EXPECT_EQ(launcher.FindProgram((root / "bin" / "fds5").string()),
            (root / "bin" / "fds5").string());
  EXPECT_FALSE(launcher.FindProgram("no-such-program-here"));
  EXPECT_FALSE(launcher.FindProgram("case"));  // a folder in PATH's way is not a program
  EXPECT_FALSE(launcher.FindProgram(""));
}

TEST_F(RealProcessTest, FailedStartsAreReported) {
  std::string error;
  EXPECT_FALSE(launcher.StartDetached("no-such-program-here", {}, "", &error));
  EXPECT_NE(error.find("not found"), std::string::npos);
  EXPECT_FALSE(launcher.StartDetached("fds5", {"x"}, (root / "missing").string(), &error));
  EXPECT_NE(error.find("missing"), std::string::npos);
  WriteScript(root / "bin" / "broken", "");
  fs::permissions(root / "bin" / "broken", fs::perms::owner_all);
  std::ofstream(root / "bin" / "broken") << "\x7f" "ELF garbage";  // exec refuses it
  EXPECT_FALSE(launcher.StartDetached("broken", {}, "", &error));
  EXPECT_NE(error.find("exec"), std::string::npos);
}

TEST_F(RealProcessTest, SimulatorGetsTheNameUnchangedInTheFilesFolder) {
  const std::string title = "a & b | c; d 'e' \"f\" $(touch pwned) `touch pwned2`.fds";
  auto outcome = scenario::StartSimulator((root / "case" / title).string(), launcher);
  ASSERT_TRUE(outcome.started) << outcome.message;
  auto out = WaitForFile(root / "bin" / "fds5.out");
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, (root / "case").string() + "\n1\n" + title);
  EXPECT_FALSE(fs::exists(root / "case" / "pwned"));
  EXPECT_FALSE(fs::exists(root / "case" / "pwned2"));
}

TEST_F(RealProcessTest, ViewerGetsTheSmvNameInTheFilesFolder) {
  const std::string title = "room & $(touch pwned).fds";
  ASSERT_TRUE(scenario::StartViewer((root / "case" / title).string(), "room & $(touch pwned)",
                                    launcher).started);
  auto out = WaitForFile(root / "bin" / "smokeview.out");
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, (root / "case").string() + "\n1\nroom & $(touch pwned).smv");
  EXPECT_FALSE(fs::exists(root / "case" / "pwned"));
}

// The editor may hold descriptors without close-on-exec and may itself have been started
// with signals ignored or blocked; none of that may reach the program it starts.
TEST_F(RealProcessTest, ProgramStartsWithoutOurDescriptorsOrSignalState) {
  constexpr int kStray = 200;
  int fd = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::dup2(fd, kStray), kStray);  // dup2 drops close-on-exec
  ::close(fd);
  struct sigaction ignore {}, oldUsr2 {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGUSR2, &ignore, &oldUsr2), 0);
  sigset_t usr1, oldMask;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &usr1, &oldMask), 0);

  // Only builtins, so the shell reports its own state and not that of a waiting shell.
  WriteScript(root / "bin" / "probe",
              "{ [ -e /proc/$$/fd/200 ] && echo open || echo closed\n"
              "  while read -r key value; do\n"
              "    case $key in SigBlk:|SigIgn:) echo \"$key $value\";; esac\n"
              "  done < /proc/$$/status\n"
              "} > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n");
  std::string error;
  const bool started = launcher.StartDetached("probe", {}, "", &error);

  ::pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
  ::sigaction(SIGUSR2, &oldUsr2, nullptr);
  ::close(kStray);
  ASSERT_TRUE(started) << error;

  auto out = WaitForFile(root / "bin" / "probe.out");
  ASSERT_TRUE(out.has_value());
  std::istringstream lines(*out);
  std::string stray, key, blocked, ignored;
  lines >> stray >> key >> blocked >> key >> ignored;
  EXPECT_EQ(stray, "closed");
  EXPECT_EQ(std::stoull(blocked, nullptr, 16) & (1ULL << (SIGUSR1 - 1)), 0u) << *out;
  EXPECT_EQ(std::stoull(ignored, nullptr, 16) & (1ULL << (SIGUSR2 - 1)), 0u) << *out;
}

}  // namespace
