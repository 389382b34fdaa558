// Long work on the open document (word wrap over a huge file) runs on the window's own
// thread; this keeps the window alive meanwhile: the status bar shows how far it got, the
// window repaints, and Escape asks the work to stop. Other input is held back until the
// work ends, since it would reach a document in the middle of changing.
#pragma once
#include <memory>

class QMainWindow;

class WorkProgress {
 public:
  WorkProgress();
  ~WorkProgress();
  WorkProgress(const WorkProgress&) = delete;
  WorkProgress& operator=(const WorkProgress&) = delete;

  // One report of the work, 1 ... 100 (100 ends it). True when Escape asked it to stop;
  // the work ends at once then, and no further report is expected.
  bool Report(QMainWindow* frame, int percent);
  // Whether the last work was stopped by the user; the answer is given once.
  bool TakeStopped();

 private:
  class InputHold;
  void End(QMainWindow* frame);

  std::unique_ptr<InputHold> m_hold;  // present while work runs
  bool m_bStopped = false;
};
