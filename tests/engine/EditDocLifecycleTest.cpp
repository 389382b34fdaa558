// The document's lifecycle: new, open, save, the modified flag, schemes, views, notices.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "EditDocTestUtil.h"
#include "engine/EditDoc.h"
#include "base/EditGlobals.h"
#include "base/TypeInfo.h"
#include "support/TempDir.h"

using doctest_util::Fill;
using doctest_util::LineText;

namespace {

// The tests drive a document through creation, loading, saving, scheme changes and view updates,
// and check what it reports along the way. Fakes stand in at its edges: a host that collects error
// messages and gives preset answers to the prompts, a document subclass that logs resets and
// notices and can make serialization fail, and views that log the calls made on them. Tests that
// need files or prompts use the fixture, which installs the host and supplies a temporary
// directory; the others build a bare document. The logs build up across steps, so a test clears
// them before the step it wants to examine.
struct RecordingHost : DocumentHost {
  std::vector<std::string> errors;
  int answer = IDNO;
  std::string savePath;
  void ReportError(const std::string& m) override { errors.push_back(m); }
  int AskSaveChanges(const std::string&) override { return answer; }
  bool PromptSavePath(const std::string&, std::string& path) override {
    path = savePath;
    return !savePath.empty();
  }
};

// Counts what the engine hands to its overridable hooks.
class ProbeDoc : public CLumEditDoc {
 public:
  std::vector<std::string> resets;  // "<null>" for a new document
  std::vector<std::pair<int, int>> notices;
  // Differs from the 0 that a held-back notice and the engine's own hook both give, so a 7 from
  // Notify proves that this override was reached.
  int notifyResult = 7;
  bool failSerialize = false;

  int ResetForFile(const char* path) override {
    // Null has to be replaced here, because building a std::string from a null pointer is
    // undefined. Logging comes before the base call, so the entry exists whatever the base does.
    resets.push_back(path ? path : "<null>");
    return CLumEditDoc::ResetForFile(path);
  }
  int OnEngineNotify(int code, int value) override {
    notices.emplace_back(code, value);
    return notifyResult;
  }
  void Serialize(CArchive& ar) override {
    // Fails in both directions, but when storing it first pushes seven bytes out of the archive. A
    // save that wrote straight into the target would by then have damaged the old file, which is
    // what the failed-save test looks for. ENOSPC is the cause whose message that test expects.
    if (failSerialize) {
      if (ar.IsStoring()) ar.Write("partial", 7);
      ar.Flush();
      throw CFileException(ENOSPC, "", "write failed");
    }
    CLumEditDoc::Serialize(ar);
  }
};

struct FakeEditView : CView, IEditView {
  std::vector<std::string> calls;
  // Kept apart from the call log, so setting a scheme leaves no entry in calls.
  CMyEditTypeInfo* scheme = nullptr;
  int initialUpdates = 0;
  void UpdateViews(int kind, int first, int last) override {
    calls.push_back("UpdateViews " + std::to_string(kind) + " " + std::to_string(first) +
                    " " + std::to_string(last));
  }
  // Records the request without touching any document. Whatever wrap state or continuation records
  // remain afterwards are therefore the document's own doing.
  int SetWrapMode(int mode, int width) override {
    calls.push_back("SetWrapMode " + std::to_string(mode) + " " + std::to_string(width));
    return 1;
  }
  void RecalcLayout() override { calls.push_back("RecalcLayout"); }
  CMyEditTypeInfo* GetTypeInfo() const override { return scheme; }
  void SetTypeInfo(CMyEditTypeInfo* s) override { scheme = s; }
  void OnInitialUpdate() override { ++initialUpdates; }
};

// A view without the IEditView side, used to show that such a view takes no edit view slot.
struct PlainView : CView {};

struct DocDir : TempDir {
  DocDir() : TempDir("doc") {}
  std::string File(const char* name) const { return path + "/" + name; }
  // Names that begin with a dot are skipped, which leaves out the directory's own "." and ".."
  // entries.
  int Count() const {
    int n = 0;
    DIR* d = ::opendir(path.c_str());
    while (dirent* e = ::readdir(d)) n += e->d_name[0] != '.';
    ::closedir(d);
    return n;
  }
};

// Binary mode keeps CR LF pairs as they are on disk. A file that cannot be opened gives an empty
// string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream is a temporary that dies at the end of the statement, so the bytes are flushed and
// the file is closed before a test opens it.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct Lifecycle : ::testing::Test {
  RecordingHost host;
  DocumentHost* previous = nullptr;
  DocDir dir;
  // The host is global state, so the earlier one is remembered and put back in TearDown. Otherwise
  // the global pointer would outlive the fixture's host.
  void SetUp() override { previous = SetDocumentHost(&host); }
  void TearDown() override { SetDocumentHost(previous); }
};

}  // namespace

