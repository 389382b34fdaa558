#include "app/CinderApp.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/AboutDialog.h"
#include "app/FileNames.h"
#include "app/Language.h"
#include "app/MainFrame.h"
#include "app/PrintLoop.h"
#include "app/ProblemsPanel.h"
#include "app/Resources.h"
#include "app/RunPanel.h"
#include "app/ScenarioChecking.h"
#include "app/WorkProgress.h"
#include "engine/EditDoc.h"
#include "platform/DocFramework.h"
#include "platform/LongWork.h"
#include "platform/qt/QtViewHost.h"
#include "scenario/CinderDoc.h"
#include "scenario/CinderView.h"

namespace {

QString Str(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The questions and messages of the document sequences, as dialogs on the frame; before
// the frame is on screen there is nobody to ask, so messages go to standard error.
class QtDocumentHost : public DocumentHost {
 public:
  explicit QtDocumentHost(const CMainFrame*& frame) : m_frame(frame) {}

  void ReportError(const std::string& message) override {
    QString text = DisplayText(message);
    if (Visible()) {
      QMessageBox::warning(Parent(), Str(LoadString(AFX_IDS_APP_TITLE)), text);
    } else {
      std::fprintf(stderr, "scorchpad: %s\n", message.c_str());
    }
  }

  int AskYesNo(const std::string& question) override {
    if (!Visible()) return IDNO;
    QMessageBox box(QMessageBox::Question, Str(LoadString(AFX_IDS_APP_TITLE)),
                    DisplayText(question), QMessageBox::Yes | QMessageBox::No, Parent());
    box.button(QMessageBox::Yes)->setText(QString::fromUtf8("是(&Y)"));
    box.button(QMessageBox::No)->setText(QString::fromUtf8("否(&N)"));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
  }

  void ReportWarning(const std::string& message) override {
    if (Visible()) {
      QMessageBox::information(Parent(), Str(LoadString(AFX_IDS_APP_TITLE)), DisplayText(message));
    } else {
      std::fprintf(stderr, "scorchpad: %s\n", message.c_str());
    }
  }

  int AskSaveChanges(const std::string& title) override {
    if (!Visible()) return IDNO;
    QMessageBox box(QMessageBox::Question, Str(LoadString(AFX_IDS_APP_TITLE)),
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
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilter(FileDialogFilter());
    dlg.setDefaultSuffix(Str(DocumentSubString(filterExt)).mid(1));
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
  return name + Str(DocumentSubString(filterExt));
}

QString FileDialogFilter() {
  return Str(DocumentSubString(filterName)) + QStringLiteral(";;") +
         QString::fromUtf8("所有文件 (*)");
}

struct CCinderApp::Objects {
  std::unique_ptr<CCinderDoc> doc;
  const CMainFrame* frame = nullptr;
  QtDocumentHost host{frame};
  DocumentHost* previousHost = nullptr;
  WorkProgress progress;  // word wrap over a huge file: status bar and Escape
};

CCinderApp::CCinderApp() : m_objects(std::make_unique<Objects>()) {
  // Written at every change: a killed process or an ended desktop session loses nothing.
  m_recent.SetChangeHandler([this] { SaveStdProfileSettings(); });
}

CCinderApp::~CCinderApp() {
  // Window first (it refers to the view), then the view (it leaves the document).
  m_host = nullptr;
  m_runPanel = nullptr;
  m_checking = nullptr;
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
}  // namespace

void CCinderApp::LoadStdProfileSettings() {
  auto settings = OpenSettings();
  m_recent.ReadList(*settings);
  m_bWordWrap = settings->value(kWordWrapKey, false).toBool();
}

void CCinderApp::SaveStdProfileSettings() {
  auto settings = OpenSettings();
  m_recent.WriteList(*settings);
  settings->setValue(kWordWrapKey, m_bWordWrap);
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
  if (!ProcessShellCommand(info)) return false;
  m_bStartFailed = false;
  CenterAndShow();
  ApplyWordWrap();
  return true;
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
        QString open = Str(CommandPrompt(ID_FILE_MRU_FILE1));
        for (int i = 0; i < m_recent.Entries().size(); ++i)
          prompts << open + QStringLiteral(" ") + m_recent.DisplayPath(i);
        return prompts;
      }});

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
  m_checking = new CScenarioChecking(m_frame.get(), [this]() -> CLumEditDoc* { return Document(); });
  m_checking->SetMarksHandler([this](const CScenarioChecking::Marks& marks) {
    std::vector<std::pair<int, COLORREF>> colours;
    colours.reserve(marks.size());
    for (const auto& [line, severity] : marks) {
      QColor c = CProblemsPanel::SeverityColor(severity);
      colours.emplace_back(line, RGB(c.red(), c.green(), c.blue()));
    }
    if (m_view) m_view->SetLineMarks(std::move(colours));
  });
  m_checking->SetPlaceHandler([this](int line, int offset, int length) {
    // The finding's span selected, the caret at its end and the line scrolled into view.
    CLumEditDoc* doc = Document();
    if (!m_view || !doc || doc->m_nLines <= 0) return;
    TextPos from{offset, doc->ClampLogicalLine(line)}, to{offset + length, from.nLine};
    from.nOffset = doc->ClampLogicalOffset(from.nLine, from.nOffset);
    to.nOffset = doc->ClampLogicalOffset(to.nLine, to.nOffset);
    doc->LogicalToDisplay(from);
    doc->LogicalToDisplay(to);
    m_view->SelectRange(from.nLine, from.nOffset, to.nLine, to.nOffset);
    if (m_host) m_host->setFocus();
  });
  if (m_view->OnCreate() == -1) return false;
  m_host->setFocus();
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
    case CCommandLineInfo::FilePrintTo:
      if (!OpenDocumentFile(info.m_strFileName)) return false;
      // The run ends here either way; it failed unless pages came out.
      m_bStartFailed = !PrintFromCommandLine(info);
      return false;
    case CCommandLineInfo::FileCheck:
      return false;  // main runs checks before any window exists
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
  QString title = DisplayName(Document()->GetTitle()) + QStringLiteral(" - ") +
                  Str(DocumentSubString(windowTitle));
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
  // rather than only after the first idle update.
  m_frame->UpdateCommandUI();
  m_frame->show();
  m_frame->repaint();
}

[[noreturn]] void CCinderApp::ExitInstance(int code) {
  SaveStdProfileSettings();
  std::fflush(nullptr);
  std::_Exit(code);
}

bool CCinderApp::IsCommandEnabled(UINT id) const {
  if (m_view && m_view->HasCommandHandler(id)) return true;
  switch (id) {
    case ID_RUN_STOP:
      return Document() && Document()->CanStopSimulation();
    case ID_RUN_FDS:
    case ID_RUN_SMOKEVIEW:
    case ID_VIEW_RUN_LOG:
    case ID_SCENARIO_CHECK:
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_FILE_PRINT_SETUP:
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_DIRECT:
    case ID_APP_ABOUT:
    case ID_APP_EXIT:
    case ID_VIEW_WORD_WRAP:
      return true;
    default:
      break;
  }
  if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST)
    return int(id - ID_FILE_MRU_FILE1) < m_recent.Entries().size();
  return false;
}

