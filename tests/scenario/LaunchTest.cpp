#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "RecordingLauncher.h"
#include "scenario/Launch.h"

namespace {

using scenario::StartSimulator;
using scenario::StartViewer;

long Lines(const std::ostringstream& out) {
  const std::string s = out.str();
  return std::count(s.begin(), s.end(), '\n');
}

TEST(LaunchNames, SuffixTestIsExactBytes) {
  struct Case {
    const char* title;
    const char* simulator;
    const char* viewer;
  };
  const Case cases[] = {
      {"room.fds", "room.fds", "room.smv"},
      {"room.txt", "room.txt.fds", "room.txt.smv"},
      {"ROOM.FDS", "ROOM.FDS.fds", "ROOM.FDS.smv"},
      {"room.Fds", "room.Fds.fds", "room.Fds.smv"},
      {"roomfds", "roomfds", "roo.smv"},  // no dot: still the last four bytes go
      {"fds", "fds", ".smv"},
      {"f", "f.fds", "f.smv"},
      {"", ".fds", ".smv"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scenario::SimulatorFileName(c.title), c.simulator) << c.title;
    EXPECT_EQ(scenario::ViewerFileName(c.title), c.viewer) << c.title;
  }
}

TEST(LaunchNames, FolderOfPath) {
  EXPECT_EQ(scenario::FolderOf("/home/u/case/room.fds"), "/home/u/case");
  EXPECT_EQ(scenario::FolderOf("/room.fds"), "/");
  EXPECT_EQ(scenario::FolderOf("room.fds"), "");
}

struct LaunchTest : ::testing::Test {
  RecordingLauncher launcher;
  std::ostringstream err;
  void SetUp() override {
    launcher.installed = {{"fds5", "/opt/fds/bin/fds5"},
                          {"smokeview", "/usr/bin/smokeview"},
                          {"xterm", "/usr/bin/xterm"}};
  }
};

TEST_F(LaunchTest, SimulatorRunsInAKeptOpenTerminalInTheFilesFolder) {
  const std::pair<const char*, const char*> cases[] = {
      {"room.fds", "room.fds"}, {"room.txt", "room.txt.fds"}, {"ROOM.FDS", "ROOM.FDS.fds"}};
  for (const auto& [title, file] : cases) {
    launcher.starts.clear();
    ASSERT_TRUE(StartSimulator(std::string("/data/cases/") + title, title, launcher, err));
    ASSERT_EQ(launcher.starts.size(), 1u);
    const auto& s = launcher.starts[0];
    EXPECT_EQ(s.program, "/usr/bin/xterm");
    EXPECT_EQ(s.workingDir, "/data/cases");
    ASSERT_EQ(s.args.size(), 7u);
    EXPECT_EQ(s.args[0], "-e");
    EXPECT_EQ(s.args[1], "/bin/sh");
    EXPECT_EQ(s.args[2], "-c");
    // The script is fixed text: the names come in as $1 and $2 only.
    EXPECT_EQ(s.args[3], "\"$1\" \"$2\"; exec \"${SHELL:-/bin/sh}\"");
    EXPECT_EQ(s.args[4], "sh");
    EXPECT_EQ(s.args[5], "/opt/fds/bin/fds5");
    EXPECT_EQ(s.args[6], file);
  }
  EXPECT_EQ(err.str(), "");
}

TEST_F(LaunchTest, ViewerGetsTheSmvNameInTheFilesFolder) {
  const std::pair<const char*, const char*> cases[] = {
      {"room.fds", "room.smv"}, {"room.txt", "room.txt.smv"}, {"ROOM.FDS", "ROOM.FDS.smv"}};
  for (const auto& [title, file] : cases) {
    launcher.starts.clear();
    ASSERT_TRUE(StartViewer(std::string("/data/cases/") + title, title, launcher, err));
    ASSERT_EQ(launcher.starts.size(), 1u);
    EXPECT_EQ(launcher.starts[0].program, "smokeview");
    EXPECT_EQ(launcher.starts[0].args, std::vector<std::string>{file});
    EXPECT_EQ(launcher.starts[0].workingDir, "/data/cases");
  }
  EXPECT_EQ(err.str(), "");
}

TEST_F(LaunchTest, ShellCharactersInTheNameStayOneUnchangedArgument) {
  const std::string title = "a & b | c; d 'e' \"f\" $(touch x) `id` >g.fds";
  ASSERT_TRUE(StartSimulator("/tmp/w/" + title, title, launcher, err));
  ASSERT_TRUE(StartViewer("/tmp/w/" + title, title, launcher, err));
  ASSERT_EQ(launcher.starts.size(), 2u);
  EXPECT_EQ(launcher.starts[0].args.back(), title);
  EXPECT_EQ(launcher.starts[0].args[3].find(title), std::string::npos);
  EXPECT_EQ(launcher.starts[1].args,
            std::vector<std::string>{"a & b | c; d 'e' \"f\" $(touch x) `id` >g.smv"});
}

TEST_F(LaunchTest, ALeadingDashCannotBecomeAnOption) {
  ASSERT_TRUE(StartSimulator("/w/-rf.fds", "-rf.fds", launcher, err));
  ASSERT_TRUE(StartViewer("/w/-rf.fds", "-rf.fds", launcher, err));
  EXPECT_EQ(launcher.starts[0].args.back(), "./-rf.fds");
  EXPECT_EQ(launcher.starts[1].args.back(), "./-rf.smv");
}

TEST_F(LaunchTest, NeverSavedDocumentStartsNothingAndSaysNothing) {
  EXPECT_FALSE(StartSimulator("", "Untitled", launcher, err));
  EXPECT_FALSE(StartViewer("", "Untitled", launcher, err));
  EXPECT_TRUE(launcher.starts.empty());
  EXPECT_EQ(err.str(), "");
}

TEST_F(LaunchTest, MissingProgramsWriteOneLineAndShowNothing) {
  launcher.installed.erase("fds5");
  EXPECT_FALSE(StartSimulator("/w/room.fds", "room.fds", launcher, err));
  EXPECT_TRUE(launcher.starts.empty());  // no terminal opened for nothing
  EXPECT_EQ(Lines(err), 1);
  EXPECT_NE(err.str().find("fds5"), std::string::npos);

  err.str("");
  launcher.installed.erase("smokeview");
  EXPECT_FALSE(StartViewer("/w/room.fds", "room.fds", launcher, err));
  EXPECT_EQ(Lines(err), 1);
  EXPECT_NE(err.str().find("smokeview"), std::string::npos);

  err.str("");
  launcher.installed = {{"fds5", "/opt/fds/bin/fds5"}};  // no terminal at all
  launcher.starts.clear();
  EXPECT_FALSE(StartSimulator("/w/room.fds", "room.fds", launcher, err));
  EXPECT_TRUE(launcher.starts.empty());
  EXPECT_EQ(Lines(err), 1);
}

TEST_F(LaunchTest, TerminalChoiceAndItsExecuteFlag) {
  struct Case {
    std::map<std::string, std::string> installed;
    const char* terminalEnv;  // null: unset
    const char* program;
    std::vector<std::string> flag;
  };
  const Case cases[] = {
      {{{"xterm", "/usr/bin/xterm"}, {"my-term", "/usr/local/bin/my-term"}},
       "my-term", "/usr/local/bin/my-term", {"-e"}},
      // A TERMINAL that is not installed is passed over.
      {{{"xterm", "/usr/bin/xterm"}}, "gone-term", "/usr/bin/xterm", {"-e"}},
      {{{"xterm", "/usr/bin/xterm"}, {"x-terminal-emulator", "/usr/bin/x-terminal-emulator"}},
       nullptr, "/usr/bin/x-terminal-emulator", {"-e"}},
      {{{"xterm", "/usr/bin/xterm"}, {"gnome-terminal", "/usr/bin/gnome-terminal"}},
       nullptr, "/usr/bin/gnome-terminal", {"--"}},
      {{{"konsole", "/usr/bin/konsole"}, {"xfce4-terminal", "/usr/bin/xfce4-terminal"}},
       nullptr, "/usr/bin/konsole", {"-e"}},
      {{{"xfce4-terminal", "/usr/bin/xfce4-terminal"}}, nullptr, "/usr/bin/xfce4-terminal", {"-x"}},
      {{{"kitty", "/usr/bin/kitty"}}, "kitty", "/usr/bin/kitty", {}},
  };
  for (const Case& c : cases) {
    RecordingLauncher l;
    l.installed = c.installed;
    if (c.terminalEnv) l.environment["TERMINAL"] = c.terminalEnv;
    auto call = scenario::TerminalCall(l, {"/bin/sh", "-c", "x"});
    ASSERT_TRUE(call.has_value()) << c.program;
    EXPECT_EQ(call->program, c.program);
    std::vector<std::string> expected = c.flag;
    expected.insert(expected.end(), {"/bin/sh", "-c", "x"});
    EXPECT_EQ(call->args, expected) << c.program;
  }
}

TEST_F(LaunchTest, AStartThatFailsWritesOneLine) {
  launcher.refuseStarts = true;
  EXPECT_FALSE(StartSimulator("/w/room.fds", "room.fds", launcher, err));
  EXPECT_FALSE(StartViewer("/w/room.fds", "room.fds", launcher, err));
  EXPECT_EQ(Lines(err), 2);
}

}  // namespace
