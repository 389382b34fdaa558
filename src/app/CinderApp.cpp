#include "app/CinderApp.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QStandardPaths>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/AboutDialog.h"
#include "app/FileDialogs.h"
#include "app/EditorPanes.h"
#include "app/FileNames.h"
#include "app/FurtherWindows.h"
#include "app/Language.h"
#include "app/MainFrame.h"
#include "app/PrintLoop.h"
#include "app/CurvesPanel.h"
#include "app/Navigator.h"
#include "app/ProblemsPanel.h"
#include "app/RecoveryKeeper.h"
#include "app/Resources.h"
#include "app/RunPanel.h"
#include "app/RunSetup.h"
#include "app/ScenarioChecking.h"
#include "app/SettingsPlace.h"
#include "app/ThreeViewLink.h"
#include "app/Utf8Text.h"
#include "app/Version.h"
#include "app/WorkProgress.h"
#include "engine/EditDoc.h"
#include "platform/DocFramework.h"
#include "platform/LongWork.h"
#include "platform/qt/QtDeviceContext.h"
#include "platform/qt/QtViewHost.h"
#include "scenario/CinderDoc.h"
#include "scenario/CinderView.h"

namespace {

std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The questions and messages of the document sequences, as dialogs on the frame; before
// the frame is on screen there is nobody to ask, so messages go to standard error and are
// kept, for the window to show once it is there (a start from a file manager has no
// standard error anyone reads).
class QtDocumentHost : public DocumentHost {
 public:
  explicit QtDocumentHost(const CMainFrame*& frame) : m_frame(frame) {}

  struct Message {
    bool error;
    QString text;
  };
  std::vector<Message> pending;

  void ReportError(const std::string& message) override {
    QString text = DisplayText(message);
    if (Visible()) {
      QMessageBox::warning(Parent(), Utf8Text(LoadString(AFX_IDS_APP_TITLE)), text);
    } else {
      std::fprintf(stderr, "scorchpad: %s\n", message.c_str());
      pending.push_back({true, text});
    }
  }

  int AskYesNo(const std::string& question) override {
    if (!Visible()) return IDNO;
    QMessageBox box(QMessageBox::Question, Utf8Text(LoadString(AFX_IDS_APP_TITLE)),
                    DisplayText(question), QMessageBox::Yes | QMessageBox::No, Parent());
    box.button(QMessageBox::Yes)->setText(QString::fromUtf8("是(&Y)"));
    box.button(QMessageBox::No)->setText(QString::fromUtf8("否(&N)"));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
  }

  void ReportWarning(const std::string& message) override {
    if (Visible()) {
      QMessageBox::information(Parent(), Utf8Text(LoadString(AFX_IDS_APP_TITLE)), DisplayText(message));
    } else {
      std::fprintf(stderr, "scorchpad: %s\n", message.c_str());
      pending.push_back({false, DisplayText(message)});
    }
  }

  int AskSaveChanges(const std::string& title) override {
    if (!Visible()) return IDNO;
    QMessageBox box(QMessageBox::Question, Utf8Text(LoadString(AFX_IDS_APP_TITLE)),
                    QString::fromUtf8("是否保存对“%1”的更改？").arg(DisplayName(title)),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, Parent());
    box.button(QMessageBox::Yes)->setText(QString::fromUtf8("是(&Y)"));
    box.button(QMessageBox::No)->setText(QString::fromUtf8("否(&N)"));
    box.button(QMessageBox::Cancel)->setText(QString::fromUtf8("取消"));
    switch (box.exec()) {
      case QMessageBox::Yes: return IDYES;
      case QMessageBox::No: return IDNO;
      default: return IDCANCEL;
    }
  }