TEST(EditDocLifecycle, ConstructionValues) {
  CLumEditDoc doc;
  EXPECT_EQ(doc.GetShowRuler(), 0);
  EXPECT_EQ(doc.GetShowLineNumbers(), 1);
  EXPECT_EQ(doc.GetShowWhitespace(), 1);
  EXPECT_EQ(doc.GetShowLineEnds(), 1);
  EXPECT_EQ(doc.LexValidLine(), -1);
  EXPECT_EQ(doc.GetEolSize(), 2);
  EXPECT_EQ(doc.GetEolType(), 0);
  EXPECT_EQ(doc.GetEncoding(), ENC_ANSI);
  // A constructed document already counts one logical line although its line array is still empty;
  // the first record appears with OnNewDocument.
  EXPECT_EQ(doc.LogicalLineCount(), 1);
  EXPECT_EQ(doc.LineCount(), 0);
  EXPECT_FALSE(doc.HasLines());
  EXPECT_EQ(doc.GetUndoGrow(), 2048);
  EXPECT_EQ(doc.GetUndoLimit(), 16384);
  EXPECT_EQ(doc.GetEditView(0), nullptr);
  EXPECT_EQ(doc.GetFirstViewScheme(), nullptr);
}

TEST(EditDocLifecycle, NewDocumentIsOneEmptyLineWithoutBreak) {
  CLumEditDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  // Asserted, not just expected, because the checks below index record 0.
  ASSERT_EQ(doc.LineCount(), 1);
  EXPECT_EQ(doc.Line(0).flags & ELF_HAS_EOL, 0u);
  EXPECT_EQ(doc.Line(0).nLength, 0);
  EXPECT_EQ(doc.Line(0).pText, nullptr);
  EXPECT_EQ(doc.LogicalLineCount(), 1);
  EXPECT_EQ(doc.GetDocLength(), 0);
  EXPECT_FALSE(doc.IsModified());
}

TEST(EditDocLifecycle, FileNewKeepsTheEncodingAndBreakStyleOfTheLastFile) {
  CLumEditDoc doc;
  Fill(doc, {"a", "b"});
  // As a UTF-8 file with LF breaks leaves them.
  doc.SetEncoding(ENC_UTF8);
  doc.SetEolType(EOL_LF);
  // From here on each setting differs from the value expected after OnNewDocument, so a field that
  // is not reset shows up: wrap 2/40 against 0/0, undo position 3 against 0.
  DocProbe::SetWrap(doc, 2, 40);
  doc.SetBulkEdit(1);
  doc.NoteLexStatesPainted(5);
  doc.SetShowLineEnds(0);
  DocProbe::SetUndoPos(doc, 3);

  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(doc.GetEncoding(), ENC_UTF8);
  EXPECT_EQ(doc.GetEolType(), 1);
  EXPECT_EQ(doc.GetEolSize(), 1);
  // What DeleteContents resets, and what ResetForFile sets.
  EXPECT_EQ(doc.IsCompactionHeld(), 0);
  // The single SetBulkEdit(1) above turns on both this flag and the compaction hold, so both have
  // to be cleared.
  EXPECT_EQ(doc.IsProgressQuiet(), 0);
  EXPECT_EQ(doc.LexValidLine(), -1);
  EXPECT_EQ(doc.LexPaintedLine(), -1);
  EXPECT_EQ(doc.GetUndoPos(), 0);
  EXPECT_EQ(doc.GetSavePos(), 0);
  EXPECT_EQ(doc.GetWrapMode(), 0);
  EXPECT_EQ(doc.GetWrapWidth(), 0);
  EXPECT_EQ(doc.GetShowLineEnds(), 1);
  // Construction leaves the ruler at 0, so the 1 shows that the reset applied its own settings and
  // did not merely restore the constructor's.
  EXPECT_EQ(doc.GetShowRuler(), 1);
  EXPECT_EQ(doc.LineCount(), 1);
}

