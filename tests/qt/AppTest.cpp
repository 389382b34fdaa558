// Start-up, the recent-file list, the command line and the end of the program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

#include "app/CinderApp.h"
#include "app/CommandLine.h"
#include "app/MainFrame.h"
#include "app/RecentFileList.h"
#include "app/Resources.h"
#include "platform/qt/QtFindDialog.h"
#include "platform/qt/QtViewHost.h"
#include "engine/EditDoc.h"
#include "base/EditGlobals.h"
#include "platform/DocFramework.h"
#include "scenario/CinderDoc.h"
#include "scenario/CinderView.h"
#include "scenario/ScenarioScheme.h"

namespace {

// Googletest builds a new fixture object for each test, so each one gets its own folder, which
// QTemporaryDir deletes when the object goes. Passing Settings() to an application keeps its
// recent files and options inside that folder, where no other test sees them.
class TempFolder : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir.filePath(name); }
  QString Settings() const { return Path("settings.ini"); }
  // Opening with WriteOnly truncates, so a second call with the same name replaces the contents,
  // which is how the tests play another program's edit. The QFile closes on return and the text is
  // on disk by then. The default text ends in a break, so it loads as two lines, the second one
  // empty.
  QString MakeFile(const QString& name, const QByteArray& text = "&HEAD CHID='x' /\n") {
    QFile f(Path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return Path(name);
  }
  QTemporaryDir dir;
};

using RecentFiles = TempFolder;

// Eleven additions to a list of nine push out the two oldest, /f1.fds and /f2.fds, which leaves
// /f11.fds first and /f3.fds last.
TEST_F(RecentFiles, MostRecentFirstWithoutDuplicatesUpToNine) {
  CRecentFileList list(9);
  for (int i = 1; i <= 11; ++i) list.Add(QString("/f%1.fds").arg(i));
  ASSERT_EQ(9, list.Entries().size());
  EXPECT_EQ("/f11.fds", list.Entries().first());
  EXPECT_EQ("/f3.fds", list.Entries().last());
  list.Add("/f5.fds");  // again: moves to the front, nothing dropped
  EXPECT_EQ(9, list.Entries().size());
  EXPECT_EQ("/f5.fds", list.Entries()[0]);
  EXPECT_EQ("/f11.fds", list.Entries()[1]);
  EXPECT_EQ(1, list.Entries().count("/f5.fds"));
  list.Add("/dir/../f11.fds");  // the same file by another spelling
  EXPECT_EQ("/f11.fds", list.Entries()[0]);
  EXPECT_EQ(9, list.Entries().size());
  // The number is the index plus one, with an ampersand before it to make it the menu's shortcut
  // key. An ampersand in the path itself has to be doubled, or the menu would take it for another
  // shortcut mark and hide it.
  EXPECT_EQ("&1 /f11.fds", list.MenuText(0));
  list.Add("/a&b.fds");
  EXPECT_EQ("&1 /a&&b.fds", list.MenuText(0));
}

// The keys count from File1, the newest entry. Reading has to keep that order: passing File1,
// File2 and so on to Add in turn would put each in front of the last and reverse the list.
TEST_F(RecentFiles, KeptInTheSettingsFile) {
  {
    CRecentFileList list(9);
    for (int i = 1; i <= 5; ++i) list.Add(QString("/f%1.fds").arg(i));
    // This QSettings is destroyed at the end of the block, which writes its pending changes out
    // before the next one reads the same path.
    QSettings s(Settings(), QSettings::IniFormat);
    list.WriteList(s);
  }
  QSettings s(Settings(), QSettings::IniFormat);
  EXPECT_EQ("/f5.fds", s.value("Recent File List/File1").toString());
  EXPECT_EQ("/f1.fds", s.value("Recent File List/File5").toString());
  CRecentFileList back(9);
  back.ReadList(s);
  EXPECT_EQ((QList<QByteArray>{"/f5.fds", "/f4.fds", "/f3.fds", "/f2.fds", "/f1.fds"}),
            back.Entries());

  // A shorter list leaves no old entries behind.
  back.Remove(0);
  // Two removals drop /f5.fds and /f4.fds and leave three entries. WriteList then has to delete
  // the old File4 and File5 keys as well, or the next ReadList would bring back files the user no
  // longer has in the list.
  back.Remove(0);
  back.WriteList(s);
  EXPECT_FALSE(s.contains("Recent File List/File4"));
  CRecentFileList again(9);
  again.ReadList(s);
  EXPECT_EQ(3, again.Entries().size());
}

