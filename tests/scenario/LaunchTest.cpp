#include <gtest/gtest.h>

#include <map>
#include <filesystem>
#include <fstream>

#include "RecordingLauncher.h"
#include "scenario/Launch.h"
#include "scenario/ResultTable.h"
#include "scenario/RunSettings.h"
#include "scenario/ScenarioCheck.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using scenario::StartSimulator;
using scenario::StartViewer;

TEST(LaunchNames, JobAndFileNames) {
  struct Case {
    const char* file;
    const char* chid;
    const char* job;
  };
  const Case cases[] = {
      // Without a CHID, FDS 5 names the outputs "output", not after the file.
      {"room.fds", "", "output"},       {"case.v2.fds", "", "output"},
      {"mcr.fds", "Main_Control_Room", "Main_Control_Room"},
  };
  for (const Case& c : cases) {
    scenario::RunSettings settings;
    settings.chid = c.chid;
    EXPECT_EQ(scenario::JobName(c.file, settings), c.job) << c.file;
    EXPECT_EQ(scenario::SimulatorFileName(c.file), c.file);
  }
  EXPECT_EQ(scenario::ViewerFileName("room"), "room.smv");
}

TEST(LaunchNames, FolderAndFileOfPath) {
  EXPECT_EQ(scenario::FolderOf("/home/u/case/room.fds"), "/home/u/case");
  EXPECT_EQ(scenario::FolderOf("/room.fds"), "/");
  EXPECT_EQ(scenario::FolderOf("room.fds"), "");
  EXPECT_EQ(scenario::FileNameOf("/home/u/case/room.fds"), "room.fds");
  EXPECT_EQ(scenario::FileNameOf("room.fds"), "room.fds");
}

TEST(RunSettings, ChidAndEndTimeFromTheRecords) {
  struct Case {
    const char* text;
    const char* chid;
    double tEnd;
    bool given;
  };
  const Case cases[] = {
      {"&HEAD CHID='room', TITLE='Room fire' /\n&TIME T_END=600. /\n", "room", 600, true},
      // FDS 5 finds a group only in capitals; lower-case records are never read.
      {"&head chid=\"lower\" /\n&time t_end = 1.5E2 /", "", 1, false},
      {"&HEAD chid=\"lower\" /\n&TIME t_end = 1.5E2 /", "lower", 150, true},
      {"&TIME T_BEGIN=0, T_END=3.0D1, DT=0.1 /", "", 30, true},
      {"&TIME T_END=6e+2/", "", 600, true},
      // A slash inside a quoted value does not end the record.
      {"&HEAD TITLE='a/b' CHID='late' /", "late", 1, false},
      // Text outside records is comment, even when it looks like one.
      {"HEAD CHID='no' &MESH IJK=1,1,1 / CHID='no' T_END=5\n", "", 1, false},
      // The last record that gives the name holds; trailing blanks go.
      {"&HEAD CHID='first  ' /\n&HEAD CHID='second' /", "second", 1, false},
      {"&HEAD CHID='first  ' /\n&HEAD TITLE='t' /", "first", 1, false},
      {"&TIME T_END=5. /\n&TIME T_END=7. /", "", 7, true},
      // A value that is not a number keeps the default.
      {"&TIME T_END='soon' /", "", 1, false},
      {"&HEAD CHID= /", "", 1, false},
      {"", "", 1, false},
      {"&HEAD CHID='unterminated", "", 1, false},
      {"&HEAD CHID='x'\n  &TIME T_END=2 /", "x", 2, true},  // a record left open
      {"! &HEAD CHID='commented' /\n", "", 1, false},
  };
  for (const Case& c : cases) {
    scenario::RunSettings s = scenario::ReadRunSettings(c.text);
    EXPECT_EQ(s.chid, c.chid) << c.text;
    EXPECT_DOUBLE_EQ(s.tEnd, c.tEnd) << c.text;
    EXPECT_EQ(s.tEndGiven, c.given) << c.text;
  }
}

TEST(RunSettings, ReadFromFilesInEveryEncoding) {
  fs::path dir = MakeTempDir("settings");
  ASSERT_FALSE(dir.empty());
  const std::string ascii = "&HEAD CHID='enc' /\r\n&TIME T_END=12.5 /\r\n";
  std::string le = "\xFF\xFE", be = "\xFE\xFF";
  for (char c : ascii) {
    le += c;
    le += '\0';
    be += '\0';
    be += c;
  }
  for (const std::string& bytes : {ascii, "\xEF\xBB\xBF" + ascii, le, be}) {
    std::ofstream(dir / "f.fds", std::ios::binary) << bytes;
    scenario::RunSettings s = scenario::ReadRunSettingsFromFile((dir / "f.fds").string());
    EXPECT_EQ(s.chid, "enc");
    EXPECT_DOUBLE_EQ(s.tEnd, 12.5);
  }
  EXPECT_EQ(scenario::ReadRunSettingsFromFile((dir / "missing.fds").string()).chid, "");
  RemoveTempDir(dir);
}

