// Jobs on a real single-node Slurm cluster on this machine, submitted here and over a real
// sshd on a loopback port. The services are started and stopped by the suite itself
// through tests/support/cluster-services.sh (as root; the suite is skipped otherwise).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/Command.h"
#include "scenario/Cluster.h"
#include "support/StandInSimulator.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using scenario::ClusterJob;
using scenario::ClusterProfile;
using scenario::QueueState;
using scenario::RunState;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ClusterShell, EveryValueIsQuotedForTheShell) {
  struct Case {
    const char* text;
    const char* quoted;
  };
  const Case cases[] = {{"plain", "'plain'"},
                        {"a b", "'a b'"},
                        {"it's", "'it'\\''s'"},
                        {"$(touch x) `id` \"q\" ; | &", "'$(touch x) `id` \"q\" ; | &'"},
                        {"", "''"}};
  for (const Case& c : cases) EXPECT_EQ(scenario::ShellQuote(c.text), c.quoted);
  EXPECT_EQ(scenario::ShellPath("~/jobs/a b"), "\"$HOME\"/'jobs/a b'");
  EXPECT_EQ(scenario::ShellPath("/x/~/y"), "'/x/~/y'");

  // Host keys are checked as OpenSSH does: nothing here turns the check off, and a host
  // name can never become an option.
  ClusterProfile p;
  p.host = "-oProxyCommand=touch x";
  p.port = 2222;
  p.knownHostsFile = "/tmp/k h";
  std::vector<std::string> argv = scenario::ShellCall(p, "true");
  for (const std::string& a : argv) EXPECT_EQ(a.find("StrictHostKeyChecking"), std::string::npos);
  ASSERT_GE(argv.size(), 3u);
  EXPECT_EQ(argv[argv.size() - 3], "--");
  EXPECT_EQ(argv[argv.size() - 2], p.host);
  EXPECT_NE(std::find(argv.begin(), argv.end(), "UserKnownHostsFile=\"/tmp/k h\""), argv.end());
}

TEST(ClusterShell, QueueStatesAndTheFilesAJobNeeds) {
  EXPECT_EQ(scenario::ParseQueueState("PENDING"), QueueState::Pending);
  EXPECT_EQ(scenario::ParseQueueState("COMPLETING"), QueueState::Running);
  EXPECT_EQ(scenario::ParseQueueState("COMPLETED"), QueueState::Completed);
  EXPECT_EQ(scenario::ParseQueueState("CANCELLED"), QueueState::Failed);
  EXPECT_EQ(scenario::QueueStateText(QueueState::Pending), "排队");

  TempDir dir("files");
  fs::create_directories(dir.path + "/img");
  std::ofstream(dir.path + "/img/terrain.png") << "png";
  std::ofstream(dir.path + "/s.fds") << "&MISC TERRAIN_IMAGE='img/terrain.png' /\n"
                                        "&MISC terrain_image = \"../outside.png\" /\n"
                                        "&MISC TERRAIN_IMAGE='missing.png' /\n";
  std::ofstream(dir.path + "/../outside.png") << "no";
  EXPECT_EQ(scenario::FilesToCopy(dir.path + "/s.fds"),
            (std::vector<std::string>{"s.fds", "img/terrain.png"}));
  fs::remove(dir.path + "/../outside.png");
}

// The services, once for the suite.
class ClusterTest : public ::testing::Test {
 protected:
  static std::string state;
  static std::string skip;

  static void SetUpTestSuite() {
    if (::geteuid() != 0) {
      skip = "the cluster services need root";
      return;
    }
    state = MakeTempDir("cluster");
    platform::CommandOptions o;
    o.timeoutMs = 180000;
    auto r = platform::RunCommand(
        {"bash", std::string(SCORCHPAD_SOURCE_DIR) + "/tests/support/cluster-services.sh", "start",
         state},
        o);
    if (r.exitCode == 77) skip = "cluster packages are not installed: " + r.err;
    else if (!r.Ok()) skip = "FAILED:" + r.err + r.out;
    if (skip.empty()) setenv("SLURM_CONF", (state + "/slurm.conf").c_str(), 1);
  }
  static void TearDownTestSuite() {
    if (state.empty()) return;
    platform::CommandOptions o;
    o.timeoutMs = 60000;
    platform::RunCommand(
        {"bash", std::string(SCORCHPAD_SOURCE_DIR) + "/tests/support/cluster-services.sh", "stop",
         state},
        o);
    unsetenv("SLURM_CONF");
    RemoveTempDir(state);
    state.clear();
  }
  void SetUp() override {
    if (skip.rfind("FAILED:", 0) == 0) FAIL() << skip;
    if (!skip.empty()) GTEST_SKIP() << skip;
  }