TEST(CommandLine, Forms) {
  using C = CCommandLineInfo;
  // The rows below fill these fields in order: arguments, command, file, printer, port, error.
  // After /pt the four arguments are file, printer, driver and port; the driver has no field here
  // and goes unchecked.
  struct Case {
    std::vector<std::string> args;
    C::Command cmd;
    std::string file, printer, port;
    std::string error;  // a part of the message; empty: no error
  };
  // The parser can fill in the command and the file and still report an error, as with /pt and a
  // file but no printer. The command alone therefore does not say whether a start may go on. With
  // --check the names go to m_checkFiles and the file name stays empty.
  const Case cases[] = {
      {{}, C::FileNew, "", "", "", ""},
      {{"room.fds"}, C::FileOpen, "room.fds", "", "", ""},
      {{"/home/u/room.fds"}, C::FileOpen, "/home/u/room.fds", "", "", ""},
      {{"a.fds", "b.fds"}, C::FileOpen, "a.fds", "", "", ""},
      {{"/p", "room.fds"}, C::FilePrint, "room.fds", "", "", ""},
      {{"-P", "room.fds"}, C::FilePrint, "room.fds", "", "", ""},
      {{"/pt", "room.fds", "Laser", "drv", "lpt1"}, C::FilePrintTo, "room.fds", "Laser", "lpt1", ""},
      {{"/p"}, C::FilePrint, "", "", "", "/p"},
      {{"/pt", "room.fds"}, C::FilePrintTo, "room.fds", "", "", "/pt"},
      // Unknown switches stop the start instead of opening an empty document.
      {{"-unknown", "room.fds"}, C::FileNew, "", "", "", "-unknown"},
      {{"-x.fds"}, C::FileNew, "", "", "", "-x.fds"},
      // "--" ends the switches.
      {{"--"}, C::FileNew, "", "", "", ""},
      {{"--", "-x.fds"}, C::FileOpen, "-x.fds", "", "", ""},
      {{"--", "/p"}, C::FileOpen, "/p", "", "", ""},
      {{"/p", "--", "-x.fds"}, C::FilePrint, "-x.fds", "", "", ""},
      {{"a.fds", "--", "-b"}, C::FileOpen, "a.fds", "", "", ""},
      {{"-"}, C::FileOpen, "-", "", "", ""},
      // An empty name is said to be empty, not taken for the untitled document.
      {{""}, C::FileOpen, "", "", "", "文件名为空"},
      {{"--", ""}, C::FileOpen, "", "", "", "文件名为空"},
      {{"--check"}, C::FileCheck, "", "", "", "--check"},
      {{"--check", "a.fds", "/p"}, C::FileCheck, "", "", "", "/p"},
      {{"--check", "a.fds", "--", "-b.fds"}, C::FileCheck, "", "", "", ""},
      // Asking how it is used or which version it is asks for nothing else.
      {{"--help"}, C::Help, "", "", "", ""},
      {{"a.fds", "-h", "-bogus"}, C::Help, "", "", "", ""},
      {{"--version", "a.fds"}, C::Version, "", "", "", ""},
      {{"--", "--help"}, C::FileOpen, "--help", "", "", ""},
      {{"a.fds", ""}, C::FileOpen, "a.fds", "", "", "文件名为空"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += "[" + a + "]";
    // Adds the arguments, each in brackets, to any failure message of this round. The brackets
    // keep an empty argument visible.
    SCOPED_TRACE(shown);
    CCommandLineInfo info = ParseCommandLine(c.args);
    EXPECT_EQ(c.cmd, info.m_nShellCommand);
    EXPECT_EQ(c.file, info.m_strFileName);
    EXPECT_EQ(c.printer, info.m_strPrinterName);
    EXPECT_EQ(c.port, info.m_strPortName);
    // No error has to be compared exactly, because searching for an empty string succeeds in any
    // message and would let an unexpected error pass.
    if (c.error.empty()) EXPECT_EQ("", info.m_strError);
    else EXPECT_NE(std::string::npos, info.m_strError.find(c.error)) << info.m_strError;
  }
  // Further names: each opened in a window of its own, or printed in turn.
  EXPECT_EQ(ParseCommandLine({"a.fds", "b.fds", "--", "-c.fds"}).m_moreFiles,
            (std::vector<std::string>{"b.fds", "-c.fds"}));
  EXPECT_EQ(ParseCommandLine({"/p", "a.fds", "b.fds"}).m_moreFiles, std::vector<std::string>{"b.fds"});
  // All four arguments belong to /pt itself, so none is left over as a further file to print.
  EXPECT_TRUE(ParseCommandLine({"/pt", "a.fds", "P", "d", "p"}).m_moreFiles.empty());
  // Every name after the switch is checked.
  EXPECT_EQ(ParseCommandLine({"--check", "a.fds", "--", "-b.fds"}).m_checkFiles,
            (std::vector<std::string>{"a.fds", "-b.fds"}));
}

using App = TempFolder;

TEST_F(App, StartsEmptyCentredAndUntitled) {
  CCinderApp app;
  app.SetSettingsFile(Settings());
  ASSERT_TRUE(app.InitInstance({}));
  CMainFrame* frame = app.Frame();
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(QString::fromUtf8("无标题 - Scorchpad"), frame->windowTitle());
  QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
  // manhattanLength adds the horizontal and vertical distances, so the two together may be off by
  // four pixels at most.
  EXPECT_LE((frame->frameGeometry().center() - avail.center()).manhattanLength(), 4);
  EXPECT_EQ(1, app.Document()->LineCount());
  // The view is the document's primary view and shows in the display font.
  EXPECT_EQ(static_cast<IEditView*>(app.View()), app.Document()->GetPrimaryView());
  EXPECT_EQ(app.View()->DisplayFont(), theEditGlobals.hMetricsFont);
  // The Edit commands the view answers; greyed those whose handlers are not there yet.
  for (UINT id : {57634u, 57635u, 57636u, 57637u, 57641u, 57642u, 57643u, 57644u})
    EXPECT_TRUE(app.IsCommandEnabled(id)) << id;
  EXPECT_TRUE(app.IsCommandEnabled(57607));  // printing
  EXPECT_FALSE(app.IsCommandEnabled(57680));
  EXPECT_TRUE(app.IsCommandEnabled(57600));
  EXPECT_TRUE(app.IsCommandEnabled(57603));
  EXPECT_TRUE(app.IsCommandEnabled(57664));
}

// The questions and messages go to a host that lives as long as the application.
TEST_F(App, LeavesNoHostBehind) {
  // Start from the standard host, so that its address can be compared before, during and after the
  // application's life. If the application left its own host registered, later questions would go
  // to a destroyed object.
  SetDocumentHost(nullptr);
  const DocumentHost* standard = &GetDocumentHost();
  {
    CCinderApp app;
    app.SetSettingsFile(Settings());
    ASSERT_TRUE(app.InitInstance({}));
    EXPECT_NE(standard, &GetDocumentHost());
  }
  EXPECT_EQ(standard, &GetDocumentHost());
}

TEST_F(App, OpensTheFileNamedAndRemembersIt) {
  // Two lines that both end in a break give a count of three, since the text after the last break
  // is a line of its own, here empty.
  QString file = MakeFile("room.fds", "&HEAD CHID='room' /\n&TIME T_END=1. /\n");
  {
    CCinderApp app;
    app.SetSettingsFile(Settings());
    ASSERT_TRUE(app.InitInstance({QFile::encodeName(file).toStdString()}));
    EXPECT_EQ("room.fds - Scorchpad", app.Frame()->windowTitle());
    EXPECT_EQ(3, app.Document()->LineCount());
    // The scenario document attached its scheme to the view.
    EXPECT_EQ(&theScenarioScheme, app.View()->m_pTypeInfo);
    EXPECT_EQ(QFile::encodeName(file), app.RecentFiles().Entries().value(0));
  }
  // The first application is gone by now, so the entry can have come from the settings file alone.
  // LoadStdProfileSettings is enough to read the list; no window or document is needed.
  CCinderApp next;
  next.SetSettingsFile(Settings());
  next.LoadStdProfileSettings();
  EXPECT_EQ(QList<QByteArray>{QFile::encodeName(file)}, next.RecentFiles().Entries());
}

// Answers the next question box with `button` and keeps its text.
void AnswerNextQuestion(QMessageBox::StandardButton button, QString* text) {
  // A modal box blocks its caller, so the answer has to be queued before the action that opens it.
  // The timer fires once an event loop runs, which is the box's own. The lambda holds a copy of
  // the pointer, so the caller's string must still exist then.
  QTimer::singleShot(0, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // With no box open the text stays as it was. Callers start with an empty string and check it
    // afterwards, so a question that was not asked shows up as a failure.
    if (!box) return;
    *text = box->text();
    box->button(button)->click();
  });
}

