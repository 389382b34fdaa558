// The application's commands and the one dispatcher of all of them. The view, the run
// setup, the document and the application each keep a table of their own; the router asks
// them in that order, and every table tells the frame when its rules may answer otherwise.
#include "app/CinderApp.h"
#include "app/CurvesPanel.h"
#include "app/MainFrame.h"
#include "app/Navigator.h"
#include "app/Resources.h"
#include "app/RunPanel.h"
#include "app/RunSetup.h"
#include "app/ScenarioChecking.h"
#include "app/ThreeViewLink.h"
#include "scenario/CinderDoc.h"
#include "scenario/CinderView.h"

void CCinderApp::RegisterCommands() {
  const auto always = CCommandTable::Always;
  m_commands.Add(ID_FILE_NEW, always, [this] { OnFileNew(); })
      .Add(ID_FILE_OPEN, always, [this] { OnFileOpen(); })
      .Add(ID_FILE_SAVE, always, [this] { OnFileSave(false); })
      .Add(ID_FILE_SAVE_AS, always, [this] { OnFileSave(true); })
      .Add(ID_FILE_PRINT_SETUP, always, [this] { OnFilePrintSetup(); })
      .Add(ID_FILE_PRINT, always, [this] { OnFilePrint(false); })
      .Add(ID_FILE_PRINT_DIRECT, always, [this] { OnFilePrint(true); })
      .Add(ID_APP_ABOUT, always, [this] { OnAppAbout(); })
      .Add(ID_APP_EXIT, always, [this] { if (m_frame) m_frame->close(); })
      .Add(ID_VIEW_WORD_WRAP, always, [this] { SetWordWrap(!m_bWordWrap); })
      .Add(ID_VIEW_ZOOM_IN, always, [this] { Zoom(1); })
      .Add(ID_VIEW_ZOOM_OUT, always, [this] { Zoom(-1); })
      .Add(ID_VIEW_ZOOM_RESET, always, [this] { Zoom(0); })
      .Add(ID_VIEW_FONT, always, [this] { OnViewFont(); })
      .Add(ID_VIEW_RUN_LOG, always, [this] { if (m_runPanel) m_runPanel->ShowLog(); })
      .Add(ID_SCENARIO_CHECK, always, [this] { if (m_checking) m_checking->CheckNow(); })
      .Add(ID_VIEW_THREE_D, always, [this] { if (m_three) m_three->Show(); })
      .Add(ID_VIEW_CURVES, always, [this] { if (m_curvesPanel) m_curvesPanel->Show(); })
      .Add(ID_VIEW_OUTLINE, always, [this] { if (m_navigator) m_navigator->ShowOutline(); })
      .AddRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST,
                [this](UINT id) { return int(id - ID_FILE_MRU_FILE1) < m_recent.Entries().size(); },
                [this](UINT id) { OnOpenRecentFile(id); });

  // What a command of the document or the application may have changed: the wrapping of
  // a renamed file, the title, a run started or stopped.
  auto settle = [this](UINT) {
    ApplyWordWrap();
    UpdateFrameTitle();
  };
  m_router = CCommandRouter();
  if (m_view) m_router.Append(&m_view->Commands());
  if (m_runSetup) m_router.Append(&m_runSetup->Commands());
  if (CCinderDoc* doc = Document()) {
    m_router.Append(
        &doc->Commands(),
        // The check speaks before the run: a file with errors runs only when the user says so.
        [this](UINT id) { return id != ID_RUN_FDS || !m_checking || m_checking->ConfirmRun(); },
        [this, settle](UINT id) {
          settle(id);
          if (m_runPanel) m_runPanel->Sync();
        });
  }
  m_router.Append(&m_commands, {}, settle);

  auto notice = [this] {
    if (m_frame) m_frame->CommandsChanged();
  };
  if (m_view) m_view->Commands().SetChangeListener(notice);
  if (m_runSetup) m_runSetup->Commands().SetChangeListener(notice);
  if (CCinderDoc* doc = Document()) doc->Commands().SetChangeListener(notice);
  m_commands.SetChangeListener(notice);
  notice();
}

bool CCinderApp::IsCommandEnabled(UINT id) const { return m_router.IsEnabled(id); }

bool CCinderApp::CanDoNow(UINT id) const {
  // A command nobody has is greyed by its rule already.
  return !m_router.Find(id) || m_router.DoesSomething(id);
}

void CCinderApp::OnCommand(UINT id) {
  if (m_router.Execute(id)) return;
  ApplyWordWrap();
  UpdateFrameTitle();
}
