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
  int yesNo = IDNO;
  std::vector<std::string> yesNoQuestions;
  int AskYesNo(const std::string& q) override {
    yesNoQuestions.push_back(q);
    return yesNo;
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
  EXPECT_EQ(doc.GetShowWhitespace(), 0);
  EXPECT_EQ(doc.GetShowLineEnds(), 0);
  EXPECT_EQ(doc.GetShowLineNumbers(), 1);
  EXPECT_EQ(doc.IsReadOnly(), 0);
  // The scheme's full refresh, then the repaint for the marks going off.
  ASSERT_GE(view.updates.size(), 2u);
  EXPECT_EQ(view.updates.back(), std::make_tuple(1, 0, -1));
  doc.RemoveView(&view);
}

TEST_F(CinderDocTest, OpeningTakesTheFilesWriteState) {
  fs::path file = WriteFile("room.fds", "&MESH IJK=10,10,10 /\r\n");
  CCinderDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(file.c_str()));
  EXPECT_EQ(doc.IsReadOnly(), 0);
  EXPECT_EQ(doc.GetShowWhitespace(), 0);
  EXPECT_EQ(doc.GetShowLineEnds(), 0);

  // Root may write anything, so the file without write permission is opened by a child
  // that runs as an ordinary user.
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    CCinderDoc locked;
    if (!locked.OnOpenDocument(file.c_str())) _exit(2);
    _exit(locked.IsReadOnly() == 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(CinderDocTest, NewDocumentAfterAReadOnlyFileIsWritable) {
  CCinderDoc doc;
  doc.SetReadOnly(1);  // as left by a read-only file
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(doc.IsReadOnly(), 0);
}

// A document never saved cannot be run: both commands offer to save it, and when it stays
// unsaved they say so instead of doing nothing without a word.
TEST_F(CinderDocTest, NeverSavedDocumentIsOfferedASaveOrToldWhyNothingStarted) {
  for (UINT id : {UINT(ID_RUN_FDS), UINT(ID_RUN_SMOKEVIEW)}) {
    for (bool modified : {false, true}) {
      SCOPED_TRACE(testing::Message() << id << (modified ? " modified" : " unmodified"));
      CCinderDoc doc;
      ASSERT_TRUE(doc.OnNewDocument());
      doc.SetModifiedFlag(modified);
      host.yesNoQuestions.clear();
      host.errors.clear();
      host.yesNo = IDNO;
      EXPECT_TRUE(doc.OnCommand(id));
      EXPECT_EQ(host.yesNoQuestions.size(), 1u);
      ASSERT_EQ(host.errors.size(), 1u);
      EXPECT_NE(host.errors[0].find("没有启动"), std::string::npos) << host.errors[0];
      EXPECT_TRUE(launcher.starts.empty());
    }
  }
  EXPECT_EQ(host.questions, 0);  // one question, not the save question as well

  // Saved from the question (or cancelled in the Save As dialog): the run goes on the new
  // file, or is explained.
  CCinderDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  host.errors.clear();
  host.yesNo = IDYES;
  doc.RunSimulator();  // the dialog is cancelled
  EXPECT_EQ(host.errors.size(), 1u);
  EXPECT_TRUE(launcher.starts.empty());
  host.savePath = (dir / "new case.fds").string();
  doc.RunSimulator();
  EXPECT_TRUE(fs::exists(dir / "new case.fds"));
  ASSERT_EQ(launcher.starts.size(), 1u);
  EXPECT_EQ(launcher.starts[0].args.back(), "new case.fds");
  EXPECT_EQ(launcher.starts[0].workingDir, dir.string());
  EXPECT_FALSE(doc.OnCommand(57600));
}

TEST_F(CinderDocTest, SavingFromTheQuestionThenStartsTheSimulatorOnTheNewFile) {
  fs::path file = WriteFile("room.fds", "&TIME T_END=10. /\n");
  CCinderDoc doc;
  ASSERT_TRUE(doc.OpenDocumentFile(file.c_str()));
  doc.SetModifiedFlag(1);
  host.answer = IDYES;
  doc.RunSimulator();
  EXPECT_EQ(host.questions, 1);
  EXPECT_FALSE(doc.IsModified());
  ASSERT_EQ(launcher.starts.size(), 1u);
  EXPECT_EQ(launcher.starts[0].args.back(), "room.fds");
}

// The simulator is given the file that exists, whatever its extension or letter case.
TEST_F(CinderDocTest, SimulatorGetsTheDocumentsOwnFileName) {
  for (const char* name : {"ROOM.FDS", "case.txt", "room.Fds", "room.fds", "noext"}) {
    fs::path file = WriteFile(name, "&TIME T_END=10. /\n");
    CCinderDoc doc;
    ASSERT_TRUE(doc.OpenDocumentFile(file.c_str()));
    launcher.starts.clear();
    doc.RunSimulator();
    ASSERT_EQ(launcher.starts.size(), 1u) << name;
    EXPECT_EQ(launcher.starts[0].args.back(), name);
    EXPECT_EQ(launcher.starts[0].workingDir, dir.string());
    EXPECT_TRUE(host.errors.empty()) << host.errors.front();
  }
}

// Cancel in the save question means nothing starts; No runs on the file as last saved.
TEST_F(CinderDocTest, CancelStartsNothingAndNoRunsOnTheFileAsLastSaved) {
  fs::path file = WriteFile("ROOM.FDS", "&TIME T_END=10. /\n");
  CCinderDoc doc;
  ASSERT_TRUE(doc.OpenDocumentFile(file.c_str()));
  doc.SetModifiedFlag(1);
  host.answer = IDCANCEL;
  doc.RunSimulator();
  EXPECT_EQ(host.questions, 1);
  EXPECT_TRUE(launcher.starts.empty());
  EXPECT_FALSE(doc.Watch().Active());
  EXPECT_TRUE(doc.IsModified());

  host.answer = IDNO;
  doc.RunSimulator();
  ASSERT_EQ(launcher.starts.size(), 1u);
  EXPECT_EQ(launcher.starts[0].args.back(), "ROOM.FDS");
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "&TIME T_END=10. /\n");  // nothing was written
}

