// Following a run through the simulator's log: the lines it writes, a log read while it
// grows and when it is rewritten, and a whole run of a stand-in simulator.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/DocFramework.h"
#include "platform/Process.h"
#include "scenario/CinderDoc.h"
#include "scenario/RunWatch.h"
#include "support/StandInSimulator.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using scenario::OutLogParser;
using scenario::RunState;
using scenario::RunWatch;

namespace {

// Lines as the version 5 simulator writes them, and as later versions do.
TEST(OutLog, ProgressAndEndLines) {
  struct Case {
    const char* line;
    bool isTime;
    double seconds;
    bool isError;
  };
  const Case cases[] = {
      {"       Time step:    0.05025 s, Total time:       0.05 s", true, 0.05, false},
      {" Time step:  0.10000 s, Total time:     599.95 s", true, 599.95, false},
      {"       Time Step:      12, Simulation Time:      1.23 s", true, 1.23, false},
      {" Time step: 1.0E-02 s, Total time: 0.1234E+03 s", true, 123.4, false},
      {" Time step: 1.0D-02 s, Total time: 1.5D1 s", true, 15, false},
      {"       Time Step     190   May 13, 2009  10:10:24", false, 0, false},
      {" CPU/step:     0.112 s, Total CPU:       22.93 s", false, 0, false},
      {" Total time: ", false, 0, false},
      {" STOP: FDS completed successfully", false, 0, false},
      {" STOP: FDS stopped by user", false, 0, false},
      {" STOP: Numerical Instability", false, 0, true},
      {"ERROR: Problem with the HEAD line", false, 0, true},
      {"ERROR(101): Problem with MESH", false, 0, true},
      {"forrtl: severe (174): SIGSEGV, segmentation fault occurred", false, 0, true},
      {" Max CFL number:  0.31E+00 at ( 14, 12, 13)", false, 0, false},
  };
  for (const Case& c : cases) {
    double t = -1;
    EXPECT_EQ(OutLogParser::ParseTimeLine(c.line, t), c.isTime) << c.line;
    if (c.isTime) {
      EXPECT_DOUBLE_EQ(t, c.seconds) << c.line;
    }
    EXPECT_EQ(OutLogParser::IsErrorLine(c.line), c.isError) << c.line;
  }
}

TEST(OutLog, LinesArriveInPiecesAndEndTheRun) {
  OutLogParser p;
  EXPECT_EQ(p.State(), RunState::Waiting);
  auto lines = p.Feed(" Fire Dynamics Simulator\r\n\r\n Time step: 0.1 s, Total ti");
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], " Fire Dynamics Simulator");  // the CR goes with the line end
  EXPECT_FALSE(p.HasTime());                        // half a line waits
  lines = p.Feed("me:      12.50 s\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], " Time step: 0.1 s, Total time:      12.50 s");
  EXPECT_EQ(p.State(), RunState::Running);
  EXPECT_DOUBLE_EQ(p.SimTime(), 12.5);
  p.Feed("garbage \xff\xfe line\n\n");  // unknown lines change nothing
  EXPECT_DOUBLE_EQ(p.SimTime(), 12.5);

  const std::pair<const char*, RunState> ends[] = {
      {" STOP: FDS completed successfully\n", RunState::Completed},
      {" STOP: FDS stopped by user\n", RunState::Stopped},
      {" STOP: Numerical Instability\n", RunState::Failed},
      {"ERROR: MESH 2 is not aligned\n", RunState::Failed},
  };
  for (const auto& [text, state] : ends) {
    OutLogParser q;
    q.Feed(" Time step: 0.1 s, Total time: 1.0 s\n");
    q.Feed(text);
    EXPECT_EQ(q.State(), state) << text;
  }
  OutLogParser failed;
  failed.Feed("ERROR: Problem with the HEAD line\n");
  EXPECT_EQ(failed.ErrorLine(), "ERROR: Problem with the HEAD line");
}

struct WatchTest : ::testing::Test {
  TempDir dir{"watch"};
  scenario::SimulationJob job;
  RunWatch watch;
  void SetUp() override {
    ASSERT_FALSE(dir.path.empty());
    job = {dir.path, "room", 10.0};
    watch.Start(job);
  }
  void Append(const std::string& text) { std::ofstream(job.OutPath(), std::ios::app) << text; }
  void Write(const std::string& text) { std::ofstream(job.OutPath(), std::ios::trunc) << text; }
};

