#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "RecordingLauncher.h"
#include "scenario/CinderDoc.h"
#include "scenario/ScenarioScheme.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A view that only records what the document asks of it.
struct RecordingView : CView, IEditView {
  std::vector<std::tuple<int, int, int>> updates;
  CMyEditTypeInfo* scheme = nullptr;
  void UpdateViews(int kind, int first, int last) override { updates.emplace_back(kind, first, last); }
  CMyEditTypeInfo* GetTypeInfo() const override { return scheme; }
  void SetTypeInfo(CMyEditTypeInfo* s) override { scheme = s; }
};

// Answers the save question as told and records it.
struct AnsweringHost : DocumentHost {
  int answer = IDNO;
  std::string savePath;  // empty: the Save As dialog is cancelled
  int questions = 0;
  std::vector<std::string> errors;
  void ReportError(const std::string& m) override { errors.push_back(m); }
  int AskSaveChanges(const std::string&) override {
    ++questions;
    return answer;
  }
  bool PromptSavePath(const std::string&, std::string& path) override {
    if (savePath.empty()) return false;
    path = savePath;
    return true;
  }
};

struct ScopedHost {
  DocumentHost* previous;
  explicit ScopedHost(DocumentHost* h) : previous(SetDocumentHost(h)) {}
  ~ScopedHost() { SetDocumentHost(previous); }
};

int ClassOf(const char* word) {
  const KeywordEntry* e = theScenarioScheme.FindKeyword(word, -1);
  return e ? e->classIndex : -99;
}

TEST(CinderDocScheme, ConstructionFillsTheSchemeOnce) {
  CCinderDoc first;
  const std::pair<const char*, COLORREF> coloured[] = {
      {"&MESH", 0x40009C}, {"IJK", 0xFF4000}, {"=", 0x0000FF}, {".TRUE.", 0x0000FF},
      {"MASS_FLUX(I)", 0xFF4000}};
  for (const auto& [word, colour] : coloured) {
    int cls = ClassOf(word);
    ASSERT_GE(cls, 20) << word;
    EXPECT_EQ(theScenarioScheme.colorTable[cls].color, colour) << word;
  }
  for (const char* word : {"&mesh", "ijk", ".true.", "mass_flux_total"})
    EXPECT_EQ(ClassOf(word), -99) << word;
  EXPECT_EQ(theScenarioScheme.keywords.count, 388);  // four repeated names, no second entries

  CCinderDoc second;  // reusing the scheme, not registering again
  EXPECT_EQ(theScenarioScheme.keywords.count, 388);
  EXPECT_EQ(ClassOf("&MESH"), 20);
  EXPECT_EQ(ClassOf("IJK"), 21);
  EXPECT_EQ(ClassOf(".FALSE."), 22);
  EXPECT_NE(theScenarioScheme.colorTable[23].free, 0);
}

struct CinderDocTest : ::testing::Test {
  fs::path dir;
  AnsweringHost host;
  ScopedHost scopedHost{&host};
  RecordingLauncher launcher;
  ScopedLauncher scopedLauncher{&launcher};

  void SetUp() override {
    dir = MakeTempDir("doc");
    ASSERT_FALSE(dir.empty());
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    launcher.installed = {{"fds5", "/opt/fds/bin/fds5"},
                          {"smokeview", "/usr/bin/smokeview"},
                          {"xterm", "/usr/bin/xterm"}};
  }
  void TearDown() override { RemoveTempDir(dir); }

  fs::path WriteFile(const char* name, const char* text) {
    fs::path p = dir / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
};

TEST_F(CinderDocTest, NewDocumentUsesTheSchemeWithMarksOff) {
  CCinderDoc doc;
  RecordingView view;
  doc.AddView(&view);
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(view.scheme, &theScenarioScheme);
  EXPECT_EQ(theScenarioScheme.showWhitespace, 1);
  EXPECT_EQ(doc.m_bShowWhitespace, 0);
  EXPECT_EQ(doc.m_bShowLineEnds, 0);
  EXPECT_EQ(doc.m_bShowLineNumbers, 1);
  EXPECT_EQ(doc.m_bReadOnly, 0);
  // The scheme's full refresh, then the repaint for the marks going off.
  ASSERT_GE(view.updates.size(), 2u);
  EXPECT_EQ(view.updates.back(), std::make_tuple(1, 0, -1));
  doc.RemoveView(&view);
}

TEST_F(CinderDocTest, OpeningTakesTheFilesWriteState) {
  fs::path file = WriteFile("room.fds", "&MESH IJK=10,10,10 /\r\n");
  CCinderDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(file.c_str()));
  EXPECT_EQ(doc.m_bReadOnly, 0);
  EXPECT_EQ(doc.m_bShowWhitespace, 0);
  EXPECT_EQ(doc.m_bShowLineEnds, 0);

  // Root may write anything, so the file without write permission is opened by a child
  // that runs as an ordinary user.
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    CCinderDoc locked;
    if (!locked.OnOpenDocument(file.c_str())) _exit(2);
    _exit(locked.m_bReadOnly == 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(CinderDocTest, NewDocumentAfterAReadOnlyFileIsWritable) {
  CCinderDoc doc;
  doc.m_bReadOnly = 1;  // as left by a read-only file
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(doc.m_bReadOnly, 0);
}

TEST_F(CinderDocTest, NeverSavedDocumentStartsNothing) {
  CCinderDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  doc.SetModifiedFlag(1);
  host.answer = IDCANCEL;
  EXPECT_TRUE(doc.OnCommand(ID_RUN_FDS));
  EXPECT_EQ(host.questions, 1);
  EXPECT_TRUE(doc.OnCommand(ID_RUN_SMOKEVIEW));
  EXPECT_EQ(host.questions, 1);  // the viewer asks nothing
  EXPECT_TRUE(launcher.starts.empty());
  EXPECT_FALSE(doc.OnCommand(57600));
}

TEST_F(CinderDocTest, SavingFromTheQuestionThenStartsTheSimulatorOnTheNewFile) {
  CCinderDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  doc.SetModifiedFlag(1);
  host.answer = IDYES;
  host.savePath = (dir / "new case.fds").string();
  doc.RunSimulator();
  EXPECT_TRUE(fs::exists(dir / "new case.fds"));
  ASSERT_EQ(launcher.starts.size(), 1u);
  EXPECT_EQ(launcher.starts[0].args.back(), "new case.fds");
  EXPECT_EQ(launcher.starts[0].workingDir, dir.string());
}

TEST_F(CinderDocTest, CancelStillRunsOnTheFileAsLastSaved) {
  fs::path file = WriteFile("ROOM.FDS", "&TIME T_END=10. /\n");
  CCinderDoc doc;
  ASSERT_TRUE(doc.OpenDocumentFile(file.c_str()));
  doc.SetModifiedFlag(1);
  host.answer = IDCANCEL;
  doc.RunSimulator();
  doc.RunViewer();
  EXPECT_EQ(host.questions, 1);
  ASSERT_EQ(launcher.starts.size(), 2u);
  EXPECT_EQ(launcher.starts[0].args.back(), "ROOM.FDS.fds");
  EXPECT_EQ(launcher.starts[1].program, "smokeview");
  EXPECT_EQ(launcher.starts[1].args, std::vector<std::string>{"ROOM.FDS.smv"});
  EXPECT_EQ(launcher.starts[1].workingDir, dir.string());
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "&TIME T_END=10. /\n");  // nothing was written
}

}  // namespace
