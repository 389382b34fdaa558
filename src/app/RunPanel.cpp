#include "app/RunPanel.h"

#include <QDockWidget>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

#include "app/MainFrame.h"
#include "app/Utf8Text.h"
#include "scenario/RunWatch.h"

namespace {

// The marks of an error line in the log panel.
QTextCharFormat ErrorFormat() {
  QTextCharFormat f;
  f.setBackground(QColor(255, 220, 220));
  f.setForeground(QColor(160, 0, 0));
  f.setFontWeight(QFont::Bold);
  return f;
}

}  // namespace

CRunPanel::CRunPanel(CMainFrame* frame, scenario::RunWatch& watch)
    : QObject(frame), m_frame(frame), m_watch(watch) {
  m_pane = new QWidget;
  m_pane->setObjectName(QStringLiteral("runPane"));
  auto* layout = new QHBoxLayout(m_pane);
  layout->setContentsMargins(4, 0, 4, 0);
  layout->setSpacing(6);
  m_label = new QLabel;
  m_label->setObjectName(QStringLiteral("runStatus"));
  m_bar = new QProgressBar;
  m_bar->setObjectName(QStringLiteral("runProgress"));
  m_bar->setRange(0, 1000);
  m_bar->setFixedWidth(90);
  m_bar->setMaximumHeight(14);
  m_bar->setTextVisible(false);
  layout->addWidget(m_label);
  layout->addWidget(m_bar);
  m_pane->hide();
  // Before the lock indicators, which stay at the right edge: the status bar counts the
  // message pane's label first.
  frame->statusBar()->insertPermanentWidget(1, m_pane);

  m_dock = new QDockWidget(QString::fromUtf8("模拟日志"), frame);
  m_dock->setObjectName(QStringLiteral("runLog"));
  m_log = new QPlainTextEdit;
  m_log->setReadOnly(true);
  m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_log->setMaximumBlockCount(int(scenario::RunWatch::kLogLines));
  m_log->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  m_dock->setWidget(m_log);
  frame->addDockWidget(Qt::BottomDockWidgetArea, m_dock);
  m_dock->hide();

  m_timer.setInterval(kPollMs);
  connect(&m_timer, &QTimer::timeout, this, &CRunPanel::Look);
  connect(&m_fsWatcher, &QFileSystemWatcher::directoryChanged, this, &CRunPanel::Look);
  connect(&m_fsWatcher, &QFileSystemWatcher::fileChanged, this, &CRunPanel::Look);
}

CRunPanel::~CRunPanel() = default;

void CRunPanel::ShowLog() {
  m_dock->show();
  m_dock->raise();
}

void CRunPanel::Sync() {
  if (m_watch.Generation() != m_generation) Follow();
  Look();
}

void CRunPanel::Follow() {
  if (!m_fsWatcher.files().isEmpty()) m_fsWatcher.removePaths(m_fsWatcher.files());
  if (!m_fsWatcher.directories().isEmpty()) m_fsWatcher.removePaths(m_fsWatcher.directories());
  m_bFollowing = m_watch.Active();
  if (!m_bFollowing) {
    m_timer.stop();
    m_pane->hide();
    return;
  }
  // The folder tells when the log appears or is replaced, the file when it grows; a
  // folder that is gone simply is not watched, and the timer still looks.
  const QString folder = QFile::decodeName(m_watch.Job().folder.c_str());
  if (QFileInfo(folder).isDir()) m_fsWatcher.addPath(folder);
  m_timer.start();
  m_pane->show();
  ShowLog();
}

void CRunPanel::Look() {
  if (!m_bFollowing) return;
  bool changed = m_watch.Poll();
  const QString out = QFile::decodeName(m_watch.Job().OutPath().c_str());
  // A replaced log is a new file the watcher no longer knows.
  if (!m_fsWatcher.files().contains(out) && QFileInfo::exists(out)) m_fsWatcher.addPath(out);
  if (changed || m_watch.Generation() != m_generation) Refresh();
  if (m_watch.MoreToRead()) {
    // A long log is read a piece per turn of the event loop, so input is never held up.
    QTimer::singleShot(0, this, &CRunPanel::Look);
  } else if (m_watch.Finished()) {
    m_timer.stop();
  } else if (!m_timer.isActive()) {
    m_timer.start();
  }
}

void CRunPanel::Refresh() {
  // A run that ended can no longer be stopped.
  if (m_frame) m_frame->CommandsChanged();
  if (m_watch.Generation() != m_generation) {
    m_generation = m_watch.Generation();
    m_log->clear();
    m_watch.TakeNewLines();
    for (const std::string& line : m_watch.Log()) AppendLine(Utf8Text(line));
  } else {
    for (const std::string& line : m_watch.TakeNewLines()) AppendLine(Utf8Text(line));
  }
  const bool failed = m_watch.State() == scenario::RunState::Failed;
  QString status = Utf8Text(m_watch.StatusText());
  m_label->setText(status);
  m_label->setToolTip(status);
  m_label->setStyleSheet(failed || !m_watch.Problem().empty()
                             ? QStringLiteral("color: rgb(180, 0, 0);")
                             : QString());
  m_bar->setValue(int(m_watch.Fraction() * 1000 + 0.5));
  m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
  m_bar->setToolTip(QString::number(m_watch.Fraction() * 100, 'f', 1) + QLatin1Char('%'));
}

void CRunPanel::AppendLine(const QString& line) {
  QTextCursor c(m_log->document());
  c.movePosition(QTextCursor::End);
  if (!m_log->document()->isEmpty()) c.insertBlock(QTextBlockFormat(), QTextCharFormat());
  const bool error = scenario::OutLogParser::IsErrorLine(line.toStdString());
  c.insertText(line, error ? ErrorFormat() : QTextCharFormat());
  if (error) {
    QTextBlockFormat bf;
    bf.setBackground(QColor(255, 220, 220));
    c.setBlockFormat(bf);
  }
}
