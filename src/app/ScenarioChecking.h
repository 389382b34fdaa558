// The scenario check in the window: the "检查场景" command, the problems panel, checking
// again after the user pauses typing, and the question before a run with errors. Checks run
// on a copy of the text in a worker thread, so typing never waits for them.
#pragma once
#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/WorkerThread.h"
#include "scenario/ScenarioCheck.h"

class CLumEditDoc;
class CProblemsPanel;
class QLabel;
class QMainWindow;
class QPushButton;
namespace qtplatform {
class ThreadInbox;
}

class CScenarioChecking : public QObject {
  Q_OBJECT
 public:
  // `document` gives the document to check (it may change with File New and Open).
  CScenarioChecking(QMainWindow* frame, std::function<CLumEditDoc*()> document);
  ~CScenarioChecking() override;

  // Command "检查场景": shows the panel and checks the document as it stands.
  void CheckNow();
  // Before a run: checks at once; with errors, asks whether to run anyway (and shows the
  // panel). True when the run may go on.
  bool ConfirmRun();
  // Waits for the check under way, if any, and shows its result (for tests).
  void WaitForCheck();
  // Stops the check under way; the panel keeps the last finished result.
  void CancelCheck();
  bool IsChecking() const { return m_running; }

  CProblemsPanel* Panel() const { return m_panel; }
  const scenario::CheckResult* LastResult() const { return m_last.get(); }

  // Where an activated entry is shown: zero-based logical line, byte offset and length.
  void SetPlaceHandler(std::function<void(int, int, int)> f) { m_showPlace = std::move(f); }
  // Receives (logical line, severity) of every finding after each check, the most severe
  // per line; empty when there is nothing to mark.
  using Marks = std::vector<std::pair<int, scenario::Severity>>;
  void SetMarksHandler(std::function<void(const Marks&)> f) { m_showMarks = std::move(f); }
  // The question before a run with errors; true runs anyway. A message box by default.
  void SetRunQuestion(std::function<bool(const scenario::CheckResult&)> f) { m_ask = std::move(f); }

  // A document larger than this is checked again only on request, never while typing.
  static constexpr int kAutoCheckLimit = 16 << 20;

 private:
  struct Snapshot;
  static std::shared_ptr<Snapshot> TakeSnapshot(const CLumEditDoc& doc);
  void Start();
  void Finished(unsigned generation, std::shared_ptr<scenario::CheckResult> result);
  void Show(const scenario::CheckResult& result);
  void OnTick();
  // Changes whenever an edit, undo, redo, open or reload changes the text: the document's
  // revision counter, which only ever grows.
  std::vector<long long> Signature() const;
  void ShowProgress(unsigned generation, int percent);
  void EndProgress();

  QMainWindow* m_frame;
  std::function<CLumEditDoc*()> m_document;
  CProblemsPanel* m_panel = nullptr;
  platform::WorkerThread m_worker;
  qtplatform::ThreadInbox* m_inbox = nullptr;  // the worker's results come back here
  QTimer m_tick;
  unsigned m_generation = 0;
  bool m_running = false;
  bool m_again = false;  // the text changed while a check ran
  std::vector<long long> m_checked, m_seen;
  std::shared_ptr<scenario::CheckResult> m_last;
  std::shared_ptr<std::atomic<bool>> m_cancel;  // of the check under way
  QLabel* m_progress = nullptr;                 // "正在检查场景… 42%" in the status bar
  QPushButton* m_cancelButton = nullptr;
  std::function<void(int, int, int)> m_showPlace;
  std::function<void(const Marks&)> m_showMarks;
  std::function<bool(const scenario::CheckResult&)> m_ask;
};