  ClusterProfile SshProfile(const std::string& folder) const {
    ClusterProfile p;
    p.name = "loopback";
    p.host = "127.0.0.1";
    p.user = "root";
    p.port = std::atoi(ReadFile(state + "/ssh_port").c_str());
    p.identityFile = state + "/client_key";
    p.knownHostsFile = state + "/known_hosts";
    p.remoteFolder = folder;
    p.partition = "debug";
    p.wallTime = "00:10:00";
    return p;
  }

  // Polls until `done` or the time runs out (ssh under load takes seconds a call).
  template <class Done>
  static bool Follow(ClusterJob& job, Done&& done, int seconds = 120) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      std::string error;
      if (!job.Poll(&error) && !error.empty()) ADD_FAILURE() << error;
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }
};
std::string ClusterTest::state;
std::string ClusterTest::skip;

// Submitted on this machine: two meshes give two tasks, srun starts the MPI build on both,
// the queue and the log are followed to the end and the results come back.
TEST_F(ClusterTest, LocalSubmitRunsTheMpiBuildAndIsFollowedToItsEnd) {
  StandInSimulator simulator({"1.00", "2.00"});
  ASSERT_TRUE(simulator.Ready());
  TempDir work("jobs"), local("case");
  const std::string file = local.path + "/two.fds";
  std::ofstream(file) << "&HEAD CHID='two' /\n&MESH IJK=2,2,2 /\n&MESH IJK=2,2,2 /\n&TIME T_END=2. /\n";
  ClusterProfile profile;
  profile.name = "this machine";
  profile.local = true;
  profile.remoteFolder = work.path;
  scenario::RunOptions options;
  options.mpiCommand = simulator.BinFolder() + "/fds5_mpi";
  ClusterJob job;
  std::string error;
  ASSERT_TRUE(job.Submit(profile, file, options, &error)) << error;
  EXPECT_FALSE(job.JobId().empty());
  ASSERT_TRUE(Follow(job, [&] { return job.State() == RunState::Running; })) << job.StatusText();
  for (int n = 1; n <= 2; ++n) StandInSimulator::Release(job.JobFolder(), n);
  ASSERT_TRUE(Follow(job, [&] { return job.Finished(); })) << job.StatusText();
  EXPECT_EQ(job.State(), RunState::Completed) << job.StatusText();
  EXPECT_EQ(job.StatusText(), "作业 " + job.JobId() + " · 完成");
  EXPECT_DOUBLE_EQ(job.SimTime(), 2.0);
  for (int rank = 0; rank < 2; ++rank)
    EXPECT_EQ(ReadFile(job.JobFolder() + "/rank" + std::to_string(rank) + ".args"), "./two.fds\n");
  EXPECT_FALSE(fs::exists(job.JobFolder() + "/rank2.args"));

  // The log may say the run ended a moment before the job script has written its exit file.
  ASSERT_TRUE(Follow(job, [&] { return fs::exists(job.JobFolder() + "/two.exit"); }));
  const std::string results = local.path + "/" + job.JobFolderName();
  ASSERT_TRUE(job.Fetch(results, &error)) << error;
  EXPECT_NE(ReadFile(results + "/two.out").find("completed successfully"), std::string::npos);
  EXPECT_EQ(ReadFile(results + "/two.exit"), "0\n");
}