  void BeginBusy() override { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  void EndBusy() override { QGuiApplication::restoreOverrideCursor(); }

  bool PromptSavePath(const std::string& suggested, std::string& path) override {
    QFileDialog dlg(Parent(), QString::fromUtf8("另存为"));
    PrepareFileDialog(dlg);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilter(FileDialogFilter());
    dlg.setDefaultSuffix(Utf8Text(DocumentSubString(filterExt)).mid(1));
    dlg.selectFile(SaveAsSuggestion(DisplayName(suggested)));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    path = ChosenName(dlg.selectedFiles().first(), QByteArray::fromStdString(suggested))
               .toStdString();
    return true;
  }

 private:
  bool Visible() const { return m_frame && m_frame->isVisible(); }
  QWidget* Parent() const { return const_cast<CMainFrame*>(m_frame); }
  const CMainFrame*& m_frame;
};

}  // namespace

QString SaveAsSuggestion(const QString& pathOrTitle) {
  if (pathOrTitle.contains('/')) return pathOrTitle;
  // A document never saved offers its title, cut before the first character that makes a
  // poor file name, with the document type's extension.
  QString name = pathOrTitle;
  qsizetype bad = name.indexOf(QRegularExpression(QStringLiteral("[ #%;/\\\\]")));
  if (bad >= 0) name.truncate(bad);
  return name + Utf8Text(DocumentSubString(filterExt));
}

QString FileDialogFilter() {
  return Utf8Text(DocumentSubString(filterName)) + QStringLiteral(";;") +
         QString::fromUtf8("所有文件 (*)");
}

struct CCinderApp::Objects {
  std::unique_ptr<CCinderDoc> doc;
  const CMainFrame* frame = nullptr;
  QtDocumentHost host{frame};
  DocumentHost* previousHost = nullptr;
  std::unique_ptr<CRecoveryKeeper> recovery;  // unsaved edits journaled, offered after a crash
  WorkProgress progress;  // word wrap over a huge file: status bar and Escape
};

CCinderApp::CCinderApp() : m_objects(std::make_unique<Objects>()) {
  m_startWindow = [](const std::string& path) { return StartDetached(OwnProgramPath(), path); };
  // Written at every change: a killed process or an ended desktop session loses nothing.
  m_recent.SetChangeHandler([this] {
    SaveStdProfileSettings();
    m_commands.CommandsChanged();  // the recent-file commands
  });
}

CCinderApp::~CCinderApp() {
  // Window first (it refers to the view), then the view (it leaves the document).
  m_host = nullptr;
  m_runPanel = nullptr;
  m_runSetup = nullptr;
  m_curvesPanel = nullptr;
  m_checking = nullptr;
  m_objects->recovery.reset();
  m_frame.reset();
  m_objects->frame = nullptr;
  m_view.reset();
  m_objects->doc.reset();
  // The host dies with us: never leave it installed, even when the one before was the
  // default (which SetDocumentHost reports as null).
  if (&GetDocumentHost() == &m_objects->host) SetDocumentHost(m_objects->previousHost);
  platform::SetProgressReceiver(nullptr);
}

CCinderDoc* CCinderApp::Document() const { return m_objects->doc.get(); }

std::unique_ptr<QSettings> CCinderApp::OpenSettings() const {
  if (!m_settingsFile.isEmpty())
    return std::make_unique<QSettings>(m_settingsFile, QSettings::IniFormat);
  return std::make_unique<QSettings>(QString(kRegistryKey), QString(kAppName));
}

namespace {
const char kWordWrapKey[] = "Settings/WordWrap";
const char kFontFaceKey[] = "Settings/FontFace";
const char kFontHeightKey[] = "Settings/FontHeight";
}  // namespace

void CCinderApp::LoadStdProfileSettings() {
  auto settings = OpenSettings();
  m_recent.ReadList(*settings);
  m_bWordWrap = settings->value(kWordWrapKey, false).toBool();
  CCinderView::ChooseDisplayFont(qtplatform::ToCodePage(settings->value(kFontFaceKey).toString()),
                                 settings->value(kFontHeightKey, 0).toInt());
}

void CCinderApp::SaveStdProfileSettings() {
  auto settings = OpenSettings();
  m_recent.WriteList(*settings);
  settings->setValue(kWordWrapKey, m_bWordWrap);
}

void CCinderApp::ChooseFont(const QString& face, int height) {
  CCinderView::ChooseDisplayFont(qtplatform::ToCodePage(face), height);
  auto settings = OpenSettings();
  settings->setValue(kFontFaceKey, face);
  // The clamped height is what is kept, so that the next start shows the same.
  settings->setValue(kFontHeightKey, height > 0 ? CCinderView::DisplayFontHeight() : 0);
  if (m_view) m_view->ApplyDisplayFont();
}

void CCinderApp::Zoom(int step) {
  const LOGFONT lf = CCinderView::DisplayFontDescription();
  const QString face = OpenSettings()->value(kFontFaceKey).toString();
  if (step == 0) {
    ChooseFont(face, 0);
    return;
  }
  // Steps of about a tenth, never less than two pixels.
  const int by = std::max(2, lf.lfHeight / 10);
  ChooseFont(face, lf.lfHeight + (step > 0 ? by : -by));
}

void CCinderApp::OnViewFont() {
  const LOGFONT lf = CCinderView::DisplayFontDescription();
  QFont current = qtplatform::ToQFont(lf);
  bool ok = false;
  QFont chosen = QFontDialog::getFont(&ok, current, m_frame.get(), QString::fromUtf8("字体"),
                                      QFontDialog::MonospacedFonts);
  if (!ok) return;
  // The dialog speaks in points of the em; the program keeps whole character cells in
  // pixels, as its own description does.
  const int em = chosen.pixelSize() > 0 ? chosen.pixelSize()
                                        : qRound(chosen.pointSizeF() * m_frame->logicalDpiY() / 72.0);
  QFont sized = chosen;
  sized.setPixelSize(std::max(1, em));
  ChooseFont(chosen.family(), QFontMetrics(sized).height());
}

void CCinderApp::SetWordWrap(bool on) {
  m_bWordWrap = on;
  SaveStdProfileSettings();  // at once, like the recent-file list
  ApplyWordWrap();
}

void CCinderApp::ApplyWordWrap() {
  if (m_frame) {
    if (QAction* a = m_frame->Action(ID_VIEW_WORD_WRAP)) a->setChecked(m_bWordWrap);
  }
  if (!m_view || !m_frame || !m_frame->isVisible()) return;
  m_view->SetWrapMode(m_bWordWrap ? WRAP_WINDOW : WRAP_NONE, 0);
  // Escape during the layout of a huge file leaves it unwrapped: the switch says so.
  if (m_objects->progress.TakeStopped() && m_bWordWrap) SetWordWrap(false);
}

bool CCinderApp::InitInstance(const std::vector<std::string>& args) {
  QCoreApplication::setOrganizationName(kRegistryKey);
  QCoreApplication::setApplicationName(kAppName);
  QCoreApplication::setApplicationVersion(QString::fromUtf8(ScorchpadVersion()));
  if (m_settingsFile.isEmpty())
    MoveOldSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  InstallChineseTranslations();
  qtplatform::InstallDesktopDC();
  m_objects->previousHost = SetDocumentHost(&m_objects->host);
  platform::SetProgressReceiver([this](int percent) {
    return m_objects->progress.Report(const_cast<CMainFrame*>(m_objects->frame), percent);
  });

  m_bStartFailed = true;
  LoadStdProfileSettings();
  if (!CreateTemplateObjects()) return false;
  // Back from another program: a file changed there meanwhile is read again (or, with
  // edits here, the user is asked).
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, m_frame.get(),
                   [this](Qt::ApplicationState state) {
                     if (state != Qt::ApplicationActive || !Document()) return;
                     if (Document()->CheckFileOnDisk()) UpdateFrameTitle();
                   });

