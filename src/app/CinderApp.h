// The application: start-up, the one document template (document, frame, view), the
// commands the framework's application handles, the recent-file list and the end.
#pragma once
#include <QSettings>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/RecentFileList.h"
#include "platform/CommandTable.h"
#include "platform/Types.h"

class CMainFrame;
class CCurvesPanel;
class CNavigator;
class CRunPanel;
class CRunSetup;
class CThreeViewLink;
class CScenarioChecking;
class CCinderView;
class CCinderDoc;
class QPrinter;
namespace qtplatform {
class QtViewHost;
}

class CCinderApp {
 public:
  // The settings go to ~/.config/<organisation>/<application>.conf.
  static constexpr const char* kRegistryKey = "Scorchpad";
  static constexpr const char* kAppName = "Scorchpad";
  static constexpr int kRecentFiles = 9;

  CCinderApp();
  ~CCinderApp();
  CCinderApp(const CCinderApp&) = delete;
  CCinderApp& operator=(const CCinderApp&) = delete;

  // Keeps the settings in this file instead of the user's settings store.
  void SetSettingsFile(const QString& path) { m_settingsFile = path; }
  // Whether messages given before the window showed are shown in message boxes too (not
  // only on standard error); by default unless the platform is offscreen.
  void SetShowStartMessages(bool on) { m_showStartMessages = on; }
  // How a further file named at start gets its window (by default: this program started
  // again on it); false when it could not.
  void SetWindowStarter(std::function<bool(const std::string&)> start) { m_startWindow = std::move(start); }

  // Start-up with the arguments after the program name; false ends the program (the
  // reason has been reported).
  bool InitInstance(const std::vector<std::string>& args);
  // Saves the recent-file list and ends the process at once with `code`. Nothing after
  // it runs, not even static destructors.
  [[noreturn]] void ExitInstance(int code = 0);
  // After InitInstance returned false: whether that was a failure (a file that could not
  // be opened, a bad command line) rather than the end of a print run.
  bool StartFailed() const { return m_bStartFailed; }

  // The framework's part of the end: the settings written back.
  void SaveStdProfileSettings();
  void LoadStdProfileSettings();

  // Wrapping long lines at the window's width, kept in the settings.
  bool WordWrap() const { return m_bWordWrap; }
  void SetWordWrap(bool on);

  // Commands: view first, then the run setup, the document and the application, each
  // from its own table (see AppCommands.cpp).
  bool IsCommandEnabled(UINT id) const;
  // Whether an edit command could do anything now (the context menu greys the rest).
  bool CanDoNow(UINT id) const;
  void OnCommand(UINT id);
  const CCommandRouter& Commands() const { return m_router; }

  bool OpenDocumentFile(const QString& path);  // with the save question first
  // The same for a name as the system gave it, which need not be text in the locale's
  // encoding (a GBK file name on a UTF-8 system).
  bool OpenDocumentFile(const std::string& pathBytes);
  // The save question for a modified document; false when the user cancelled (or the
  // save failed).
  bool SaveModified();
  void UpdateFrameTitle();

  CRecentFileList& RecentFiles() { return m_recent; }
  // The session's printer: what Print Setup chose holds for the next print.
  QPrinter& Printer();
  CMainFrame* Frame() const { return m_frame.get(); }
  CCinderDoc* Document() const;
  CCinderView* View() const { return m_view.get(); }
  qtplatform::QtViewHost* ViewHost() const { return m_host; }
  CRunPanel* RunPanel() const { return m_runPanel; }
  CRunSetup* RunSetup() const { return m_runSetup; }
  CCurvesPanel* CurvesPanel() const { return m_curvesPanel; }
  CScenarioChecking* Checking() const { return m_checking; }
  CThreeViewLink* ThreeView() const { return m_three; }
  CNavigator* Navigator() const { return m_navigator; }

 private:
  std::unique_ptr<QSettings> OpenSettings() const;
  bool CreateTemplateObjects();
  // Fills the application's command table and puts every table in the router, their
  // notices going to the frame.
  void RegisterCommands();
  bool ProcessShellCommand(const CCommandLineInfo& info);
  bool OpenDocumentPath(const std::string& bytes);
  void OnFileNew();
  void OnFileOpen();
  void OnFileSave(bool saveAs);
  void OnFilePrintSetup();
  // The print command: the print dialog first unless `direct`.
  void OnFilePrint(bool direct);
  // "/p" and "/pt": prints the open document without a dialog; true when pages came out.
  bool PrintFromCommandLine(const CCommandLineInfo& info);
  void OnAppAbout();
  void OnOpenRecentFile(UINT id);
  void CenterAndShow();
  void ShowStartMessages();
  // Brings the view's wrapping in line with the setting: a new, opened or renamed document
  // starts unwrapped, and the window must have its size before it can wrap at it.
  void ApplyWordWrap();
  // The edit font: one step larger (+1), smaller (-1) or back to the default (0); a face
  // (empty: the default) and cell height (0: the default), kept in the settings.
  void Zoom(int step);
  void ChooseFont(const QString& face, int height);
  void OnViewFont();

  QString m_settingsFile;
  std::optional<bool> m_showStartMessages;
  std::function<bool(const std::string&)> m_startWindow;
  bool m_bStartFailed = false;
  bool m_bWordWrap = false;
  CRecentFileList m_recent{kRecentFiles};
  struct Objects;
  std::unique_ptr<Objects> m_objects;  // the document
  std::unique_ptr<CMainFrame> m_frame;
  std::unique_ptr<CCinderView> m_view;
  qtplatform::QtViewHost* m_host = nullptr;  // owned by the frame
  CRunPanel* m_runPanel = nullptr;           // owned by the frame
  CRunSetup* m_runSetup = nullptr;           // owned by the frame
  CCurvesPanel* m_curvesPanel = nullptr;     // owned by the frame
  CScenarioChecking* m_checking = nullptr;   // owned by the frame
  CThreeViewLink* m_three = nullptr;         // owned by the frame
  CNavigator* m_navigator = nullptr;        // owned by the frame
  std::unique_ptr<QPrinter> m_printer;
  CCommandTable m_commands;  // the application's own
  CCommandRouter m_router;
  QString m_offeredPdf;  // the PDF name the print dialog was last offered by us
};

// The open and save dialogs' filters: the document string's, then all files.
QString FileDialogFilter();
// The name the save dialog offers for a document known by this path or, never saved, by
// this title.
QString SaveAsSuggestion(const QString& pathOrTitle);