TEST(EditDocLifecycle, ModifiedFlagAndSavePoint) {
  CLumEditDoc doc;
  doc.OnNewDocument();
  doc.AddLength(5);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.GetDocLength(), 5);
  doc.AddLength(0);  // any edit marks the document, even without net change
  EXPECT_TRUE(doc.IsModified());
  // Moves the undo position away from the save point. Setting the flag leaves the save point at 0;
  // clearing it copies the current undo position, 4, into it.
  DocProbe::SetUndoPos(doc, 4);
  doc.SetModifiedFlag(1);
  EXPECT_EQ(doc.GetSavePos(), 0);
  doc.SetModifiedFlag(0);
  EXPECT_EQ(doc.GetSavePos(), 4);
  EXPECT_FALSE(doc.IsModified());
}

TEST(EditDocNotify, ProgressNeedsA64KDocumentAndNoQuietFlag) {
  ProbeDoc doc;
  // One byte below the limit of 65536: the progress notice is dropped before the hook and Notify
  // returns 0.
  DocProbe::SetDocLength(doc, 65535);
  EXPECT_EQ(doc.Notify(EN_PROGRESS, 50), 0);
  EXPECT_TRUE(doc.notices.empty());
  EXPECT_EQ(doc.Notify(EN_EXCEPTION, 0), 7);  // other codes always pass

  doc.notices.clear();
  DocProbe::SetDocLength(doc, 65536);
  EXPECT_EQ(doc.Notify(EN_PROGRESS, 50), 7);
  ASSERT_EQ(doc.notices.size(), 1u);
  EXPECT_EQ(doc.notices[0], std::make_pair(3, 50));

  // Bulk editing silences progress even in a large document, so the 60 is not logged, while the
  // read-only notice still reaches the hook.
  doc.SetBulkEdit(1);
  EXPECT_EQ(doc.Notify(EN_PROGRESS, 60), 0);
  EXPECT_EQ(doc.notices.size(), 1u);
  EXPECT_EQ(doc.Notify(EN_READONLY, 0), 7);

  CLumEditDoc plain;  // the engine's own hook answers 0
  // 1 << 20 is 1048576, well above 65536, so the 0 comes from the hook and not from the size
  // check.
  DocProbe::SetDocLength(plain, 1 << 20);
  EXPECT_EQ(plain.Notify(EN_PROGRESS, 10), 0);
}

TEST(EditDocNotify, ExceptionCodes) {
  std::bad_alloc memory;
  CResourceException resource;
  std::runtime_error other("x");
  EXPECT_EQ(CLumEditDoc::ExceptionCode(&memory), 258);
  EXPECT_EQ(CLumEditDoc::ExceptionCode(&resource), 259);
  // Any exception that is neither of the two kinds above shares 257 with a null pointer.
  EXPECT_EQ(CLumEditDoc::ExceptionCode(&other), 257);
  EXPECT_EQ(CLumEditDoc::ExceptionCode(nullptr), 257);
}

TEST(EditDocViews, TheFirstTwoEditViewsAreKeptInListOrder) {
  CLumEditDoc doc;
  PlainView plain;
  // Declared after the document, so the views are destroyed first, while the document whose list
  // they leave still exists.
  FakeEditView a, b, c;
  doc.AddView(&plain);
  doc.AddView(&a);
  EXPECT_EQ(doc.GetEditView(0), &a);
  EXPECT_EQ(doc.GetEditView(1), nullptr);
  doc.AddView(&b);
  doc.AddView(&c);
  EXPECT_EQ(doc.GetEditView(0), &a);
  EXPECT_EQ(doc.GetEditView(1), &b);
  // The list is now plain, b, c. View c held no slot before, so removing a view must fill the two
  // slots again from the list and not just clear one.
  doc.RemoveView(&a);
  EXPECT_EQ(doc.GetEditView(0), &b);
  EXPECT_EQ(doc.GetEditView(1), &c);
  {
    FakeEditView gone;
    doc.AddView(&gone);
    doc.RemoveView(&b);
    EXPECT_EQ(doc.GetEditView(1), &gone);
  }  // a destroyed view leaves the list by itself
  EXPECT_EQ(doc.GetEditView(0), &c);
  EXPECT_EQ(doc.GetEditView(1), nullptr);
  // The plain view and c remain; the plain view counts in the list though it never had a slot.
  EXPECT_EQ(doc.GetViews().size(), 2u);
}