void CCinderApp::OnCommand(UINT id) {
  if (m_view && m_view->OnCommand(id)) return;
  // The check speaks before the run: a file with errors runs only when the user says so.
  if (id == ID_RUN_FDS && m_checking && !m_checking->ConfirmRun()) return;
  if (m_objects->doc && m_objects->doc->OnCommand(id)) {
    ApplyWordWrap();
    UpdateFrameTitle();
    if (m_runPanel) m_runPanel->Sync();  // a run started, replaced or stopped
    return;
  }
  switch (id) {
    case ID_FILE_NEW: OnFileNew(); break;
    case ID_FILE_OPEN: OnFileOpen(); break;
    case ID_FILE_SAVE: OnFileSave(false); break;
    case ID_FILE_SAVE_AS: OnFileSave(true); break;
    case ID_FILE_PRINT_SETUP: OnFilePrintSetup(); break;
    case ID_FILE_PRINT: OnFilePrint(false); break;
    case ID_FILE_PRINT_DIRECT: OnFilePrint(true); break;
    case ID_APP_ABOUT: OnAppAbout(); break;
    case ID_VIEW_WORD_WRAP: SetWordWrap(!m_bWordWrap); break;
    case ID_VIEW_RUN_LOG:
      if (m_runPanel) m_runPanel->ShowLog();
      break;
    case ID_SCENARIO_CHECK:
      if (m_checking) m_checking->CheckNow();
      break;
    case ID_APP_EXIT:
      if (m_frame) m_frame->close();
      break;
    default:
      if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST) OnOpenRecentFile(id);
      break;
  }
  ApplyWordWrap();
  UpdateFrameTitle();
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
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::ExistingFile);
  dlg.setNameFilter(FileDialogFilter());
  dlg.setDefaultSuffix(Str(DocumentSubString(filterExt)).mid(1));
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
  QMessageBox::warning(m_frame.get(), Str(LoadString(AFX_IDS_APP_TITLE)),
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