// Another program rewrites the open file: coming back to the editor, or opening the same
// file again, shows their text; with edits here the user is asked first, and "no" keeps them.
TEST_F(App, FileChangedElsewhereIsReadAgainOnReturnAndReopen) {
  QString file = MakeFile("room.fds", "&HEAD CHID='room' /\n");
  CCinderApp app;
  app.SetSettingsFile(Settings());
  ASSERT_TRUE(app.InitInstance({QFile::encodeName(file).toStdString()}));
  // Fetches the line afresh on each call, because a reload replaces the text. An empty line can
  // have a null pText, which std::string must not be given, and the length is taken from nLength.
  auto firstLine = [&] {
    const auto& line = app.Document()->Line(0);
    return std::string(line.pText ? line.pText : "", std::size_t(line.nLength));
  };

  MakeFile("room.fds", "&HEAD CHID='theirs' /\n&TIME T_END=2. /\n");
  // No real switch between programs happens in a test, so the signal Qt sends on activation is
  // emitted by hand. A direct connection runs its slot before emit returns, so the next line can
  // check the result.
  emit qApp->applicationStateChanged(Qt::ApplicationActive);
  EXPECT_EQ("&HEAD CHID='theirs' /", firstLine());
  EXPECT_FALSE(app.Document()->IsModified());

  // No activation signal this time: opening the path that is already open has to read the file
  // again by itself.
  MakeFile("room.fds", "&HEAD CHID='again' /\n");
  ASSERT_TRUE(app.OpenDocumentFile(file));
  EXPECT_EQ("&HEAD CHID='again' /", firstLine());

  app.Document()->SetModifiedFlag(1);
  MakeFile("room.fds", "&HEAD CHID='third' /\n");
  QString asked;
  bool noIsDefault = false;  // Enter must never throw away work
  // AnswerNextQuestion is not enough here, as the default button has to be read while the box is
  // still open.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    asked = box->text();
    noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
    box->button(QMessageBox::No)->click();
  });
  emit qApp->applicationStateChanged(Qt::ApplicationActive);
  EXPECT_TRUE(asked.contains("room.fds")) << asked.toStdString();
  EXPECT_TRUE(noIsDefault);
  EXPECT_EQ("&HEAD CHID='again' /", firstLine());
  EXPECT_TRUE(app.Document()->IsModified());
}