  CCommandLineInfo info = ParseCommandLine(args);
  if (!info.m_strError.empty()) {
    std::fprintf(stderr, "scorchpad: %s\n", info.m_strError.c_str());
    return false;
  }
  // Nobody sees a window on the offscreen platform: a message box there would wait forever.
  if (!m_showStartMessages) m_showStartMessages = QGuiApplication::platformName() != QStringLiteral("offscreen");
  const bool window = ShowsWindow(info);
  if (!ProcessShellCommand(info)) {
    if (window) ShowStartMessages();
    return false;
  }
  m_bStartFailed = false;
  CenterAndShow();
  ApplyWordWrap();
  ShowStartMessages();
  for (const std::string& file : info.m_moreFiles) {
    const std::string path = AbsoluteName(QByteArray::fromStdString(file)).toStdString();
    if (!m_startWindow(path))
      m_objects->host.ReportError("无法为“" + path + "”打开新窗口。");
  }
  m_objects->recovery->OfferRestore(
      [this](const std::string& path) {
        if (!path.empty()) return OpenDocumentFile(path);
        if (!SaveModified() || !Document()->NewDocumentFile()) return false;
        return true;
      },
      [this] {
        Document()->RefreshViews(1);
        UpdateFrameTitle();
      });
  return true;
}