TEST_F(WatchTest, ReadsOnlyWhatWasAppended) {
  EXPECT_FALSE(watch.Poll());  // no log yet: nothing to say, no problem either
  EXPECT_EQ(watch.State(), RunState::Waiting);
  EXPECT_EQ(watch.StatusText(), "模拟 0.0 / 10 s");
  EXPECT_TRUE(watch.Problem().empty());

  Append(" Fire Dynamics Simulator\n Time step: 0.1 s, Total time:       2.50 s\n Total ");
  EXPECT_TRUE(watch.Poll());
  EXPECT_DOUBLE_EQ(watch.Fraction(), 0.25);
  EXPECT_EQ(watch.StatusText(), "模拟 2.5 / 10 s");
  EXPECT_EQ(watch.TakeNewLines().size(), 2u);
  EXPECT_FALSE(watch.Poll());  // nothing new
  Append("time: 7.5 s\n STOP: FDS completed successfully\n");
  EXPECT_TRUE(watch.Poll());
  EXPECT_EQ(watch.State(), RunState::Completed);
  EXPECT_TRUE(watch.Finished());
  EXPECT_DOUBLE_EQ(watch.Fraction(), 1.0);
  EXPECT_EQ(watch.StatusText(), "完成");
  EXPECT_EQ(watch.Log().size(), 4u);
  EXPECT_EQ(watch.Log()[2], " Total time: 7.5 s");
}

// A new run writes the log from its start: shorter, a new file, or the same file rewritten.
TEST_F(WatchTest, ARewrittenLogIsReadAgainFromItsStart) {
  const std::string first = " Old run header\n Time step: 0.1 s, Total time: 9.0 s\n STOP: FDS stopped by user\n";
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(how);
    watch.Start(job);
    Write(first);
    watch.Poll();
    ASSERT_EQ(watch.State(), RunState::Stopped);
    unsigned generation = watch.Generation();
    std::string second = " New run header\n Time step: 0.1 s, Total time: 1.0 s\n";
    if (how == 0) {
      Write(second);  // shorter, same file
    } else if (how == 1) {
      std::ofstream(job.OutPath() + ".new") << second + second + second;
      fs::rename(job.OutPath() + ".new", job.OutPath());  // another file, longer
    } else {
      Write(second + second + second);  // same file, longer than before
    }
    EXPECT_TRUE(watch.Poll());
    EXPECT_EQ(watch.State(), RunState::Running);
    EXPECT_DOUBLE_EQ(watch.SimTime(), 1.0);
    EXPECT_GT(watch.Generation(), generation);
    EXPECT_EQ(watch.Log().front(), " New run header");
  }
}

TEST_F(WatchTest, MissingFolderOrUnreadableLogIsSaidNotWaitedOn) {
  scenario::SimulationJob gone{dir.path + "/no/such/folder", "room", 10};
  watch.Start(gone);
  EXPECT_TRUE(watch.Poll());
  EXPECT_NE(watch.Problem().find("不存在"), std::string::npos) << watch.Problem();
  EXPECT_EQ(watch.StatusText(), watch.Problem());
  EXPECT_FALSE(watch.Finished());

  watch.Start(job);
  fs::create_directory(job.OutPath());  // something that is not a readable log
  EXPECT_TRUE(watch.Poll());
  EXPECT_NE(watch.Problem().find(job.OutPath()), std::string::npos) << watch.Problem();

  // A pipe of that name would block a plain open; it must not.
  fs::remove(job.OutPath());
  ASSERT_EQ(::mkfifo(job.OutPath().c_str(), 0600), 0);
  watch.Poll();
  EXPECT_FALSE(watch.Problem().empty());
}

// A large log is read a bounded piece at a time, so one look never takes long.
TEST_F(WatchTest, ALargeLogComesInBoundedPieces) {
  std::string step = " Time step: 0.01 s, Total time:       0.01 s\n";
  std::string big;
  while (big.size() < RunWatch::kReadChunk * 2 + 100) big += step;
  Write(big);
  int polls = 0;
  while (watch.Poll()) ++polls;
  EXPECT_GE(polls, 3);
  EXPECT_EQ(watch.Log().size(), RunWatch::kLogLines);
}

// Answers every yes/no question as told; keeps the messages.
struct YesHost : DocumentHost {
  int yesNo = IDYES;
  std::vector<std::string> questions, errors;
  void ReportError(const std::string& m) override { errors.push_back(m); }
  int AskSaveChanges(const std::string&) override { return IDNO; }
  bool PromptSavePath(const std::string&, std::string&) override { return false; }
  int AskYesNo(const std::string& q) override {
    questions.push_back(q);
    return yesNo;
  }
};