// Ctrl+F twice gives two find dialogs; a replace dialog's buttons edit and search the
// document, and what it cannot find it says in a message box.
TEST_F(App, FindDialogsAreModelessAndSeparate) {
  QString file = MakeFile("find.fds", "&MESH IJK=1 /\n&MESH IJK=2 /\n");
  CCinderApp app;
  app.SetSettingsFile(Settings());
  ASSERT_TRUE(app.InitInstance({QFile::encodeName(file).toStdString()}));
  std::vector<std::string> said;
  // The hook takes the place of real message boxes, which would block the test, and records each
  // as caption, colon, text. It is static and refers to the local vector, so it must be taken out
  // again before this test returns.
  qtplatform::QtViewHost::SetMessageBoxHook([&](const char* text, const char* caption, UINT) {
    said.push_back(std::string(caption) + ":" + text);
    return IDOK;
  });
  app.Frame()->Dispatch(ID_EDIT_FIND);
  app.Frame()->Dispatch(ID_EDIT_FIND);
  app.Frame()->Dispatch(ID_EDIT_REPLACE);
  QApplication::processEvents();
  auto dialogs = app.ViewHost()->findChildren<qtplatform::QtFindDialog*>();
  ASSERT_EQ(3, dialogs.size());
  qtplatform::QtFindDialog* replace = nullptr;
  int findOnly = 0;
  for (auto* d : dialogs) {
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->isModal());
    EXPECT_TRUE(d->findChild<QRadioButton*>("down")->isChecked());
    if (d->IsFindOnly()) {
      ++findOnly;
      EXPECT_EQ(nullptr, d->findChild<QPushButton*>("replace"));
    } else {
      replace = d;
    }
  }
  EXPECT_EQ(2, findOnly);
  ASSERT_NE(nullptr, replace);

  replace->findChild<QLineEdit*>("findText")->setText("IJK");
  replace->findChild<QLineEdit*>("replaceText")->setText("XB");
  replace->findChild<QPushButton*>("findNext")->click();
  CCinderView* view = app.View();
  TextPos s, e;
  ASSERT_TRUE(view->GetSelectionBounds(&s, &e));
  EXPECT_EQ((TextPos{6, 0}), s);
  // The first click replaces the match that Find Next selected and goes on to the one in the
  // second line. The second click replaces that one too and finds no more, which gives the single
  // message expected below.
  replace->findChild<QPushButton*>("replace")->click();
  replace->findChild<QPushButton*>("replace")->click();
  EXPECT_EQ(std::vector<std::string>{"Scorchpad:\xD5\xD2\xB2\xBB\xB5\xBD \"IJK\""}, said);
  replace->findChild<QLineEdit*>("findText")->setText("XB");
  replace->findChild<QLineEdit*>("replaceText")->setText("IJK");
  replace->findChild<QCheckBox*>("matchCase")->setChecked(true);
  // Both XB are turned back into IJK without a message, so the count stays at one. Repeating it
  // finds nothing and adds the second.
  replace->findChild<QPushButton*>("replaceAll")->click();
  EXPECT_EQ(1u, said.size());
  replace->findChild<QPushButton*>("replaceAll")->click();  // none left
  EXPECT_EQ(2u, said.size());
  replace->close();
  QApplication::processEvents();
  // Closing a dialog leaves its deletion to a posted event, which processEvents does not handle
  // when called outside a running event loop. Sending those events explicitly destroys the dialog,
  // so that the search below finds the two others.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(2, app.ViewHost()->findChildren<qtplatform::QtFindDialog*>().size());
  qtplatform::QtViewHost::SetMessageBoxHook(nullptr);
}