TEST(EditDocViews, SetTypeInfoCopiesSwitchesAndRewrapsOnlyWhenWrapping) {
  CLumEditDoc doc;
  FakeEditView primary, second;
  doc.AddView(&primary);
  doc.AddView(&second);
  CMyEditTypeInfo scheme;
  // All four switches are the opposite of their constructed values, so an uncopied one fails its
  // check below.
  scheme.showRuler = 1;
  scheme.showLineNumbers = 0;
  scheme.showLineEnds = 0;
  scheme.showWhitespace = 0;
  // The scheme asks for wrapping but the document is not wrapped at this point, so the primary
  // view gets an update and no SetWrapMode call.
  scheme.wrapMode = 2;
  scheme.wrapColumn = 30;

  EXPECT_EQ(doc.SetTypeInfo(&scheme), 1);
  EXPECT_EQ(primary.scheme, &scheme);
  EXPECT_EQ(second.scheme, &scheme);
  EXPECT_EQ(doc.GetFirstViewScheme(), &scheme);
  EXPECT_EQ(doc.GetShowRuler(), 1);
  EXPECT_EQ(doc.GetShowLineNumbers(), 0);
  EXPECT_EQ(doc.GetShowLineEnds(), 0);
  EXPECT_EQ(doc.GetShowWhitespace(), 0);
  EXPECT_EQ(primary.calls, std::vector<std::string>{"UpdateViews 16 0 0"});
  EXPECT_TRUE(second.calls.empty());  // the primary view passes updates on

  primary.calls.clear();
  // Now the document counts as wrapped, and the same call adds a SetWrapMode after the update. A
  // null scheme selects the global default one.
  DocProbe::SetWrap(doc, 1, 0);
  doc.SetTypeInfo(nullptr);
  EXPECT_EQ(primary.scheme, &theEditGlobals.defaultScheme);
  EXPECT_EQ(primary.calls, (std::vector<std::string>{"UpdateViews 16 0 0", "SetWrapMode 0 0"}));

  CLumEditDoc alone;  // no view: only the switches
  EXPECT_EQ(alone.SetTypeInfo(&scheme), 1);
  EXPECT_EQ(alone.GetShowRuler(), 1);
}

TEST(EditDocViews, RefreshViewsRewrapsAtWindowWidthOrRepaints) {
  CLumEditDoc doc;
  doc.RefreshViews(1);  // no view: nothing happens
  FakeEditView v;
  doc.AddView(&v);
  // Mode 1 follows the window: the layout is recalculated first, and the view is then asked to
  // wrap with width 0, not with the stored 400.
  DocProbe::SetWrap(doc, 1, 400);
  doc.RefreshViews(1);
  EXPECT_EQ(v.calls, (std::vector<std::string>{"RecalcLayout", "SetWrapMode 1 0"}));
  EXPECT_EQ(doc.GetWrapMode(), 0);  // the fake does not wrap again
  EXPECT_EQ(doc.GetWrapWidth(), 0);

  v.calls.clear();
  // In mode 2 the argument makes no difference: each of the two calls ends in a single repaint.
  DocProbe::SetWrap(doc, 2, 0);
  doc.RefreshViews(1);
  doc.RefreshViews(0);
  EXPECT_EQ(v.calls, (std::vector<std::string>{"UpdateViews 16 0 0", "UpdateViews 16 0 0"}));
}

