#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "scenario/ReadOnlyFile.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using scenario::FileSystemCalls;
using scenario::IsReadOnlyFile;

namespace {

struct ReadOnlyFileTest : ::testing::Test {
  fs::path dir, file;
  void SetUp() override {
    dir = MakeTempDir("ro");
    ASSERT_FALSE(dir.empty());
    file = dir / "room.fds";
    std::ofstream(file) << "&HEAD CHID='room' /\n";
    // Readable by everyone, so a child that gives up root can still look at it.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  }
  void TearDown() override { RemoveTempDir(dir); }
};

TEST_F(ReadOnlyFileTest, WritableFileAndUnreadableStatusCountAsWritable) {
  EXPECT_FALSE(IsReadOnlyFile(file.c_str()));
  EXPECT_FALSE(IsReadOnlyFile((dir / "missing.fds").c_str()));
  EXPECT_FALSE(IsReadOnlyFile(""));
  EXPECT_FALSE(IsReadOnlyFile(nullptr));
}

// Root may write any file, so the permission bits are checked in a child that runs as an
// ordinary user when this test runs as root.
TEST_F(ReadOnlyFileTest, FileWithoutWritePermissionIsReadOnlyForAnOrdinaryUser) {
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    _exit(IsReadOnlyFile(file.c_str()) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ReadOnlyFileTest, RefusalsAndReadOnlyMountsThroughInjectedCalls) {
  struct Case {
    int accessErrno;  // 0: access succeeds
    bool statvfsReadOnly;
    bool statvfsFails;
    bool expected;
  };
  const Case cases[] = {
      {EACCES, false, false, true},  {EPERM, false, false, true},
      {EROFS, false, false, true},   {0, true, false, true},
      {0, false, false, false},      {0, false, true, false},
      {ENOENT, false, false, false},  // vanished between the two calls
      {EIO, false, false, false},
  };
  for (const Case& c : cases) {
    FileSystemCalls calls;
    calls.access = [&](const char*, int) {
      errno = c.accessErrno;
      return c.accessErrno ? -1 : 0;
    };
    calls.statvfs = [&](const char*, struct statvfs* s) {
      if (c.statvfsFails) return -1;
      *s = {};
      s->f_flag = c.statvfsReadOnly ? ST_RDONLY : 0;
      return 0;
    };
    EXPECT_EQ(IsReadOnlyFile(file.c_str(), calls), c.expected)
        << c.accessErrno << " " << c.statvfsReadOnly << " " << c.statvfsFails;
  }
}

}  // namespace