// Over ssh to a folder whose name holds a blank, $(...) and Chinese: everything arrives
// as itself and nothing is run; the job is followed, stopped through its stop file and
// its results fetched.
TEST_F(ClusterTest, OverSshAnOddFolderArrivesAsItselfAndTheJobStopsCleanly) {
  StandInSimulator simulator({"1.00", "2.00", "3.00"});
  ASSERT_TRUE(simulator.Ready());
  // Over ssh the job sees the login's environment, not ours: the step times go in a
  // program of their own.
  const std::string sim = simulator.BinFolder() + "/fds5-timed";
  std::ofstream(sim) << "#!/bin/sh\nSTANDIN_TIMES='1.00 2.00 3.00' exec '" << simulator.BinFolder()
                     << "/fds5' \"$@\"\n";
  fs::permissions(sim, fs::perms::owner_all);
  TempDir work("ssh"), local("case");
  const std::string odd = work.path + "/a b/$(touch pwned)/中文";
  const std::string file = local.path + "/room.fds";
  std::ofstream(file) << "&HEAD CHID='room' /\n&MESH IJK=2,2,2 /\n&TIME T_END=3. /\n";
  scenario::RunOptions options;
  options.serialCommand = sim;
  ClusterJob job;
  std::string error;
  ASSERT_TRUE(job.Submit(SshProfile(odd), file, options, &error)) << error;
  EXPECT_EQ(job.JobFolder().rfind(odd + "/room-", 0), 0u) << job.JobFolder();
  ASSERT_TRUE(fs::exists(job.JobFolder() + "/room.fds"));
  ASSERT_TRUE(Follow(job, [&] { return job.State() == RunState::Running; })) << job.StatusText();
  StandInSimulator::Release(job.JobFolder(), 1);
  ASSERT_TRUE(Follow(job, [&] { return job.HasTime(); })) << job.StatusText();
  EXPECT_DOUBLE_EQ(job.SimTime(), 1.0);
  EXPECT_NE(job.StatusText().find("运行 · 模拟 1.0 / 3 s"), std::string::npos) << job.StatusText();

  ASSERT_TRUE(job.Stop(&error)) << error;
  EXPECT_TRUE(fs::exists(job.JobFolder() + "/room.stop"));
  ASSERT_TRUE(Follow(job, [&] { return job.Finished(); })) << job.StatusText();
  EXPECT_EQ(job.State(), RunState::Stopped);
  // Seen in the queue: running (perhaps queued first), then done; a clean stop is a
  // completed job for Slurm.
  const auto& seen = job.StatesSeen();
  EXPECT_NE(std::find(seen.begin(), seen.end(), QueueState::Running), seen.end());
  for (QueueState s : seen) EXPECT_NE(s, QueueState::Failed);

  const std::string results = local.path + "/" + job.JobFolderName();
  ASSERT_TRUE(job.Fetch(results, &error)) << error;
  EXPECT_NE(ReadFile(results + "/room.out").find("stopped by user"), std::string::npos);
  EXPECT_TRUE(fs::exists(results + "/room.stop"));
  // Nothing anywhere ran the $(...) of the name.
  for (const std::string& where : {work.path, work.path + "/a b", std::string(::getenv("HOME") ? ::getenv("HOME") : "/root"), local.path, state})
    EXPECT_FALSE(fs::exists(where + "/pwned")) << where;
}

// An unknown host key is never accepted: the submit fails and says why.
TEST_F(ClusterTest, AnUnknownHostKeyStopsTheSubmit) {
  TempDir work("hk"), local("case");
  const std::string file = local.path + "/r.fds";
  std::ofstream(file) << "&HEAD CHID='r' /\n";
  ClusterProfile profile = SshProfile(work.path);
  profile.knownHostsFile = local.path + "/empty_known_hosts";
  std::ofstream(profile.knownHostsFile) << "";
  ClusterJob job;
  std::string error;
  EXPECT_FALSE(job.Submit(profile, file, {}, &error));
  EXPECT_NE(error.find("主机密钥"), std::string::npos) << error;
  EXPECT_FALSE(job.Active());
  EXPECT_TRUE(fs::is_empty(work.path));
  EXPECT_EQ(ReadFile(profile.knownHostsFile), "");  // and nothing was learnt
}

}  // namespace