// While the followed run goes on, a second start would write over its output: it asks,
// and only a Yes starts another.
TEST_F(CinderDocTest, ASecondStartOfARunningJobAsksFirst) {
  fs::path file = WriteFile("room.fds", "&HEAD CHID='hall' /\n");
  CCinderDoc doc;
  ASSERT_TRUE(doc.OpenDocumentFile(file.c_str()));
  doc.RunSimulator();
  ASSERT_EQ(launcher.starts.size(), 1u);
  EXPECT_TRUE(host.yesNoQuestions.empty());
  ASSERT_TRUE(doc.CanStopSimulation());
  host.yesNo = IDNO;
  doc.RunSimulator();
  ASSERT_EQ(host.yesNoQuestions.size(), 1u);
  EXPECT_NE(host.yesNoQuestions[0].find("hall"), std::string::npos);
  EXPECT_EQ(launcher.starts.size(), 1u);
  host.yesNo = IDYES;
  doc.RunSimulator();
  EXPECT_EQ(launcher.starts.size(), 2u);
}

// Questions name a GBK job name by its characters, not its bytes read as UTF-8.
TEST_F(CinderDocTest, AChineseChidInGbkReadsRightInTheStopQuestion) {
  fs::path file = WriteFile("office.fds", "&HEAD CHID='\xB0\xEC\xB9\xAB\xCA\xD2' /\n");
  CCinderDoc doc;
  ASSERT_TRUE(doc.OpenDocumentFile(file.c_str()));
  doc.RunSimulator();
  ASSERT_TRUE(doc.CanStopSimulation());
  EXPECT_EQ(doc.Watch().Job().chid, "\xB0\xEC\xB9\xAB\xCA\xD2");  // files keep the bytes
  host.yesNo = IDNO;
  doc.StopSimulation();
  ASSERT_EQ(host.yesNoQuestions.size(), 1u);
  EXPECT_EQ(host.yesNoQuestions[0].rfind("停止模拟 办公室？", 0), 0u) << host.yesNoQuestions[0];
}

// Without the simulator's index file there is nothing to view: say so, start nothing.
TEST_F(CinderDocTest, ViewerWithoutResultsSaysTheRunHasNotWrittenThem) {
  fs::path file = WriteFile("room.fds", "&HEAD CHID='hall' /\n");
  CCinderDoc doc;
  ASSERT_TRUE(doc.OpenDocumentFile(file.c_str()));
  doc.RunViewer();
  EXPECT_TRUE(launcher.starts.empty());
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("还没有写出结果"), std::string::npos) << host.errors[0];
  EXPECT_NE(host.errors[0].find("hall.smv"), std::string::npos) << host.errors[0];
  WriteFile("hall.smv", "");
  doc.RunViewer();
  EXPECT_EQ(launcher.starts.size(), 1u);
}

