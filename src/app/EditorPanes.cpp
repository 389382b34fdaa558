/*
 * Keeps two status bar labels and the window title in step with the edit view by polling. The
 * constructor builds the labels and starts a 100 ms timer; each tick runs Refresh, which asks the
 * callback for the current view afresh, reads its overwrite flag and caret, and has PositionFor
 * turn the byte offset into a column. Label text is set only where it differs.
 */
#include "app/EditorPanes.h"

#include <QMainWindow>
#include <QStatusBar>

#include "engine/EditDoc.h"
#include "platform/CodePage.h"
#include "view/EditView.h"

CEditorPanes::CEditorPanes(QMainWindow* frame, std::function<CLumEditView*()> view,
                           std::function<void()> title)
    : QObject(frame), m_view(std::move(view)), m_title(std::move(title)) {
  QStatusBar* bar = frame->statusBar();
  m_position = new QLabel(bar);
  m_position->setObjectName(QStringLiteral("caretPosition"));
  m_position->setAlignment(Qt::AlignCenter);
  m_position->setFrameShape(QFrame::StyledPanel);
  m_position->setMinimumWidth(
      QFontMetrics(m_position->font()).horizontalAdvance(QString::fromUtf8("行 99999, 列 9999")) + 12);
  m_mode = new QLabel(bar);
  m_mode->setObjectName(QStringLiteral("overwriteMode"));
  m_mode->setAlignment(Qt::AlignCenter);
  m_mode->setFrameShape(QFrame::StyledPanel);
  m_mode->setMinimumWidth(QFontMetrics(m_mode->font()).horizontalAdvance(QString::fromUtf8("改写")) + 12);
  // Left of the lock indicators.
  bar->insertPermanentWidget(0, m_position);
  bar->insertPermanentWidget(1, m_mode);
  // Worked out while idle, never in the path of a key: a label set on every key would
  // repaint the status bar on every key.
  m_timer.setInterval(100);
  connect(&m_timer, &QTimer::timeout, this, &CEditorPanes::Refresh);
  m_timer.start();
}

QString CEditorPanes::PositionFor(const char* line, int offset, int lineIndex) {
  int chars = 0;
  // Steps by whole characters, so a two-byte character followed by one letter, at offset 3, moves
  // i through 2 and 3, counts 2 and shows column 3. A null line skips the loop and gives column 1.
  for (int i = 0; line && i < offset; ++chars) i += codepage::CharLength(line + i, line + offset);
  return QString::fromUtf8("行 %1, 列 %2").arg(lineIndex + 1).arg(chars + 1);
}

void CEditorPanes::Refresh() {
  // Runs before the early returns below, so the title is updated even with no document or an
  // unmoved caret.
  if (m_title) m_title();
  CLumEditView* view = m_view ? m_view() : nullptr;
  CLumEditDoc* doc = view ? view->m_pEditDoc : nullptr;
  if (!doc || !doc->HasLines() || doc->LineCount() <= 0) {
    m_position->clear();
    m_mode->clear();
    return;
  }
  const QString mode = view->m_bOverwrite ? QString::fromUtf8("改写") : QString();
  if (m_mode->text() != mode) m_mode->setText(mode);
  TextPos p;
  view->GetCaretLogicalPos(&p, false);
  // Line() is indexed by display line, so the start of the caret's logical line is converted
  // first.
  TextPos head{0, p.nLine};
  doc->LogicalToDisplay(head);
  const char* text = doc->Line(head.nLine).pText;
  if (text == m_lastText && p.nLine == m_lastLine && p.nOffset == m_lastOffset) return;
  m_lastText = text;
  m_lastLine = p.nLine;
  m_lastOffset = p.nOffset;
  const QString pos = PositionFor(text, p.nOffset, p.nLine);
  if (m_position->text() != pos) m_position->setText(pos);
}