// Word wrap at the window's width: a toggle in the View menu, remembered across runs and
// kept when another file is opened (which starts unwrapped).
TEST_F(App, WordWrapToggleWrapsAtTheWindowAndIsRemembered) {
  // The 600 letters make the line wider than the window, so wrapping has to split it. Both files
  // have three logical lines, counting the empty one after the last break, so more than three rows
  // means that wrapping is in effect.
  QByteArray longLine = "&SURF ID='BURNER' / " + QByteArray(600, 'x') + "\n";
  QString file = MakeFile("long.fds", longLine + "&TAIL /\n");
  QString other = MakeFile("other.fds", longLine + longLine);
  {
    CCinderApp app;
    app.SetSettingsFile(Settings());
    ASSERT_TRUE(app.InitInstance({QFile::encodeName(file).toStdString()}));
    QAction* toggle = app.Frame()->Action(ID_VIEW_WORD_WRAP);
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isCheckable());
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(3, app.Document()->LineCount());

    app.Frame()->Dispatch(ID_VIEW_WORD_WRAP);
    const CLumEditDoc& doc = *app.Document();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(WRAP_WINDOW, doc.GetWrapMode());
    // The wrap width has to be that of the view's text area, not of the whole window, or the rows
    // would not end where the visible text does.
    EXPECT_EQ(app.View()->m_rcText.Width(), doc.GetWrapWidth());
    EXPECT_GT(doc.LineCount(), 3);
    EXPECT_EQ(3, doc.LogicalLineCount());

    ASSERT_TRUE(app.OpenDocumentFile(other));
    // The reference was taken before the second file was opened and still holds: the application
    // loads the new file into the same document object.
    EXPECT_EQ(WRAP_WINDOW, doc.GetWrapMode());
    EXPECT_GT(doc.LineCount(), 3);
  }
  CCinderApp next;
  next.SetSettingsFile(Settings());
  ASSERT_TRUE(next.InitInstance({QFile::encodeName(file).toStdString()}));
  EXPECT_TRUE(next.WordWrap());
  EXPECT_TRUE(next.Frame()->Action(ID_VIEW_WORD_WRAP)->isChecked());
  EXPECT_EQ(WRAP_WINDOW, next.Document()->GetWrapMode());
  next.OnCommand(ID_VIEW_WORD_WRAP);
  EXPECT_EQ(WRAP_NONE, next.Document()->GetWrapMode());
  EXPECT_EQ(3, next.Document()->LineCount());
  // The next application is still running, so turning wrapping off has to reach the file at the
  // toggle and not at exit. The earlier run had left the value true.
  EXPECT_FALSE(QSettings(Settings(), QSettings::IniFormat).value("Settings/WordWrap").toBool());
}