void CCinderApp::ShowStartMessages() {
  std::vector<QtDocumentHost::Message> messages;
  messages.swap(m_objects->host.pending);
  if (!m_showStartMessages.value_or(false)) return;
  // Over the window once it shows; a start that ends before has only the message itself.
  QWidget* parent = m_frame && m_frame->isVisible() ? m_frame.get() : nullptr;
  for (const auto& m : messages) {
    QMessageBox box(m.error ? QMessageBox::Warning : QMessageBox::Information,
                    Utf8Text(LoadString(AFX_IDS_APP_TITLE)), m.text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(QString::fromUtf8("确定"));
    box.exec();
  }
}

bool CCinderApp::CreateTemplateObjects() {
  m_objects->doc = std::make_unique<CCinderDoc>();
  m_frame = std::make_unique<CMainFrame>();
  m_objects->frame = m_frame.get();
  if (!m_frame->Create()) return false;
  m_frame->SetRouter(CMainFrame::Router{
      [this](UINT id) { return IsCommandEnabled(id); },
      [this](UINT id) { OnCommand(id); },
      [this] { return SaveModified(); },
      [this] {
        QStringList texts;
        for (int i = 0; i < m_recent.Entries().size(); ++i) texts << m_recent.MenuText(i);
        return texts;
      },
      [this] {
        // A shortened entry shows its whole path where its prompt goes.
        QStringList prompts;
        QString open = Utf8Text(CommandPrompt(ID_FILE_MRU_FILE1));
        for (int i = 0; i < m_recent.Entries().size(); ++i)
          prompts << open + QStringLiteral(" ") + m_recent.DisplayPath(i);
        return prompts;
      },
      [this](UINT id) { return CanDoNow(id); }});

  m_view = std::make_unique<CCinderView>();
  Document()->AddView(m_view.get());
  CREATESTRUCT cs;
  m_view->PreCreateWindow(cs);
  m_host = new qtplatform::QtViewHost(m_view.get(), m_frame.get());
  m_host->setObjectName(QString::fromLatin1(cs.lpszClass));
  m_host->SetPopupMenuHandler([this](int, int popupIndex, QPoint screen) {
    m_frame->TrackPopupMenu(popupIndex, screen);
  });
  m_frame->setCentralWidget(m_host);
  m_runPanel = new CRunPanel(m_frame.get(), Document()->Watch());
  m_runSetup = new CRunSetup(m_frame.get(), [this] { return Document(); },
                             [this] { return OpenSettings(); }, [this] { return SaveModified(); });
  m_curvesPanel = new CCurvesPanel(m_frame.get());
  m_curvesPanel->SetSource([this] {
    CurvesSource src;
    if (CCinderDoc* doc = Document()) {
      src.scenarioPath = doc->GetPathName();
      src.running = doc->Watch().Active();
      src.job = doc->Watch().Job();
    }
    return src;
  });
  m_checking = new CScenarioChecking(m_frame.get(), [this]() -> CLumEditDoc* { return Document(); });
  m_checking->SetMarksHandler([this](const CScenarioChecking::Marks& marks) {
    std::vector<std::pair<int, COLORREF>> colours;
    colours.reserve(marks.size());
    for (const auto& [line, severity] : marks) {
      QColor c = CProblemsPanel::SeverityColor(severity);
      colours.emplace_back(line, RGB(c.red(), c.green(), c.blue()));
    }
    if (m_view) m_view->SetLineMarks(std::move(colours));
    if (m_three) {
      std::vector<int> errors;
      for (const auto& [line, severity] : marks)
        if (severity == scenario::Severity::Error) errors.push_back(line);
      m_three->SetErrorLines(std::move(errors));
    }
  });
  m_checking->SetPlaceHandler([this](int line, int offset, int length) {
    // The finding's span selected, the caret at its end and the line scrolled into view.
    CLumEditDoc* doc = Document();
    if (!m_view || !doc || doc->LineCount() <= 0) return;
    TextPos from{offset, doc->ClampLogicalLine(line)}, to{offset + length, from.nLine};
    from.nOffset = doc->ClampLogicalOffset(from.nLine, from.nOffset);
    to.nOffset = doc->ClampLogicalOffset(to.nLine, to.nOffset);
    doc->LogicalToDisplay(from);
    doc->LogicalToDisplay(to);
    m_view->SelectRange(from.nLine, from.nOffset, to.nLine, to.nOffset);
    if (m_host) m_host->setFocus();
  });
  m_three = new CThreeViewLink(m_frame.get(), [this]() -> CLumEditDoc* { return Document(); },
                               [this] { return m_view.get(); });
  m_three->SetSettings([this] { return OpenSettings(); });
  m_three->SetPlaceHandler([this](int first, int) {
    // The caret at the start of the clicked object's record, scrolled into view.
    CLumEditDoc* doc = Document();
    if (!m_view || !doc || doc->LineCount() <= 0) return;
    TextPos at{0, doc->ClampLogicalLine(first)};
    doc->LogicalToDisplay(at);
    m_view->SelectRange(at.nLine, at.nOffset, at.nLine, at.nOffset);
  });
  m_navigator = new CNavigator(m_frame.get(), m_view.get(), m_host, m_checking);
  m_view->SetZoomHandler([this](int step) { Zoom(step); });
  new CEditorPanes(m_frame.get(), [this]() -> CLumEditView* { return m_view.get(); },
                   [this] { UpdateFrameTitle(); });
  RegisterCommands();
  if (m_view->OnCreate() == -1) return false;
  m_host->setFocus();
  m_objects->recovery = std::make_unique<CRecoveryKeeper>(Document(), m_frame.get());
  return true;
}

bool CCinderApp::ProcessShellCommand(const CCommandLineInfo& info) {
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      if (!Document()->NewDocumentFile()) return false;
      UpdateFrameTitle();
      return true;
    case CCommandLineInfo::FileOpen:
      return OpenDocumentFile(info.m_strFileName);
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
      // The run ends here either way; it failed unless every file gave pages. A file that
      // fails does not stop the ones after it.
      bool printed = true;
      std::vector<std::string> files{info.m_strFileName};
      files.insert(files.end(), info.m_moreFiles.begin(), info.m_moreFiles.end());
      for (const std::string& file : files)
        printed = OpenDocumentFile(file) && PrintFromCommandLine(info) && printed;
      m_bStartFailed = !printed;
      return false;
    }
    case CCommandLineInfo::FileCheck:
    case CCommandLineInfo::Help:
    case CCommandLineInfo::Version:
      return false;  // main answers these before any window exists
  }
  return false;
}

