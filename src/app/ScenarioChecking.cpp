#include "app/ScenarioChecking.h"

#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <map>
#include <string>
#include <string_view>

#include "app/FileNames.h"
#include "app/ProblemsPanel.h"
#include "engine/EditDoc.h"
#include "platform/qt/ThreadInbox.h"
#include "scenario/InputModel.h"

// The text as it stood when the check was asked for: the worker never touches the
// document the user goes on editing.
struct CScenarioChecking::Snapshot {
  std::string bytes;
  std::vector<std::string_view> lines;
};

CScenarioChecking::CScenarioChecking(QMainWindow* frame, std::function<CLumEditDoc*()> document)
    : QObject(frame), m_frame(frame), m_document(std::move(document)) {
  m_inbox = new qtplatform::ThreadInbox(this);
  m_panel = new CProblemsPanel(frame);
  frame->addDockWidget(Qt::BottomDockWidgetArea, m_panel);
  m_panel->hide();
  connect(m_panel, &CProblemsPanel::placeActivated, this, [this](int line, int offset, int length) {
    if (m_showPlace) m_showPlace(line, offset, length);
  });
  // While the panel is open, a pause in typing brings a fresh check.
  m_tick.setInterval(700);
  connect(&m_tick, &QTimer::timeout, this, &CScenarioChecking::OnTick);
  m_tick.start();
  // While a check runs on its worker: how far it is, and a way to stop it.
  m_progress = new QLabel(frame);
  m_cancelButton = new QPushButton(QString::fromUtf8("取消检查"), frame);
  m_cancelButton->setFlat(true);
  frame->statusBar()->addWidget(m_progress);
  frame->statusBar()->addWidget(m_cancelButton);
  m_progress->hide();
  m_cancelButton->hide();
  connect(m_cancelButton, &QPushButton::clicked, this, &CScenarioChecking::CancelCheck);
}

CScenarioChecking::~CScenarioChecking() {
  // The worker holds only its snapshot, but its result is posted to this object.
  if (m_cancel) m_cancel->store(true);
  m_worker.WaitForDone();
}

std::shared_ptr<CScenarioChecking::Snapshot> CScenarioChecking::TakeSnapshot(
    const CLumEditDoc& doc) {
  auto s = std::make_shared<Snapshot>();
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  s->bytes.reserve(std::size_t(std::max(doc.GetDocLength(), 0)));
  doc.ForEachLogicalLine([&](const EditLine& e, bool) {
    const std::size_t n = e.pText ? std::size_t(e.nSpan) : 0;
    spans.emplace_back(s->bytes.size(), n);
    if (n) s->bytes.append(e.pText, n);
  });
  s->lines.reserve(spans.size());
  for (auto [at, n] : spans) s->lines.emplace_back(s->bytes.data() + at, n);
  return s;
}

std::vector<long long> CScenarioChecking::Signature() const {
  const CLumEditDoc* doc = m_document ? m_document() : nullptr;
  if (!doc) return {};
  return {reinterpret_cast<long long>(doc), static_cast<long long>(doc->Revision()),
          (long long)std::hash<std::string>()(doc->GetPathName())};
}

void CScenarioChecking::CheckNow() {
  m_panel->show();
  m_panel->raise();
  Start();
}

void CScenarioChecking::Start() {
  CLumEditDoc* doc = m_document ? m_document() : nullptr;
  if (!doc) return;
  if (m_running) {
    m_again = true;
    return;
  }
  m_running = true;
  m_again = false;
  m_checked = m_seen = Signature();
  m_panel->ShowChecking();
  auto snapshot = TakeSnapshot(*doc);
  const unsigned generation = ++m_generation;
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  m_cancel = cancel;
  ShowProgress(generation, 0);
  m_worker.Start([this, snapshot, generation, cancel] {
    // The worker reads the snapshot into its own model; nothing here is shared with the
    // window but the result, handed over through the inbox.
    scenario::InputModel model;
    model.Read(int(snapshot->lines.size()), [&](int i) { return snapshot->lines[std::size_t(i)]; });
    scenario::CheckOptions options;
    options.cancel = cancel.get();
    int shown = -1;
    options.progress = [&](int percent) {
      if (percent / 5 == shown / 5) return;  // a few updates, not thousands
      shown = percent;
      m_inbox->Post([this, generation, percent] { ShowProgress(generation, percent); });
    };
    auto result = std::make_shared<scenario::CheckResult>(scenario::CheckModel(model, options));
    m_inbox->Post([this, generation, result] { Finished(generation, result); });
  });
}

