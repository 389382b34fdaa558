#include "app/ClusterPanel.h"

#include <QDockWidget>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QVBoxLayout>

#include "app/MainFrame.h"
#include "app/Utf8Text.h"
#include "scenario/Cluster.h"
#include "scenario/RunOptions.h"

CClusterPanel::CClusterPanel(CMainFrame* frame) : QObject(frame) {
  m_dock = new QDockWidget(QString::fromUtf8("集群作业"), frame);
  m_dock->setObjectName(QStringLiteral("clusterJob"));
  auto* body = new QWidget;
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* top = new QHBoxLayout;
  m_status = new QLabel;
  m_status->setObjectName(QStringLiteral("clusterStatus"));
  m_bar = new QProgressBar;
  m_bar->setRange(0, 1000);
  m_bar->setFixedWidth(120);
  m_bar->setMaximumHeight(14);
  m_bar->setTextVisible(false);
  m_stop = new QPushButton(QString::fromUtf8("停止作业"));
  m_fetch = new QPushButton(QString::fromUtf8("取回结果"));
  top->addWidget(m_status, 1);
  top->addWidget(m_bar);
  top->addWidget(m_stop);
  top->addWidget(m_fetch);
  layout->addLayout(top);
  m_where = new QLabel;
  m_where->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(m_where);
  m_log = new QPlainTextEdit;
  m_log->setReadOnly(true);
  m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_log->setMaximumBlockCount(2000);
  m_log->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  layout->addWidget(m_log, 1);
  m_dock->setWidget(body);
  frame->addDockWidget(Qt::BottomDockWidgetArea, m_dock);
  m_dock->hide();
  m_stop->setEnabled(false);
  m_fetch->setEnabled(false);
  connect(m_stop, &QPushButton::clicked, this, &CClusterPanel::StopRequested);
  connect(m_fetch, &QPushButton::clicked, this, &CClusterPanel::FetchRequested);
}

QString CClusterPanel::StatusText() const { return m_status->text(); }

void CClusterPanel::ShowSubmitting(const QString& profile) {
  m_dock->show();
  m_dock->raise();
  m_status->setStyleSheet(QString());
  m_status->setText(QString::fromUtf8("正在提交到 ") + profile + QString::fromUtf8(" …"));
}

void CClusterPanel::ShowProblem(const QString& text) {
  m_status->setStyleSheet(QStringLiteral("color: rgb(180, 0, 0);"));
  m_status->setText(text.section(QLatin1Char('\n'), 0, 0));
  m_status->setToolTip(text);
}

void CClusterPanel::Start(const scenario::ClusterJob& job) {
  m_log->clear();
  m_bar->setValue(0);
  const auto& p = job.Profile();
  QString host = p.local ? QString::fromUtf8("本机")
                         : (p.user.empty() ? QString() : Utf8Text(p.user) + QLatin1Char('@')) + Utf8Text(p.host);
  m_where->setText(Utf8Text(p.name) + QStringLiteral(" · ") + host + QStringLiteral(":") + Utf8Text(job.JobFolder()));
  m_dock->show();
  m_dock->raise();
  m_status->setStyleSheet(QString());
  m_status->setText(Utf8Text(job.StatusText()));
  m_stop->setEnabled(true);
  m_fetch->setEnabled(false);
}

void CClusterPanel::Refresh(scenario::ClusterJob& job, const QString& problem) {
  for (const std::string& line : job.TakeNewLines()) Append(Utf8Text(line));
  m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
  const bool failed = job.State() == scenario::RunState::Failed;
  QString text = Utf8Text(job.StatusText());
  if (!problem.isEmpty()) text += QString::fromUtf8("（这次查看失败：") + problem.section(QLatin1Char('\n'), 0, 0) + QString::fromUtf8("）");
  m_status->setText(text);
  m_status->setToolTip(problem.isEmpty() ? text : problem);
  m_status->setStyleSheet(failed || !problem.isEmpty() ? QStringLiteral("color: rgb(180, 0, 0);")
                                                       : QString());
  m_bar->setValue(int(job.Fraction() * 1000 + 0.5));
  m_stop->setEnabled(!job.Finished());
  m_fetch->setEnabled(job.Finished());
}

void CClusterPanel::Append(const QString& line) {
  QTextCursor c(m_log->document());
  c.movePosition(QTextCursor::End);
  if (!m_log->document()->isEmpty()) c.insertBlock();
  const bool error = scenario::OutLogParser::IsErrorLine(line.toStdString());
  QTextCharFormat f;
  if (error) {
    f.setForeground(QColor(160, 0, 0));
    f.setFontWeight(QFont::Bold);
    QTextBlockFormat bf;
    bf.setBackground(QColor(255, 220, 220));
    c.setBlockFormat(bf);
  }
  c.insertText(line, f);
}