bool CCinderApp::OpenDocumentFile(const QString& name) { return OpenDocumentFile(PathBytes(name)); }

bool CCinderApp::OpenDocumentFile(const std::string& pathBytes) {
  // The document keeps the full path, so it still names the file after a change of
  // folder; it stays bytes, as a name that is not UTF-8 would not survive a toolkit string.
  return OpenDocumentPath(AbsoluteName(QByteArray::fromStdString(pathBytes)).toStdString());
}

bool CCinderApp::OpenDocumentPath(const std::string& bytes) {
  CLumEditDoc* doc = Document();
  // The file already open is read again only when another program changed it (asking
  // first when there are edits here).
  if (!doc->GetPathName().empty() && doc->GetPathName() == bytes) {
    doc->CheckFileOnDisk();
    UpdateFrameTitle();
    return true;
  }
  if (!SaveModified()) return false;
  bool ok = doc->OpenDocumentFile(bytes.c_str()) != 0;
  if (ok) m_recent.Add(QByteArray::fromStdString(bytes));
  ApplyWordWrap();
  UpdateFrameTitle();
  return ok;
}

void CCinderApp::UpdateFrameTitle() {
  if (!m_frame) return;
  // Unsaved changes and a read-only file show beside the name.
  CCinderDoc* doc = Document();
  QString title = DisplayName(doc->GetTitle());
  if (doc->IsModified()) title += QStringLiteral(" *");
  if (doc->IsReadOnly()) title += QString::fromUtf8(" [只读]");
  title += QStringLiteral(" - ") + Utf8Text(DocumentSubString(windowTitle));
  if (m_frame->windowTitle() != title) m_frame->setWindowTitle(title);
}

