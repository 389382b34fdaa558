/*
 * Polls the document, caret and camera on one timer and passes what changed to the panel.
 * Signature gives a cheap fingerprint of the document, and OnTick compares it with the one last
 * built and the one last seen to decide when Refresh runs. Refresh collects the logical lines,
 * lets the follower turn them into records and gives these to the panel. The same ticks notice
 * when the camera has come to rest, so that it can be written to the settings.
 */
#include "app/ThreeViewLink.h"

#include <QMainWindow>
#include <QSettings>
#include <algorithm>
#include <string>
#include <string_view>

#include "app/FileNames.h"
#include "app/ThreeViewCameras.h"
#include "app/ThreeViewPanel.h"
#include "engine/EditDoc.h"
#include "scenario/CinderView.h"

namespace {
// The timer that follows caret and text; the text is read again after this many quiet
// ticks.
constexpr int kTickMs = 120;
// Three ticks of 120 ms make about 360 ms without a change.
constexpr int kQuietTicks = 3;
}  // namespace

CThreeViewLink::CThreeViewLink(QMainWindow* frame, std::function<CLumEditDoc*()> document,
                               std::function<CCinderView*()> view)
    : QObject(frame), m_frame(frame), m_document(std::move(document)), m_view(std::move(view)) {
  m_panel = new CThreeViewPanel(frame);
  frame->addDockWidget(Qt::RightDockWidgetArea, m_panel);
  m_panel->hide();
  connect(m_panel, &CThreeViewPanel::recordClicked, this, [this](int first, int last) {
    if (m_showPlace) m_showPlace(first, last);
  });
  m_tick.setInterval(kTickMs);
  connect(&m_tick, &QTimer::timeout, this, &CThreeViewLink::OnTick);
  m_tick.start();
}

// OnTick tells another file from an edit by the first element (the document) and the last (the
// path), so these two must keep their places. No document gives an empty signature.
std::vector<long long> CThreeViewLink::Signature() const {
  const CLumEditDoc* doc = m_document ? m_document() : nullptr;
  if (!doc) return {};
  return {reinterpret_cast<long long>(doc), doc->GetUndoCount(), doc->GetUndoPos(),
          doc->GetDocLength(), doc->LineCount(),
          (long long)std::hash<std::string>()(doc->GetPathName())};
}

void CThreeViewLink::Show() {
  m_panel->show();
  m_panel->raise();
  Refresh();
}

void CThreeViewLink::Refresh() {
  CLumEditDoc* doc = m_document ? m_document() : nullptr;
  if (!doc) return;
  // The logical lines as the document holds them (a wrapped line's rows joined).
  std::vector<std::string_view> lines;
  lines.reserve(std::size_t(std::max(doc->LineCount(), 0)));
  doc->ForEachLogicalLine([&](const EditLine& e, bool) {
    lines.emplace_back(e.pText ? e.pText : "", e.pText ? std::size_t(e.nSpan) : 0);
  });
  auto reader = [&](int i) { return lines[std::size_t(i)]; };
  // The address keeps two documents without a path apart; the path catches one document object
  // that now holds another file.
  const QString file = QString::fromStdString(doc->GetPathName()) + QStringLiteral("|") +
                       QString::number(reinterpret_cast<quintptr>(doc));
  // Another file is read whole; an edit tells the model only the lines that changed.
  const bool otherFile = file != m_file;
  // The error lines belong to the text of the file before and would colour the wrong records here.
  if (otherFile) m_errors.clear();
  m_file = file;
  // Taken before ShowRecords, which replaces the key when another file comes.
  const QByteArray before = m_panel->CameraKey();
  m_panel->ShowRecords(m_follower.Follow(int(lines.size()), reader, m_errors, otherFile), file,
                       otherFile ? CSceneCameras::KeyOf(doc->GetPathName()) : before);
  // The camera of the file before was kept as another came.
  if (otherFile && !before.isEmpty()) WriteCameras();
  // The camera just set up becomes the one to compare with, so the next tick does not take it for
  // a movement.
  m_lastCamera = m_panel->Canvas()->Camera();
  m_cameraQuiet = 0;
  // Both are set, so the next tick finds nothing to do unless the text has changed since.
  m_built = m_seen = Signature();
  m_quiet = 0;
  FollowCaret();
}

void CThreeViewLink::SetErrorLines(std::vector<int> lines) {
  if (lines == m_errors) return;
  // A hidden panel only stores the lines; Show refreshes and picks them up.
  m_errors = std::move(lines);
  if (m_panel->isVisible()) Refresh();
}

void CThreeViewLink::FollowCaret() {
  CCinderView* view = m_view ? m_view() : nullptr;
  if (!view) return;
  TextPos caret;
  view->GetCaretLogicalPos(&caret, false);
  m_panel->HighlightLine(caret.nLine);
}

void CThreeViewLink::SetSettings(std::function<std::unique_ptr<QSettings>()> open) {
  m_openSettings = std::move(open);
  if (!m_openSettings) return;
  auto settings = m_openSettings();
  m_panel->Cameras().Read(*settings);
}

void CThreeViewLink::WriteCameras() {
  if (!m_openSettings) return;
  auto settings = m_openSettings();
  m_panel->Cameras().Write(*settings);
}

void CThreeViewLink::SaveCamera() {
  // Nothing is written when KeepCamera returns false, so calling this repeatedly is cheap.
  if (m_panel->KeepCamera()) WriteCameras();
}

// The count runs on past kQuietTicks while the camera rests, and the test for equality is met just
// once until a movement or a refresh sets it back to zero.
void CThreeViewLink::KeepCameraAtRest() {
  const scene::Camera now = m_panel->Canvas()->Camera();
  if (!(now == m_lastCamera)) {
    m_lastCamera = now;
    m_cameraQuiet = 0;
    return;
  }
  // Written once per rest, not on every tick of a drag.
  if (++m_cameraQuiet == kQuietTicks) SaveCamera();
}

void CThreeViewLink::OnTick() {
  // While the panel is hidden m_built grows stale, and the first tick after it is visible again
  // notices the difference.
  if (!m_panel->isVisible()) return;
  KeepCameraAtRest();
  const std::vector<long long> now = Signature();
  if (now != m_built) {
    const CLumEditDoc* doc = m_document ? m_document() : nullptr;
    // A new file is shown at once; edits wait for a pause in typing.
    const bool otherFile = now.empty() || m_built.empty() || now[0] != m_built[0] ||
                           now.back() != m_built.back();
    // Every further change starts the wait again: with changes seen at ticks 1 and 2, the count
    // reaches 3 at tick 5 and the text is read then.
    if (now != m_seen) {
      m_seen = now;
      m_quiet = 0;
    } else {
      ++m_quiet;
    }
    // The size limit holds back only edits; another file is read whatever its length.
    if (otherFile || (m_quiet >= kQuietTicks && doc && doc->GetDocLength() <= kAutoLimit)) {
      Refresh();
      return;
    }
  }
  FollowCaret();
}