TEST_F(Lifecycle, SavingUnderANewPathResetsAndUnderTheSamePathDoesNot) {
  ProbeDoc doc;
  doc.OnNewDocument();
  // Drops the "<null>" entry that OnNewDocument logged, so the save's own reset is the first one.
  doc.resets.clear();
  // The only line of a new document has no break; it needs one before another line can follow it.
  doc.Line(0).flags |= ELF_HAS_EOL;
  doc.InsertLine(1, "two", 3, 0);
  // An empty line has a null pText, so storage must be allocated before the copy below.
  doc.ResizeLineText(&doc.Line(0), 3);
  std::memcpy(doc.Line(0).pText, "one", 3);
  // 3 bytes for "one", 2 for CR LF and 3 for "two".
  doc.AddLength(8);

  std::string path = dir.File("a.fds");
  ASSERT_TRUE(doc.DoSave(path.c_str()));
  EXPECT_EQ(doc.resets, std::vector<std::string>{path});
  EXPECT_EQ(ReadFile(path), "one\r\ntwo");
  EXPECT_EQ(doc.GetPathName(), path);
  EXPECT_EQ(doc.GetTitle(), "a.fds");
  EXPECT_FALSE(doc.IsModified());

  // Marks the document again, so the cleared flag below is the work of the second save.
  doc.AddLength(0);
  ASSERT_TRUE(doc.DoFileSave());
  EXPECT_EQ(doc.resets.size(), 1u);  // same path: no reset
  EXPECT_FALSE(doc.IsModified());

  doc.SetReadOnly(1);  // a read-only document is reset even under its own path
  ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
  EXPECT_EQ(doc.resets.size(), 2u);
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(Lifecycle, SavingAWrappedTextUnderANewNameLeavesNoContinuationsBehind) {
  // With and without a view: the view is asked to unwrap; what it leaves is joined.
  for (bool withView : {false, true}) {
    ProbeDoc doc;
    FakeEditView view;
    if (withView) doc.AddView(&view);
    Fill(doc, {"first", "0123456789abcdefghijKLMNO", "last"});
    doctest_util::Wrap(doc, 1, {10, 10, 5});
    doctest_util::Wrap(doc, 4, {2, 2});
    ASSERT_EQ(doc.LineCount(), 6);

    std::string path = dir.File(withView ? "v.fds" : "n.fds");
    ASSERT_TRUE(doc.DoSave(path.c_str()));
    EXPECT_EQ(ReadFile(path), "first\r\n0123456789abcdefghijKLMNO\r\nlast");
    EXPECT_EQ(doc.GetWrapMode(), 0);
    ASSERT_EQ(doc.LineCount(), 3);
    EXPECT_EQ(doc.LogicalLineCount(), 3);
    for (int i = 0; i < 3; ++i) {
      const EditLine& l = doc.Line(i);
      EXPECT_EQ(l.flags & ELF_CONTINUATION, 0u) << i;
      EXPECT_EQ(l.flags & ELF_HAS_EOL, i < 2 ? std::uint32_t(ELF_HAS_EOL) : 0u) << i;
      EXPECT_EQ(l.nLength, l.nSpan) << i;
      EXPECT_EQ(l.nLogical, -1) << i;
    }
    EXPECT_EQ(LineText(doc, 1), "0123456789abcdefghijKLMNO");
    EXPECT_EQ(LineText(doc, 2), "last");
    if (withView) {
      // The fake view was asked once and did nothing, so the joined lines checked above are the
      // document's own work.
      EXPECT_EQ(view.calls, std::vector<std::string>{"SetWrapMode 0 0"});
      // A file opened while the mode is still set comes in unwrapped: the view, still
      // holding the old text's caret, is not asked to unwrap it.
      view.calls.clear();
      DocProbe::SetWrap(doc, 2, doc.GetWrapWidth());
      ASSERT_TRUE(doc.OpenDocumentFile(path.c_str()));
      EXPECT_TRUE(view.calls.empty());
      EXPECT_EQ(doc.LineCount(), 3);
    }
  }
}

TEST_F(Lifecycle, OpeningLoadsResetsAndClearsTheFlag) {
  std::string path = dir.File("in.fds");
  // The break after the second line opens a third, empty line, which is the one without a break.
  WriteFile(path, "&HEAD CHID='x' /\r\n&TAIL /\r\n");
  ProbeDoc doc;
  doc.OnNewDocument();
  doc.AddLength(1);
  ASSERT_TRUE(doc.OpenDocumentFile(path.c_str()));
  EXPECT_EQ(doc.resets.back(), path);
  EXPECT_EQ(doc.LineCount(), 3);
  EXPECT_EQ(LineText(doc, 1), "&TAIL /");
  EXPECT_EQ(doc.Line(2).flags & ELF_HAS_EOL, 0u);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.GetTitle(), "in.fds");
}