void CCinderApp::CenterAndShow() {
  QScreen* screen = QGuiApplication::primaryScreen();
  QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  m_frame->resize(avail.width() * 3 / 4, avail.height() * 3 / 4);
  QRect r = m_frame->frameGeometry();
  r.moveCenter(avail.center());
  m_frame->move(r.topLeft());
  // The commands' states as they are now, so the first key of an accelerator already works
  // rather than only once the notices of the start-up are delivered.
  m_frame->UpdateCommandUI();
  m_frame->show();
  m_frame->repaint();
}

[[noreturn]] void CCinderApp::ExitInstance(int code) {
  SaveStdProfileSettings();
  if (m_three) m_three->SaveCamera();
  // Ended as the user chose (the save question answered): no edit is left to recover.
  if (code == 0 && m_objects->recovery) m_objects->recovery->EndCleanly();
  std::fflush(nullptr);
  std::_Exit(code);
}

bool CCinderApp::SaveModified() {
  CLumEditDoc* doc = Document();
  bool wasModified = doc->IsModified() != 0;
  if (!doc->SaveModified()) return false;
  // Answered "yes" and saved: a file saved is a recent file, whichever command asked.
  if (wasModified && !doc->IsModified() && !doc->GetPathName().empty())
    m_recent.Add(QByteArray::fromStdString(doc->GetPathName()));
  return true;
}

void CCinderApp::OnFileNew() {
  if (!SaveModified()) return;
  Document()->NewDocumentFile();
  UpdateFrameTitle();
}

void CCinderApp::OnFileOpen() {
  QFileDialog dlg(m_frame.get(), QString::fromUtf8("打开"));
  PrepareFileDialog(dlg);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::ExistingFile);
  dlg.setNameFilter(FileDialogFilter());
  dlg.setDefaultSuffix(Utf8Text(DocumentSubString(filterExt)).mid(1));
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
  OpenDocumentFile(dlg.selectedFiles().first());
}

void CCinderApp::OnFileSave(bool saveAs) {
  CLumEditDoc* doc = Document();
  BOOL ok = saveAs ? doc->DoSave(nullptr) : doc->DoFileSave();
  if (ok) m_recent.Add(QByteArray::fromStdString(doc->GetPathName()));
  UpdateFrameTitle();
}

QPrinter& CCinderApp::Printer() {
  // One printer for the session, so the set-up dialog's choices hold for the next print.
  if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *m_printer;
}

void CCinderApp::OnFilePrintSetup() {
  QPageSetupDialog dlg(&Printer(), m_frame.get());
  dlg.exec();
}