// The whole way with a stand-in simulator: the run is followed as it writes, stopped
// through its stop file, and a second run of the same file replaces the first.
TEST(FollowedRun, ProgressStopAndASecondRun) {
  StandInSimulator simulator({"2.50", "5.00", "10.00"});
  ASSERT_TRUE(simulator.Ready());
  TempDir dir("run");
  const std::string file = dir.path + "/mcr.fds";
  std::ofstream(file) << "&HEAD CHID='Main_Room', TITLE='stand-in' /\n&TIME T_END=10.0 /\n";
  YesHost host;
  DocumentHost* previous = SetDocumentHost(&host);
  CCinderDoc doc;
  ASSERT_TRUE(doc.OpenDocumentFile(file.c_str()));
  RunWatch& watch = doc.Watch();
  auto poll = [&] { watch.Poll(); };

  EXPECT_FALSE(doc.CanStopSimulation());
  doc.RunSimulator();
  ASSERT_TRUE(host.errors.empty()) << host.errors.front();
  ASSERT_TRUE(watch.Active());
  EXPECT_EQ(watch.Job().chid, "Main_Room");
  EXPECT_EQ(watch.Job().folder, dir.path);
  EXPECT_DOUBLE_EQ(watch.Job().tEnd, 10.0);
  ASSERT_TRUE(WaitUntil(poll, [&] { return watch.State() == RunState::Running; }));
  EXPECT_TRUE(doc.CanStopSimulation());
  StandInSimulator::Release(dir.path, 1);
  ASSERT_TRUE(WaitUntil(poll, [&] { return watch.HasTime(); }));
  EXPECT_DOUBLE_EQ(watch.Fraction(), 0.25);
  EXPECT_EQ(watch.StatusText(), "模拟 2.5 / 10 s");

  doc.OnCommand(ID_RUN_STOP);
  EXPECT_EQ(host.questions.size(), 1u);  // confirmed first
  EXPECT_TRUE(fs::exists(dir.path + "/Main_Room.stop"));
  ASSERT_TRUE(WaitUntil(poll, [&] { return watch.Finished(); }));
  EXPECT_EQ(watch.State(), RunState::Stopped);
  EXPECT_EQ(watch.StatusText(), "已停止");
  EXPECT_FALSE(doc.CanStopSimulation());

  // Again: the stop file the editor wrote goes without a question, and the old log's end
  // is not taken for the new run's.
  fs::remove(dir.path + "/go1");
  doc.RunSimulator();
  EXPECT_EQ(host.questions.size(), 1u);
  EXPECT_FALSE(fs::exists(dir.path + "/Main_Room.stop"));
  poll();
  EXPECT_FALSE(watch.Finished());
  for (int n = 1; n <= 3; ++n) StandInSimulator::Release(dir.path, n);
  ASSERT_TRUE(WaitUntil(poll, [&] { return watch.Finished(); }));
  EXPECT_EQ(watch.State(), RunState::Completed);
  EXPECT_DOUBLE_EQ(watch.SimTime(), 10.0);
  EXPECT_EQ(watch.StatusText(), "完成");
  EXPECT_EQ(watch.Log()[1], " Fire Dynamics Simulator");
  EXPECT_NE(watch.Log().back().find("completed successfully"), std::string::npos);
  EXPECT_TRUE(WaitUntil(poll, [&] { return watch.ProcessEnded(); }));
  EXPECT_EQ(watch.State(), RunState::Completed);  // the log's word stands
  SetDocumentHost(previous);
}

// The wrapper's report of an end the log does not name.
TEST(RunEndReport, StatusAndStandardErrorGiveTheEnd) {
  struct Case {
    const char* exit;
    const char* err;
    const char* summary;
  };
  const Case cases[] = {
      {"0\n", " ERROR: Problem with OBST line\n", "ERROR: Problem with OBST line"},
      {"139\n", "forrtl: severe (174): SIGSEGV, segmentation fault occurred\n",
       "模拟程序异常退出（信号 11）"},
      {"3\n", "", "模拟程序异常退出（退出码 3）"},
      {"0\n", "some note\n", "模拟程序已结束，但没有写出结束行"},
      {"", "", "模拟程序异常退出（退出码 255）"},  // an unreadable status is no success
  };
  for (const Case& c : cases) {
    scenario::RunEnd end = scenario::ParseRunEnd(c.exit, c.err);
    EXPECT_EQ(end.Summary(), c.summary) << c.exit;
  }
  // Another run's report in the same folder is no end of this one.
  TempDir dir("exit");
  std::ofstream(dir.path + "/r.exit") << "0 1-2-3\n";
  EXPECT_TRUE(scenario::ReadRunEnd(dir.path + "/r.exit", dir.path + "/r.stderr", "1-2-3").ended);
  EXPECT_FALSE(scenario::ReadRunEnd(dir.path + "/r.exit", dir.path + "/r.stderr", "9-9-9").ended);
  // A long standard error keeps its tail, never a piece of a line.
  std::string err(scenario::RunEnd::kErrBytes - 5, 'x');
  err += "\nlast\n";
  scenario::RunEnd end = scenario::ParseRunEnd("0", err.substr(err.size() - scenario::RunEnd::kErrBytes));
  ASSERT_EQ(end.errLines.size(), 1u);
  EXPECT_EQ(end.errLines[0], "last");
}