void CScenarioChecking::ShowProgress(unsigned generation, int percent) {
  if (generation != m_generation || !m_running) return;
  m_progress->setText(QString::fromUtf8("正在检查场景… %1%").arg(percent));
  m_progress->show();
  m_cancelButton->show();
}

void CScenarioChecking::EndProgress() {
  m_progress->hide();
  m_cancelButton->hide();
}

void CScenarioChecking::CancelCheck() {
  if (!m_running || !m_cancel) return;
  m_cancel->store(true);
  m_again = false;
}

void CScenarioChecking::Finished(unsigned generation,
                                 std::shared_ptr<scenario::CheckResult> result) {
  m_running = false;
  EndProgress();
  if (result->cancelled) {
    // Stopped on request: the panel keeps what it showed, and typing brings no new check
    // until the user asks again.
    m_checked = m_seen = Signature();
    m_panel->ShowCancelled();
    return;
  }
  if (generation == m_generation) {
    m_last = std::move(result);
    Show(*m_last);
  }
  if (m_again) Start();
}

void CScenarioChecking::WaitForCheck() {
  m_worker.WaitForDone();
  m_inbox->RunPosted();
}

void CScenarioChecking::Show(const scenario::CheckResult& result) {
  const CLumEditDoc* doc = m_document ? m_document() : nullptr;
  m_panel->ShowResult(result, doc ? DisplayName(doc->GetTitle()) : QString());
  if (!m_showMarks) return;
  std::map<int, scenario::Severity> worst;
  for (const scenario::Diagnostic& d : result.diagnostics) {
    auto [it, fresh] = worst.emplace(d.line, d.severity);
    if (!fresh && int(d.severity) < int(it->second)) it->second = d.severity;
  }
  m_showMarks(Marks(worst.begin(), worst.end()));
}

void CScenarioChecking::OnTick() {
  if (!m_panel->isVisible() || !m_last) return;
  const CLumEditDoc* doc = m_document ? m_document() : nullptr;
  if (!doc || doc->GetDocLength() > kAutoCheckLimit) return;
  std::vector<long long> now = Signature();
  if (now == m_checked) return;
  // Wait for one quiet interval after the last change.
  if (now != m_seen) {
    m_seen = now;
    return;
  }
  Start();
}

bool CScenarioChecking::ConfirmRun() {
  CLumEditDoc* doc = m_document ? m_document() : nullptr;
  if (!doc) return true;
  auto snapshot = TakeSnapshot(*doc);
  auto result = std::make_shared<scenario::CheckResult>(scenario::CheckScenario(
      int(snapshot->lines.size()), [&](int i) { return snapshot->lines[std::size_t(i)]; }));
  ++m_generation;  // a check still running is older than this one
  m_checked = m_seen = Signature();
  m_last = result;
  Show(*result);
  if (result->errors == 0) return true;
  m_panel->show();
  m_panel->raise();
  if (m_ask) return m_ask(*result);
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8("Scorchpad"),
                  QString::fromUtf8("场景检查发现 %1 个错误，模拟程序很可能中途停止。\n仍要运行 FDS5 吗？")
                      .arg(result->errors),
                  QMessageBox::Yes | QMessageBox::No, m_frame);
  box.button(QMessageBox::Yes)->setText(QString::fromUtf8("仍要运行(&Y)"));
  box.button(QMessageBox::No)->setText(QString::fromUtf8("不运行(&N)"));
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}