TEST_F(App, MissingFileEndsWithoutAWindow) {
  CCinderApp app;
  app.SetSettingsFile(Settings());
  // A false result just means that there is no event loop to run. StartFailed tells an error, as
  // here, from a run that has done its work, as in the print test below. The name that could not
  // be opened must not enter the recent files either.
  EXPECT_FALSE(app.InitInstance({QFile::encodeName(Path("missing.fds")).toStdString()}));
  EXPECT_TRUE(app.StartFailed());
  // Either no frame at all or a hidden one is accepted.
  EXPECT_FALSE(app.Frame() && app.Frame()->isVisible());
  EXPECT_TRUE(app.RecentFiles().Entries().isEmpty());
}

// Printing from the command line opens the document and ends the start without an error, so
// InitInstance returns false while StartFailed stays false too.
TEST_F(App, PrintSwitchOpensThenEnds) {
  QString file = MakeFile("p.fds");
  CCinderApp app;
  app.SetSettingsFile(Settings());
  EXPECT_FALSE(app.InitInstance({"/p", QFile::encodeName(file).toStdString()}));
  EXPECT_FALSE(app.StartFailed());
  EXPECT_EQ("p.fds", app.Document()->GetTitle());
}

TEST_F(App, ModifiedDocumentAsksBeforeNewAndClose) {
  QString file = MakeFile("keep.fds");
  CCinderApp app;
  app.SetSettingsFile(Settings());
  ASSERT_TRUE(app.InitInstance({QFile::encodeName(file).toStdString()}));
  app.Document()->SetModifiedFlag(1);

  QString asked;
  // Queued before the command, because OnCommand does not return until the box has been answered.
  AnswerNextQuestion(QMessageBox::Cancel, &asked);
  app.OnCommand(57600);
  EXPECT_TRUE(asked.contains("keep.fds"));
  EXPECT_EQ("keep.fds * - Scorchpad", app.Frame()->windowTitle());  // cancelled: kept

  // Emptied before each round, so that text in it proves a new question was asked and is not left
  // from the one before.
  asked.clear();
  AnswerNextQuestion(QMessageBox::Cancel, &asked);
  // close returns false when the window refuses to close, which is how Cancel keeps the document
  // open.
  EXPECT_FALSE(app.Frame()->close());
  EXPECT_FALSE(asked.isEmpty());
  EXPECT_TRUE(app.Frame()->isVisible());

  asked.clear();
  AnswerNextQuestion(QMessageBox::No, &asked);
  app.OnCommand(57600);
  EXPECT_FALSE(asked.isEmpty());
  EXPECT_EQ(QString::fromUtf8("无标题 - Scorchpad"), app.Frame()->windowTitle());
  EXPECT_FALSE(app.Document()->IsModified());
}

