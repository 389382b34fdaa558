// The scenario document: an edit document that speaks the FDS input language, takes the
// read-only state of the file it shows and hands that file to the simulator and viewer.
#pragma once
#include "engine/EditDoc.h"

// Command numbers of the two launch buttons.
enum : UINT { ID_RUN_FDS = 32776, ID_RUN_SMOKEVIEW = 32780 };

class CCinderDoc : public CLumEditDoc {
 public:
  // Fills theScenarioScheme with the FDS keyword set the first time a scenario document
  // is built; the program builds one and reuses it for every file.
  CCinderDoc();

  // Attaches the scenario scheme, takes the file's read-only state and switches the
  // whitespace and line-end marks off. Returns 1.
  int ResetForFile(const char* path) override;

  // Command 32776: offers to save a modified document, then starts the simulator on the
  // file as it now stands on disk.
  void RunSimulator();
  // Command 32780: starts the viewer on the simulator's output for this file.
  void RunViewer();

  // Routes the two commands; false for any other command number.
  bool OnCommand(UINT id);
};