struct LaunchTest : ::testing::Test {
  RecordingLauncher launcher;
  void SetUp() override {
    launcher.installed = {{"fds5", "/opt/fds/bin/fds5"},
                          {"smokeview", "/usr/bin/smokeview"},
                          {"xterm", "/usr/bin/xterm"}};
  }
};

TEST_F(LaunchTest, SimulatorRunsInAKeptOpenTerminalInTheFilesFolder) {
  for (const char* file : {"room.fds", "room.txt", "ROOM.FDS"}) {
    launcher.starts.clear();
    ASSERT_TRUE(StartSimulator(std::string("/data/cases/") + file, launcher).started);
    ASSERT_EQ(launcher.starts.size(), 1u);
    const auto& s = launcher.starts[0];
    EXPECT_EQ(s.program, "/usr/bin/xterm");
    EXPECT_EQ(s.workingDir, "/data/cases");
    ASSERT_EQ(s.args.size(), 10u);
    EXPECT_EQ(s.args[0], "-e");
    EXPECT_EQ(s.args[1], "/bin/sh");
    EXPECT_EQ(s.args[2], "-c");
    // The script is fixed text: the names come in as positional parameters only.
    EXPECT_EQ(s.args[3], scenario::kRunWrapperScript);
    EXPECT_EQ(s.args[4], "sh");
    const std::string job = scenario::NameWithoutExtension(file);
    EXPECT_EQ(s.args[5], job + ".exit");
    EXPECT_EQ(s.args[6], job + ".stderr");
    EXPECT_EQ(s.args[7], "");  // no token asked for
    EXPECT_EQ(s.args[8], "/opt/fds/bin/fds5");
    EXPECT_EQ(s.args[9], file);
  }
}

TEST_F(LaunchTest, ViewerGetsTheJobsSmvInTheFilesFolder) {
  auto outcome = StartViewer("/data/cases/mcr.fds", "Main_Control_Room", launcher);
  EXPECT_TRUE(outcome.started);
  EXPECT_EQ(outcome.message, "");
  ASSERT_EQ(launcher.starts.size(), 1u);
  EXPECT_EQ(launcher.starts[0].program, "smokeview");
  EXPECT_EQ(launcher.starts[0].args, std::vector<std::string>{"Main_Control_Room.smv"});
  EXPECT_EQ(launcher.starts[0].workingDir, "/data/cases");
}

TEST_F(LaunchTest, ShellCharactersInTheNameStayOneUnchangedArgument) {
  const std::string title = "a & b | c; d 'e' \"f\" $(touch x) `id` >g.fds";
  ASSERT_TRUE(StartSimulator("/tmp/w/" + title, launcher).started);
  ASSERT_TRUE(StartViewer("/tmp/w/" + title, "a & b | c; $(id)", launcher).started);
  ASSERT_EQ(launcher.starts.size(), 2u);
  EXPECT_EQ(launcher.starts[0].args.back(), title);
  EXPECT_EQ(launcher.starts[0].args[3].find(title), std::string::npos);
  EXPECT_EQ(launcher.starts[1].args, std::vector<std::string>{"a & b | c; $(id).smv"});
}

TEST_F(LaunchTest, ALeadingDashCannotBecomeAnOption) {
  ASSERT_TRUE(StartSimulator("/w/-rf.fds", launcher).started);
  ASSERT_TRUE(StartViewer("/w/-rf.fds", "-rf", launcher).started);
  EXPECT_EQ(launcher.starts[0].args.back(), "./-rf.fds");
  EXPECT_EQ(launcher.starts[0].args[5], "./-rf.exit");
  EXPECT_EQ(launcher.starts[1].args.back(), "./-rf.smv");
}

TEST_F(LaunchTest, NeverSavedDocumentStartsNothing) {
  EXPECT_FALSE(StartSimulator("", launcher).started);
  EXPECT_FALSE(StartViewer("", "x", launcher).started);
  EXPECT_TRUE(launcher.starts.empty());
}

