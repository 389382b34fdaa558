#include "app/ProblemsPanel.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
enum Role { kLineRole = Qt::UserRole, kOffsetRole, kLengthRole };
}

CProblemsPanel::CProblemsPanel(QWidget* parent)
    : QDockWidget(QString::fromUtf8("场景检查"), parent) {
  setObjectName(QStringLiteral("problemsPanel"));
  setAllowedAreas(Qt::BottomDockWidgetArea | Qt::TopDockWidgetArea | Qt::LeftDockWidgetArea |
                  Qt::RightDockWidgetArea);
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(4, 2, 4, 4);
  layout->setSpacing(2);
  m_summary = new QLabel(QString::fromUtf8("尚未检查"), body);
  m_summary->setObjectName(QStringLiteral("problemsSummary"));
  m_list = new QTreeWidget(body);
  m_list->setObjectName(QStringLiteral("problemsList"));
  m_list->setRootIsDecorated(false);
  m_list->setUniformRowHeights(true);
  m_list->setAllColumnsShowFocus(true);
  m_list->setHeaderLabels({QString::fromUtf8("严重性"), QString::fromUtf8("行"),
                           QString::fromUtf8("信息")});
  m_list->header()->setStretchLastSection(true);
  m_list->setColumnWidth(0, 80);
  m_list->setColumnWidth(1, 60);
  layout->addWidget(m_summary);
  layout->addWidget(m_list);
  setWidget(body);
  connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) {
    if (!item) return;
    emit placeActivated(item->data(0, kLineRole).toInt(), item->data(0, kOffsetRole).toInt(),
                        item->data(0, kLengthRole).toInt());
  });
}

QColor CProblemsPanel::SeverityColor(scenario::Severity s) {
  switch (s) {
    case scenario::Severity::Error: return QColor(0xD0, 0x20, 0x20);
    case scenario::Severity::Warning: return QColor(0xE8, 0x9A, 0x00);
    default: return QColor(0x30, 0x70, 0xD0);
  }
}

QIcon CProblemsPanel::SeverityIcon(scenario::Severity s) {
  QPixmap pm(12, 12);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(SeverityColor(s));
  p.drawEllipse(QRectF(1, 1, 10, 10));
  return QIcon(pm);
}

QString CProblemsPanel::SeverityText(scenario::Severity s) {
  switch (s) {
    case scenario::Severity::Error: return QString::fromUtf8("错误");
    case scenario::Severity::Warning: return QString::fromUtf8("警告");
    default: return QString::fromUtf8("提示");
  }
}

QString CProblemsPanel::SummaryText(const scenario::CheckResult& r) {
  return QString::fromUtf8("%1 个错误，%2 个警告，%3 个提示；%4 个网格，共 %5 个单元")
      .arg(r.errors)
      .arg(r.warnings)
      .arg(r.notes)
      .arg(r.meshes.size())
      .arg(r.totalCells);
}

void CProblemsPanel::ShowResult(const scenario::CheckResult& result, const QString& title) {
  m_list->setUpdatesEnabled(false);
  m_list->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(qsizetype(result.diagnostics.size()));
  for (const scenario::Diagnostic& d : result.diagnostics) {
    auto* item = new QTreeWidgetItem;
    item->setIcon(0, SeverityIcon(d.severity));
    item->setText(0, SeverityText(d.severity));
    item->setText(1, QString::number(d.line + 1));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setText(2, QString::fromStdString(d.message));
    item->setToolTip(2, QString::fromStdString(d.message + "  [" + d.code + "]"));
    item->setData(0, kLineRole, d.line);
    item->setData(0, kOffsetRole, d.offset);
    item->setData(0, kLengthRole, d.length);
    items.append(item);
  }
  m_list->addTopLevelItems(items);
  m_list->setUpdatesEnabled(true);
  m_lastSummary = (title.isEmpty() ? QString() : title + QString::fromUtf8("：")) +
                  SummaryText(result);
  m_summary->setText(m_lastSummary);
}

void CProblemsPanel::ShowCancelled() {
  m_summary->setText(m_lastSummary.isEmpty() ? QString::fromUtf8("检查已取消")
                                             : m_lastSummary + QString::fromUtf8("（重新检查已取消）"));
}

void CProblemsPanel::ShowChecking() {
  m_summary->setText(m_lastSummary.isEmpty() ? QString::fromUtf8("正在检查…")
                                             : m_lastSummary + QString::fromUtf8("（正在重新检查…）"));
}
