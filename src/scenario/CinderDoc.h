// The scenario document: an edit document that speaks the FDS input language, takes the
// read-only state of the file it shows and hands that file to the simulator and viewer.
#pragma once
#include <set>
#include <string>

#include "engine/EditDoc.h"
#include "scenario/RunOptions.h"
#include "scenario/RunWatch.h"

// Command numbers of the two launch buttons and of stopping the run they started.
enum : UINT { ID_RUN_FDS = 32776, ID_RUN_SMOKEVIEW = 32780, ID_RUN_STOP = 32781 };

class CCinderDoc : public CLumEditDoc {
 public:
  // Fills theScenarioScheme with the FDS keyword set the first time a scenario document
  // is built; the program builds one and reuses it for every file.
  CCinderDoc();

  // Attaches the scenario scheme, takes the file's read-only state and switches the
  // whitespace and line-end marks off. Returns 1.
  int ResetForFile(const char* path) override;

  // Command 32776: a document never saved is offered the Save As dialog first (the run
  // needs a file); a modified one the save question, where Cancel starts nothing. While
  // the followed run goes on, a second start asks first (it would write over the first's
  // output). Then the simulator starts on the file as it now stands on disk, through MPI
  // when the options choose it and the file has several meshes.
  void RunSimulator();
  // Command 32780: starts the viewer on the simulator's output for this file, named after
  // the job (CHID) the simulator gives it.
  void RunViewer();

  // Command 32781: after confirmation, writes an empty CHID.stop into the followed run's
  // folder, the simulator's own signal to end the run cleanly with its restart files.
  void StopSimulation();
  // A followed run that has not ended.
  bool CanStopSimulation() const;

  // The run the simulator command started last, read as it goes.
  scenario::RunWatch& Watch() { return m_watch; }
  const scenario::RunWatch& Watch() const { return m_watch; }

  // How the simulator is started (the settings dialog's values).
  void SetRunOptions(const scenario::RunOptions& options) { m_runOptions = options; }
  const scenario::RunOptions& RunOptions() const { return m_runOptions; }

  // Runs one of the three commands of its table; false for any other command number.
  bool OnCommand(UINT id);

 private:
  // For a document never saved: asks to save it, and says why nothing starts when it
  // stays unsaved. True when the document has a file.
  bool EnsureSavedFor(const char* program);
  // A stop file left in the folder would end the new run at once: ours goes silently,
  // another is removed only when the user agrees. False when the run must not start.
  bool ClearStopFile(const scenario::SimulationJob& job);

  scenario::RunWatch m_watch;
  scenario::RunOptions m_runOptions;
  std::set<std::string> m_writtenStopFiles;
};