TEST_F(LaunchTest, MissingProgramsAreExplainedWithTheSearchPath) {
  launcher.environment["PATH"] = "/opt/bin::/usr/bin";
  launcher.installed.erase("fds5");
  auto outcome = StartSimulator("/w/room.fds", launcher);
  EXPECT_FALSE(outcome.started);
  EXPECT_TRUE(launcher.starts.empty());  // no terminal opened for nothing
  for (const char* part : {"fds5", "/opt/bin", "/usr/bin", "当前文件夹"})
    EXPECT_NE(outcome.message.find(part), std::string::npos) << part << "\n" << outcome.message;

  launcher.installed = {{"fds5", "/opt/fds/bin/fds5"}};  // no terminal at all
  launcher.environment["TERMINAL"] = "my-term";
  outcome = StartSimulator("/w/room.fds", launcher);
  EXPECT_TRUE(launcher.starts.empty());
  for (const char* part : {"my-term", "xterm", "TERMINAL", "/opt/bin"})
    EXPECT_NE(outcome.message.find(part), std::string::npos) << part << "\n" << outcome.message;

  outcome = StartViewer("/w/room.fds", "room", launcher);
  EXPECT_TRUE(launcher.starts.empty());
  EXPECT_NE(outcome.message.find("smokeview"), std::string::npos) << outcome.message;

  launcher.environment.erase("PATH");
  outcome = StartViewer("/w/room.fds", "room", launcher);
  EXPECT_NE(outcome.message.find("PATH"), std::string::npos) << outcome.message;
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

// Several meshes run through the MPI launcher, one process per mesh unless MPI_PROCESS
// groups them or the settings name a count; one mesh, or MPI switched off, runs serially.
TEST_F(LaunchTest, MeshesChooseSerialOrMpiAndTheProcessCount) {
  launcher.installed["fds5_mpi"] = "/opt/fds/bin/fds5_mpi";
  launcher.installed["mpiexec"] = "/usr/bin/mpiexec";
  const std::string two = "&MESH IJK=10,10,10 /\n&MESH IJK=10,10,10 /\n";
  struct Case {
    std::string text;
    bool useMpi;
    int processes;
    std::vector<std::string> command;  // after the wrapper's own arguments
  };
  const Case cases[] = {
      {"&MESH IJK=1,1,1 /", true, 0, {"/opt/fds/bin/fds5", "r.fds"}},
      {two, false, 0, {"/opt/fds/bin/fds5", "r.fds"}},
      {two, true, 0, {"/usr/bin/mpiexec", "-n", "2", "/opt/fds/bin/fds5_mpi", "r.fds"}},
      {two, true, 6, {"/usr/bin/mpiexec", "-n", "6", "/opt/fds/bin/fds5_mpi", "r.fds"}},
      {"&MESH ID='a', MPI_PROCESS=0 /\n&mesh MPI_PROCESS=0/\n &MESH MPI_PROCESS = 1 /\n"
       "! &MESH not a record /\n",
       true, 0, {"/usr/bin/mpiexec", "-n", "2", "/opt/fds/bin/fds5_mpi", "r.fds"}},
  };
  for (const Case& c : cases) {
    launcher.starts.clear();
    scenario::SimulatorRequest request{"r", {}, scenario::ReadMeshPlan(c.text), ""};
    request.options.useMpi = c.useMpi;
    request.options.processes = c.processes;
    ASSERT_TRUE(StartSimulator("/w/r.fds", launcher, request).started) << c.text;
    const auto& args = launcher.starts[0].args;
    EXPECT_EQ(std::vector<std::string>(args.begin() + 8, args.end()), c.command) << c.text;
  }
  EXPECT_EQ(scenario::ReadMeshPlan("&MESH /\n&MESH /\n&MESH /").processes, 3);

  launcher.installed.erase("mpiexec");
  scenario::SimulatorRequest request{"r", {}, scenario::ReadMeshPlan(two), ""};
  auto outcome = StartSimulator("/w/r.fds", launcher, request);
  EXPECT_FALSE(outcome.started);
  EXPECT_NE(outcome.message.find("mpiexec"), std::string::npos) << outcome.message;
}

TEST(RunText, GbkNamesAreShownAsTheirCharacters) {
  EXPECT_EQ(scenario::DisplayName("\xB0\xEC\xB9\xAB\xCA\xD2\xBB\xF0\xD4\xD6"), "办公室火灾");
  EXPECT_EQ(scenario::DisplayName("办公室火灾"), "办公室火灾");
  EXPECT_EQ(scenario::DisplayName("room_1"), "room_1");
}

// Names, table headings and messages come in either encoding; one conversion serves them.
TEST(RunText, EitherEncodingComesOutAsUtf8) {
  const struct {
    const char* bytes;
    const char* utf8;
  } cases[] = {
      {"", ""},
      {"T_END", "T_END"},
      {"\xE7\x83\x9F kW/m\xC2\xB2", "烟 kW/m²"},             // UTF-8 stays
      {"\xD1\xCC kW/m\x81\x30\x85\x35", "烟 kW/m²"},         // GBK, ² in four bytes
      {"\x94\x39\xE6\x37", "\xF0\x9F\x94\xA5"},                // beyond U+FFFF: one sequence
      {"\xC0\xAF", "\xE8\x9C\xA1"},  // an overlong form is no UTF-8: read as GBK
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scenario::TextToUtf8(c.bytes), c.utf8) << c.bytes;
    EXPECT_EQ(scenario::ResultTextToUtf8(c.bytes), c.utf8) << c.bytes;
    EXPECT_EQ(scenario::DisplayName(c.bytes), c.utf8) << c.bytes;
  }
}

TEST_F(LaunchTest, AStartThatFailsIsExplained) {
  launcher.refuseStarts = true;
  auto sim = StartSimulator("/w/room.fds", launcher);
  auto view = StartViewer("/w/room.fds", "room", launcher);
  EXPECT_FALSE(sim.started);
  EXPECT_FALSE(view.started);
  EXPECT_NE(sim.message.find("not found"), std::string::npos) << sim.message;
  EXPECT_NE(view.message.find("smokeview"), std::string::npos) << view.message;
}

}  // namespace
