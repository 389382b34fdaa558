#include "scenario/CinderDoc.h"

#include <iostream>

#include "platform/Process.h"
#include "scenario/FdsKeywords.h"
#include "scenario/Launch.h"
#include "scenario/ReadOnlyFile.h"
#include "scenario/ScenarioScheme.h"

CCinderDoc::CCinderDoc() {
  // The scheme is process-wide and its colour table holds at most 16 classes, so a second
  // document (a test, or a future multi-document host) must not register the set again.
  static bool registered = false;
  if (!registered) {
    registered = true;
    fds::RegisterKeywordSet(theScenarioScheme);
  }
}

int CCinderDoc::ResetForFile(const char* path) {
  CLumEditDoc::ResetForFile(path);
  SetTypeInfo(&theScenarioScheme);
  // A new document has no file to protect: without this, File New after opening a
  // read-only file would give an empty document in which nothing can be typed.
  m_bReadOnly = path && scenario::IsReadOnlyFile(path) ? 1 : 0;

  // The marks are display flags kept here; switching them off is what the view's
  // SetShowWhitespace(0) / SetShowLineEnds(0) do, repaint included. Without a view the
  // flags are still cleared, so the view that attaches later starts without marks.
  const bool wereOn = m_bShowWhitespace || m_bShowLineEnds;
  m_bShowWhitespace = 0;
  m_bShowLineEnds = 0;
  if (wereOn && m_pViews[0]) m_pViews[0]->UpdateViews(UV_REPAINT, 0, -1);
  return 1;
}

void CCinderDoc::RunSimulator() {
  // Whatever the answer (Yes, No or Cancel), the simulator runs on the file as it now
  // stands on disk; for a document never saved nothing starts.
  SaveModified();
  scenario::StartSimulator(GetPathName(), GetTitle(), platform::GetProcessLauncher(), std::cerr);
}

void CCinderDoc::RunViewer() {
  scenario::StartViewer(GetPathName(), GetTitle(), platform::GetProcessLauncher(), std::cerr);
}

bool CCinderDoc::OnCommand(UINT id) {
  switch (id) {
    case ID_RUN_FDS: RunSimulator(); return true;
    case ID_RUN_SMOKEVIEW: RunViewer(); return true;
    default: return false;
  }
}