// A simulator that ends without a word in its log (an input error goes to standard error;
// a crash) is noticed through the wrapper with its status and standard error.
TEST(FollowedRun, EndsTheLogDoesNotNameAreNoticed) {
  struct Case {
    const char* fail;
    int release;
    const char* status;
  };
  const Case cases[] = {{"input", 0, "ERROR: Problem with OBST line"},
                        {"segv", 1, "模拟程序异常退出（信号 11）"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fail);
    StandInSimulator simulator({"2.50", "5.00"});
    ASSERT_TRUE(simulator.Ready());
    setenv("STANDIN_FAIL", c.fail, 1);
    TempDir dir("end");
    const std::string file = dir.path + "/r.fds";
    std::ofstream(file) << "&HEAD CHID='r' /\n&TIME T_END=5.0 /\n";
    YesHost host;
    DocumentHost* previous = SetDocumentHost(&host);
    CCinderDoc doc;
    ASSERT_TRUE(doc.OpenDocumentFile(file.c_str()));
    doc.RunSimulator();
    ASSERT_TRUE(host.errors.empty()) << host.errors.front();
    for (int n = 1; n <= c.release; ++n) StandInSimulator::Release(dir.path, n);
    RunWatch& watch = doc.Watch();
    ASSERT_TRUE(WaitUntil([&] { watch.Poll(); }, [&] { return watch.Finished(); }));
    EXPECT_TRUE(watch.ProcessEnded());
    EXPECT_EQ(watch.State(), RunState::Failed);
    EXPECT_EQ(watch.StatusText(), c.status);
    EXPECT_FALSE(doc.CanStopSimulation());
    // Standard error joins the log, where its error lines are marked.
    bool seen = false;
    for (const std::string& line : watch.Log()) seen = seen || OutLogParser::IsErrorLine(line);
    EXPECT_TRUE(seen);
    SetDocumentHost(previous);
  }
}

// Debian's OpenMPI starts the MPI build, one rank per mesh, and the run is followed and
// ends as a serial one does.
TEST(FollowedRun, SeveralMeshesRunUnderRealMpiexec) {
  if (!std::filesystem::exists("/usr/bin/mpiexec")) GTEST_SKIP() << "openmpi-bin is not installed";
  StandInSimulator simulator({"1.00", "2.00"});
  ASSERT_TRUE(simulator.Ready());
  // Root may run OpenMPI only when it says so.
  setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
  setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
  // Three ranks on a machine that may have two cores.
  setenv("OMPI_MCA_rmaps_base_oversubscribe", "1", 1);
  TempDir dir("mpi");
  const std::string file = dir.path + "/multi.fds";
  std::ofstream(file) << "&HEAD CHID='multi' /\n&MESH IJK=4,4,4 /\n&MESH IJK=4,4,4 /\n"
                         "&MESH IJK=4,4,4, MPI_PROCESS=2 /\n&TIME T_END=2.0 /\n";
  YesHost host;
  DocumentHost* previous = SetDocumentHost(&host);
  CCinderDoc doc;
  ASSERT_TRUE(doc.OpenDocumentFile(file.c_str()));
  doc.RunSimulator();
  ASSERT_TRUE(host.errors.empty()) << host.errors.front();
  for (int n = 1; n <= 2; ++n) StandInSimulator::Release(dir.path, n);
  RunWatch& watch = doc.Watch();
  bool done = false;
  for (int i = 0; i < 3 && !done; ++i)  // mpiexec takes a moment to start its ranks
    done = WaitUntil([&] { watch.Poll(); }, [&] { return watch.Finished(); });
  ASSERT_TRUE(done);
  EXPECT_EQ(watch.State(), RunState::Completed) << watch.StatusText();
  for (int rank = 0; rank < 3; ++rank) {
    std::ifstream in(dir.path + "/rank" + std::to_string(rank) + ".args");
    std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(args, "multi.fds\n") << rank;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path + "/rank3.args"));
  // The wrapper reports the end of mpiexec itself.
  EXPECT_TRUE(WaitUntil([&] { watch.Poll(); }, [&] { return watch.ProcessEnded(); }));
  unsetenv("OMPI_ALLOW_RUN_AS_ROOT");
  unsetenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM");
  unsetenv("OMPI_MCA_rmaps_base_oversubscribe");
  SetDocumentHost(previous);
}

}  // namespace