void CCinderApp::OnFilePrint(bool direct) {
  if (!m_view) return;
  QPrinter& printer = Printer();
  // Printing to a file offers the document's name with ".pdf", as "/p" writes it, rather
  // than one name in the home folder for every document; a name the user chose is kept.
  const std::string& path = Document()->GetPathName();
  const QString offer = path.empty() ? QString() : QFile::decodeName(QByteArray::fromStdString(path + ".pdf"));
  if (printer.outputFormat() == QPrinter::PdfFormat &&
      (printer.outputFileName().isEmpty() || printer.outputFileName() == m_offeredPdf)) {
    printer.setOutputFileName(offer);
    m_offeredPdf = offer;
  }
  PrintOutcome r;
  if (direct && printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty())
    r.error = QString::fromUtf8("没有安装打印机。");
  else
    r = PrintView(*m_view, printer, direct, m_frame.get());
  if (r.error.isEmpty()) return;
  QMessageBox::warning(m_frame.get(), Utf8Text(LoadString(AFX_IDS_APP_TITLE)),
                       QString::fromUtf8("打印失败：%1").arg(r.error));
}

bool CCinderApp::PrintFromCommandLine(const CCommandLineInfo& info) {
  auto fail = [](const QString& why) {
    std::fprintf(stderr, "scorchpad: %s\n", why.toUtf8().constData());
    return false;
  };
  const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
  QPrinter& printer = Printer();
  QByteArray pdf;
  int pdfFd = -1;
  if (info.m_nShellCommand == CCommandLineInfo::FilePrintTo) {
    // Driver and port name a printer on other systems; here the name alone does.
    const QString name = QString::fromLocal8Bit(info.m_strPrinterName.c_str());
    bool found = false;
    for (const QPrinterInfo& p : printers) found = found || p.printerName() == name;
    if (!found) return fail(QString::fromUtf8("找不到打印机“%1”。").arg(name));
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(name);
  } else if (printers.isEmpty()) {
    // A user without a printer still gets the pages, as a PDF file beside the scenario.
    pdf = QByteArray::fromStdString(Document()->GetPathName()) + ".pdf";
    QString target = QFile::decodeName(pdf);
    if (QFile::encodeName(target) != pdf) {
      // A name that is not UTF-8 does not survive the toolkit's strings: the file is
      // opened by its bytes and reached through its descriptor instead.
      pdfFd = ::open(pdf.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (pdfFd < 0)
        return fail(QString::fromUtf8("无法写入“%1”：%2")
                        .arg(DisplayName(pdf), QString::fromLocal8Bit(std::strerror(errno))));
      target = QStringLiteral("/proc/self/fd/%1").arg(pdfFd);
    }
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(target);
    printer.setPageSize(QPageSize(QPageSize::A4));
  } else {
    const QPrinterInfo def = QPrinterInfo::defaultPrinter();
    if (def.isNull()) return fail(QString::fromUtf8("没有默认打印机；请用“/pt”指定打印机。"));
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(def.printerName());
  }
  m_view->ApplyDisplayFont();
  const PrintOutcome r = PrintView(*m_view, printer, true, nullptr);
  if (pdfFd >= 0) {
    ::close(pdfFd);
    if (r.pages == 0) ::unlink(pdf.constData());
  }
  const QString file = DisplayName(Document()->GetPathName());
  if (!r.error.isEmpty()) return fail(QString::fromUtf8("“%1”没有打印出来：%2").arg(file, r.error));
  if (r.pages == 0) return fail(QString::fromUtf8("“%1”没有打印出任何一页。").arg(file));
  if (!pdf.isEmpty()) {
    std::fwrite(pdf.constData(), 1, std::size_t(pdf.size()), stdout);
    std::fputc('\n', stdout);
  }
  return true;
}

void CCinderApp::OnAppAbout() {
  CAboutDialog dlg(m_frame.get());
  dlg.exec();
}

void CCinderApp::OnOpenRecentFile(UINT id) {
  int index = int(id - ID_FILE_MRU_FILE1);
  if (index >= m_recent.Entries().size()) return;
  QByteArray path = m_recent.Entries()[index];
  if (!OpenDocumentFile(path.toStdString()) && ::access(path.constData(), F_OK) != 0)
    m_recent.Remove(int(m_recent.Entries().indexOf(path)));
}