// The simulator names its output after the last CHID, "output" without one; the viewer is
// asked for that file.
TEST_F(CinderDocTest, ViewerOpensTheJobsOutputNamedAfterChid) {
  struct Case {
    const char* file;
    const char* text;
    const char* smv;
  };
  const Case cases[] = {
      {"mcr.fds", "&HEAD CHID='Main_Control_Room', TITLE='MCR' /\n", "Main_Control_Room.smv"},
      {"a.fds", "! &HEAD CHID='not_this' / is a comment\n&HEAD chid = \"lower\" /\n", "lower.smv"},
      {"c.fds", "&HEAD CHID='first' /\n&HEAD CHID='second' /\n", "second.smv"},
      {"d.fds", "&head chid='never_read' /\n", "output.smv"},
      {"b.fds", "&HEAD TITLE='x / y' CHID='after_slash' /\n", "after_slash.smv"},
      {"case.txt", "&MESH IJK=1,1,1 /\n", "output.smv"},
      {"ROOM.FDS", "&HEAD TITLE='no chid' /\n", "output.smv"},
  };
  for (const Case& c : cases) {
    fs::path file = WriteFile(c.file, c.text);
    WriteFile(c.smv, "");
    CCinderDoc doc;
    ASSERT_TRUE(doc.OpenDocumentFile(file.c_str()));
    launcher.starts.clear();
    doc.RunViewer();
    ASSERT_EQ(launcher.starts.size(), 1u) << c.file;
    EXPECT_EQ(launcher.starts[0].args, std::vector<std::string>{c.smv}) << c.file;
  }
}

// A stop file the editor did not write would end the new run at once: it goes only when
// the user agrees, and nothing starts otherwise.
TEST_F(CinderDocTest, AStopFileLeftBehindIsRemovedOnlyWhenTheUserAgrees) {
  fs::path file = WriteFile("room.fds", "&HEAD CHID='hall' /\n");
  fs::path stop = WriteFile("hall.stop", "");
  CCinderDoc doc;
  ASSERT_TRUE(doc.OpenDocumentFile(file.c_str()));
  host.yesNo = IDNO;
  doc.RunSimulator();
  EXPECT_EQ(host.yesNoQuestions.size(), 1u);
  EXPECT_NE(host.yesNoQuestions[0].find("hall.stop"), std::string::npos);
  EXPECT_TRUE(fs::exists(stop));
  EXPECT_TRUE(launcher.starts.empty());
  EXPECT_FALSE(doc.Watch().Active());

  host.yesNo = IDYES;
  doc.RunSimulator();
  EXPECT_FALSE(fs::exists(stop));
  EXPECT_EQ(launcher.starts.size(), 1u);
  EXPECT_TRUE(doc.Watch().Active());
  EXPECT_EQ(doc.Watch().Job().StopPath(), stop.string());
  EXPECT_TRUE(host.errors.empty());

  // A start that fails keeps following nothing new.
  launcher.refuseStarts = true;
  unsigned generation = doc.Watch().Generation();
  doc.RunSimulator();
  EXPECT_EQ(doc.Watch().Generation(), generation);
  EXPECT_EQ(host.errors.size(), 1u);
}

// A program that is not installed is named in a message with the folders searched.
TEST_F(CinderDocTest, MissingProgramsAreNamedWithWhereTheyWereLookedFor) {
  fs::path file = WriteFile("room.fds", "&HEAD CHID='room' /\n");
  WriteFile("room.smv", "");
  CCinderDoc doc;
  ASSERT_TRUE(doc.OpenDocumentFile(file.c_str()));
  launcher.environment["PATH"] = "/opt/fds/bin:/usr/bin";
  struct Case {
    const char* remove;
    UINT command;
    const char* named;
  };
  const Case cases[] = {{"fds5", ID_RUN_FDS, "fds5"},
                        {"xterm", ID_RUN_FDS, "xterm"},
                        {"smokeview", ID_RUN_SMOKEVIEW, "smokeview"}};
  for (const Case& c : cases) {
    auto installed = launcher.installed;
    launcher.installed.erase(c.remove);
    host.errors.clear();
    launcher.starts.clear();
    doc.OnCommand(c.command);
    EXPECT_TRUE(launcher.starts.empty()) << c.remove;
    ASSERT_EQ(host.errors.size(), 1u) << c.remove;
    const std::string& m = host.errors[0];
    EXPECT_NE(m.find(c.named), std::string::npos) << m;
    EXPECT_NE(m.find("找不到"), std::string::npos) << m;
    EXPECT_NE(m.find("/opt/fds/bin"), std::string::npos) << m;
    EXPECT_NE(m.find("/usr/bin"), std::string::npos) << m;
    launcher.installed = installed;
  }
}

}  // namespace