// "Yes" to the save question of an untitled document: the save dialog offers the title as
// a file name, the file is written, the window closes and the file is a recent file.
TEST_F(App, SaveQuestionSavesUnderTheChosenNameAndRemembersIt) {
  CCinderApp app;
  app.SetSettingsFile(Settings());
  ASSERT_TRUE(app.InitInstance({}));
  app.Document()->SetModifiedFlag(1);
  QString target = Path("saved.fds"), offered;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    // The second timer is set before Yes is clicked, because the save dialog opens after that and
    // blocks in its own event loop, where this lambda then runs. Set any later, nothing would be
    // left to answer the dialog.
    QTimer::singleShot(0, [&] {
      auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dlg) return;
      // Read before selectFile replaces the suggestion with the test's own target.
      offered = dlg->selectedFiles().value(0);
      dlg->selectFile(target);
      // accept is protected in QFileDialog, so it is called by name through the meta-object.
      QMetaObject::invokeMethod(dlg, "accept");
    });
    box->button(QMessageBox::Yes)->click();
  });
  EXPECT_TRUE(app.Frame()->close());
  // The folder offered can vary, so the name alone is compared.
  EXPECT_EQ(QString::fromUtf8("无标题.fds"), QFileInfo(offered).fileName());
  EXPECT_TRUE(QFile::exists(target));
  EXPECT_EQ(QFile::encodeName(target), app.RecentFiles().Entries().value(0));
}

// A recent file that is gone: a message, the entry dropped, the open document untouched.
TEST_F(App, RecentFileThatIsGoneIsReportedAndDropped) {
  QString kept = MakeFile("kept.fds"), gone = MakeFile("gone.fds");
  CCinderApp app;
  app.SetSettingsFile(Settings());
  ASSERT_TRUE(app.InitInstance({QFile::encodeName(kept).toStdString()}));
  // Adding puts the missing file in front of the one opened, so the command below, which stands
  // for the first entry, asks for it. The file exists until the next line removes it.
  app.RecentFiles().Add(gone);
  ASSERT_TRUE(QFile::remove(gone));
  QString message;
  AnswerNextQuestion(QMessageBox::Ok, &message);
  app.OnCommand(57616);
  EXPECT_TRUE(message.contains("gone.fds"));
  EXPECT_EQ(QList<QByteArray>{QFile::encodeName(kept)}, app.RecentFiles().Entries());
  EXPECT_EQ("kept.fds - Scorchpad", app.Frame()->windowTitle());
  EXPECT_EQ(2, app.Document()->LineCount());
}

// A title without the extension gets .fds, and one that has it is kept, path included. A title
// with a space is cut there first, so "my room" becomes "my.fds".
TEST(SaveDialog, Suggestion) {
  const std::pair<const char*, const char*> cases[] = {
      {"无标题", "无标题.fds"},
      {"room", "room.fds"},
      {"my room", "my.fds"},
      {"/home/u/room.fds", "/home/u/room.fds"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(QString::fromUtf8(out), SaveAsSuggestion(QString::fromUtf8(in)));
}

// The end: the list is written and the process ends with 0 however it got there.
TEST_F(App, ExitEndsTheProcessWithZeroAfterSavingTheList) {
  QString file = MakeFile("end.fds");
  // fork copies unwritten output buffers too. Flushing first keeps the child from printing the
  // parent's text a second time.
  std::fflush(nullptr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CCinderApp app;
    app.SetSettingsFile(Settings());
    // Ends the child at once without exit handlers. The status 3 differs from the expected 0, so
    // the parent sees that the start failed.
    if (!app.InitInstance({QFile::encodeName(file).toStdString()})) std::_Exit(3);
    app.Frame()->close();
    QApplication::processEvents();
    // Has to end the process: if it returned, the child would carry on with the parent's part of
    // the test below.
    app.ExitInstance(0);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  // False when a signal ended the child, so a crash on the way out is told apart from a wrong exit
  // status.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  // The parent reads the file itself, as the child's memory is gone. The entry shows that the list
  // reached the disk before the process ended.
  QSettings s(Settings(), QSettings::IniFormat);
  EXPECT_EQ(file, s.value("Recent File List/File1").toString());
}

}  // namespace