TEST_F(Lifecycle, AFileThatCannotBeOpenedLeavesTheDocumentAlone) {
  ProbeDoc doc;
  doc.OnNewDocument();
  Fill(doc, {"kept"});
  doc.AddLength(4);
  doc.resets.clear();
  // The open fails before the old contents are dropped, so the text, the flag and the reset log
  // stay as they were.
  EXPECT_FALSE(doc.OpenDocumentFile(dir.File("missing.fds").c_str()));
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("missing.fds"), std::string::npos);
  EXPECT_TRUE(doc.resets.empty());
  EXPECT_EQ(LineText(doc, 0), "kept");
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(Lifecycle, AFailedLoadEmptiesTheStoreAndSkipsTheReset) {
  std::string path = dir.File("bad.fds");
  WriteFile(path, "text");
  ProbeDoc doc;
  doc.OnNewDocument();
  doc.resets.clear();
  doc.failSerialize = true;
  // Here the file does open, so the old lines are already gone when reading fails. Called
  // directly, this level leaves zero lines.
  EXPECT_FALSE(doc.OnOpenDocument(path.c_str()));
  EXPECT_EQ(doc.LineCount(), 0);
  EXPECT_TRUE(doc.resets.empty());
  EXPECT_EQ(host.errors.size(), 1u);

  // The command on top starts over with a new document rather than an empty store.
  host.errors.clear();
  EXPECT_FALSE(doc.OpenDocumentFile(path.c_str()));
  EXPECT_EQ(doc.LineCount(), 1);
  EXPECT_EQ(doc.GetTitle(), CDocument::UntitledName());
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(Lifecycle, AFailedSaveKeepsTheOldFileAndTheModifiedFlag) {
  std::string path = dir.File("keep.fds");
  WriteFile(path, "original");
  ::chmod(path.c_str(), 0640);
  ProbeDoc doc;
  ASSERT_TRUE(doc.OpenDocumentFile(path.c_str()));
  doc.AddLength(1);
  doc.resets.clear();
  doc.failSerialize = true;
  EXPECT_FALSE(doc.DoFileSave());
  // The failing Serialize had already flushed its seven bytes, so they must have gone somewhere
  // other than this file.
  EXPECT_EQ(ReadFile(path), "original");
  EXPECT_EQ(dir.Count(), 1);  // no temporary file left behind
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(doc.resets.empty());
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("磁盘空间不足"), std::string::npos);

  // A good save replaces the file and keeps its permissions.
  doc.failSerialize = false;
  ASSERT_TRUE(doc.DoFileSave());
  // AddLength changed the count and the flag but no text, so the saved bytes equal the old ones.
  EXPECT_EQ(ReadFile(path), "original");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask removes the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(dir.Count(), 1);
}

TEST_F(Lifecycle, SaveModifiedFollowsTheAnswer) {
  ProbeDoc doc;
  doc.OnNewDocument();
  EXPECT_TRUE(doc.SaveModified());  // unmodified: no question
  doc.AddLength(1);
  host.answer = IDCANCEL;
  EXPECT_FALSE(doc.CanCloseFrame());
  // No lets the caller go on without saving. The document stays modified, which is why the next
  // SaveModified call asks again.
  host.answer = IDNO;
  EXPECT_TRUE(doc.SaveModified());
  host.answer = IDYES;
  host.savePath.clear();  // the Save-As dialog cancelled
  EXPECT_FALSE(doc.SaveModified());
  // With a path supplied, the same answer saves the file, takes over the path and clears the flag.
  host.savePath = dir.File("named.fds");
  EXPECT_TRUE(doc.SaveModified());
  EXPECT_EQ(doc.GetPathName(), host.savePath);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(Lifecycle, NewAndOpenGiveEveryViewItsInitialUpdate) {
  std::string path = dir.File("v.fds");
  WriteFile(path, "x");
  CLumEditDoc doc;
  FakeEditView v;
  doc.AddView(&v);
  ASSERT_TRUE(doc.NewDocumentFile());
  ASSERT_TRUE(doc.OpenDocumentFile(path.c_str()));
  // One update from the new document and one from the opened file.
  EXPECT_EQ(v.initialUpdates, 2);
}
