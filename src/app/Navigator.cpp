#include "app/Navigator.h"

#include <QAbstractScrollArea>
#include <QDockWidget>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <optional>

#include "app/ScenarioChecking.h"
#include "engine/EditDoc.h"
#include "platform/qt/QtDeviceContext.h"
#include "scenario/CinderView.h"

namespace {

QString Cp(std::string_view s) { return qtplatform::FromCodePage(s.data(), int(s.size())); }

constexpr int kLineRole = Qt::UserRole;
constexpr int kColumnRole = Qt::UserRole + 1;
constexpr int kLengthRole = Qt::UserRole + 2;
// The outline follows the text this long after the last change.
constexpr int kPauseMs = 400;

// The ID under the caret; without one the user is told so and nothing comes back.
std::optional<scenario::IdAt> IdAtCaretOrSay(CCinderView& view, QWidget* parent) {
  auto at = view.IdAtCaret();
  if (!at)
    QMessageBox::information(parent, QStringLiteral("Scorchpad"),
                             QStringLiteral("光标不在 ID 上。"));
  return at;
}

}  // namespace

CNavigator::CNavigator(QMainWindow* frame, CCinderView* view, QWidget* viewWidget,
                       CScenarioChecking* checking)
    : QObject(frame), m_view(view), m_viewWidget(viewWidget), m_checking(checking) {
  m_outlineDock = new QDockWidget(QStringLiteral("大纲"), frame);
  m_outlineDock->setObjectName(QStringLiteral("OutlinePanel"));
  auto* box = new QWidget(m_outlineDock);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(2, 2, 2, 2);
  m_filter = new QLineEdit(box);
  m_filter->setPlaceholderText(QStringLiteral("筛选（组名或 ID）"));
  m_filter->setClearButtonEnabled(true);
  m_outline = new QTreeWidget(box);
  m_outline->setColumnCount(2);
  m_outline->setHeaderLabels({QStringLiteral("记录"), QStringLiteral("行")});
  m_outline->header()->setStretchLastSection(false);
  m_outline->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  m_outline->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  m_outline->setUniformRowHeights(true);
  layout->addWidget(m_filter);
  layout->addWidget(m_outline);
  m_outlineDock->setWidget(box);
  frame->addDockWidget(Qt::LeftDockWidgetArea, m_outlineDock);
  m_outlineDock->hide();

  m_refsDock = new QDockWidget(QStringLiteral("引用"), frame);
  m_refsDock->setObjectName(QStringLiteral("ReferencesPanel"));
  m_refs = new QTreeWidget(m_refsDock);
  m_refs->setColumnCount(2);
  m_refs->setHeaderLabels({QStringLiteral("行"), QStringLiteral("内容")});
  m_refs->setRootIsDecorated(false);
  m_refs->setUniformRowHeights(true);
  m_refsDock->setWidget(m_refs);
  frame->addDockWidget(Qt::BottomDockWidgetArea, m_refsDock);
  m_refsDock->hide();

  connect(m_filter, &QLineEdit::textChanged, this, &CNavigator::ApplyFilter);
  auto go = [this](QTreeWidgetItem* item) {
    if (!item || !item->data(0, kLineRole).isValid()) return;
    Go(item->data(0, kLineRole).toInt(), item->data(0, kColumnRole).toInt(),
       item->data(0, kLengthRole).toInt());
  };
  connect(m_outline, &QTreeWidget::itemClicked, this, go);
  connect(m_outline, &QTreeWidget::itemActivated, this, go);
  connect(m_refs, &QTreeWidget::itemActivated, this, go);
  connect(m_refs, &QTreeWidget::itemDoubleClicked, this, go);

  // One look a little after every pause: rebuild when the text changed, follow the caret.
  m_pause.setInterval(kPauseMs);
  connect(&m_pause, &QTimer::timeout, this, &CNavigator::Refresh);
  m_pause.start();

  view->SetReferencesHandler([this] { FindReferences(); });
  view->SetRenameHandler([this] { Rename(); });
  // The mouse rests on the scroll area's viewport, which gets the tooltip events.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(viewWidget)) m_hoverWidget = area->viewport();
  else m_hoverWidget = viewWidget;
  if (m_hoverWidget) m_hoverWidget->installEventFilter(this);
}

CNavigator::~CNavigator() {
  if (m_view) {
    m_view->SetReferencesHandler(nullptr);
    m_view->SetRenameHandler(nullptr);
  }
}

void CNavigator::ShowOutline() {
  m_outlineDock->show();
  m_outlineDock->raise();
  Refresh();
}

void CNavigator::Go(int line, int column, int length) {
  m_view->ShowLogicalRange(line, column, length);
  if (m_viewWidget) m_viewWidget->setFocus();
}

void CNavigator::Refresh() {
  if (!m_outlineDock->isVisible()) return;
  // While the user types the outline waits; it follows once the text stood still for a
  // whole interval.
  const std::uint64_t stamp = m_view->TextStamp();
  if (stamp != m_seenStamp) {
    m_seenStamp = stamp;
    if (!m_items.empty()) return;
  }
  m_view->Model();  // read again when the text changed
  if (m_view->ModelGeneration() != m_builtRevision) {
    RebuildOutline();
    m_builtRevision = m_view->ModelGeneration();
  }
  FollowCaret();
}

void CNavigator::RebuildOutline() {
  const scenario::InputModel& model = m_view->Model();
  const std::vector<scenario::OutlineEntry> entries = scenario::Outline(model);
  m_outline->setUpdatesEnabled(false);
  m_outline->clear();
  m_items.clear();
  m_itemLines.clear();
  m_items.reserve(entries.size());
  // Groups in the order they first appear, their records in file order beneath.
  std::map<std::string, QTreeWidgetItem*> groups;
  for (const scenario::OutlineEntry& e : entries) {
    QTreeWidgetItem*& group = groups[e.group];
    if (!group) {
      group = new QTreeWidgetItem(m_outline, {QStringLiteral("&") + Cp(e.group)});
      group->setFirstColumnSpanned(false);
    }
    auto* item = new QTreeWidgetItem(group, {Cp(e.label), QString::number(e.line + 1)});
    const scenario::InputRecord& rec = model.Records()[e.record];
    item->setData(0, kLineRole, e.line);
    item->setData(0, kColumnRole, rec.column);
    item->setData(0, kLengthRole, 1 + rec.groupLength);
    m_items.push_back(item);
    m_itemLines.push_back(e.line);
  }
  for (auto& [name, item] : groups)
    item->setText(0, item->text(0) + QStringLiteral("（%1）").arg(item->childCount()));
  m_outline->expandAll();
  m_outline->setUpdatesEnabled(true);
  ApplyFilter();
}

void CNavigator::ApplyFilter() {
  const QString f = m_filter->text().trimmed();
  for (int i = 0; i < m_outline->topLevelItemCount(); ++i) {
    QTreeWidgetItem* group = m_outline->topLevelItem(i);
    const bool groupMatches = f.isEmpty() || group->text(0).contains(f, Qt::CaseInsensitive);
    int shown = 0;
    for (int j = 0; j < group->childCount(); ++j) {
      QTreeWidgetItem* item = group->child(j);
      const bool show = groupMatches || item->text(0).contains(f, Qt::CaseInsensitive);
      item->setHidden(!show);
      shown += show;
    }
    group->setHidden(shown == 0);
  }
}

void CNavigator::FollowCaret() {
  if (m_items.empty()) return;
  TextPos caret;
  m_view->GetCaretLogicalPos(&caret, false);
  const scenario::InputRecord* rec = m_view->Model().RecordAt(caret.nLine);
  if (!rec) return;
  auto it = std::lower_bound(m_itemLines.begin(), m_itemLines.end(), rec->firstLine);
  if (it == m_itemLines.end() || *it != rec->firstLine) return;
  QTreeWidgetItem* item = m_items[std::size_t(it - m_itemLines.begin())];
  if (m_outline->currentItem() == item) return;
  const QSignalBlocker block(m_outline);
  m_outline->setCurrentItem(item);
  m_outline->scrollToItem(item);
}

void CNavigator::FindReferences() {
  const auto at = IdAtCaretOrSay(*m_view, m_viewWidget);
  if (!at) return;
  const scenario::InputModel& model = m_view->Model();
  const std::vector<scenario::IdPlace> places = scenario::References(model, at->group, at->id);
  m_refs->clear();
  const QString title = QStringLiteral("引用：") + Cp(at->group) + QStringLiteral(" '") + Cp(at->id) +
                        QStringLiteral("'");
  m_refsDock->setWindowTitle(title + QStringLiteral("（%1 处）").arg(places.size()));
  if (scenario::IsPredefinedId(at->group, at->id)) {
    auto* item = new QTreeWidgetItem(m_refs, {QString(), QStringLiteral("FDS 5 内置的 ID，无需定义")});
    item->setFlags(Qt::ItemIsEnabled);
  }
  for (const scenario::IdPlace& p : places) {
    std::string_view text;
    const scenario::InputRecord& rec = model.Records()[p.record];
    // The line of the place, from the record's own copy of its text.
    std::string_view all(rec.text);
    int row = p.line - rec.firstLine;
    std::size_t from = 0;
    while (row-- > 0 && from != std::string_view::npos) {
      from = all.find('\n', from);
      if (from != std::string_view::npos) ++from;
    }
    if (from != std::string_view::npos) {
      std::size_t to = all.find('\n', from);
      text = all.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from);
    }
    QString shown = Cp(text).trimmed();
    if (p.definition) shown = QStringLiteral("【定义】") + shown;
    auto* item = new QTreeWidgetItem(m_refs, {QString::number(p.line + 1), shown});
    item->setData(0, kLineRole, p.line);
    item->setData(0, kColumnRole, p.column);
    item->setData(0, kLengthRole, p.length);
  }
  m_refs->resizeColumnToContents(0);
  m_refsDock->show();
  m_refsDock->raise();
}

void CNavigator::Rename() {
  const auto at = IdAtCaretOrSay(*m_view, m_viewWidget);
  if (!at) return;
  const QString prompt = QStringLiteral("把 %1 '%2' 及其所有引用改名为：").arg(Cp(at->group), Cp(at->id));
  QString name = Cp(at->id);
  const bool ok = m_ask ? m_ask(prompt, &name)
                        : [&] {
                            bool accepted = false;
                            name = QInputDialog::getText(m_viewWidget, QStringLiteral("重命名"), prompt,
                                                         QLineEdit::Normal, name, &accepted);
                            return accepted;
                          }();
  if (!ok) return;
  const std::string refusal = m_view->RenameId(*at, qtplatform::ToCodePage(name));
  if (!refusal.empty())
    QMessageBox::warning(m_viewWidget, QStringLiteral("重命名"), Cp(refusal));
  m_builtRevision = ~std::uint64_t(0);
}

QString CNavigator::HoverAt(QPoint pos) const {
  int marginLine = -1;
  const std::string text = m_view->HoverTextAt(POINT{pos.x(), pos.y()}, &marginLine);
  if (marginLine >= 0) {
    // The findings a margin mark stands for.
    const scenario::CheckResult* result = m_checking ? m_checking->LastResult() : nullptr;
    if (!result) return {};
    QStringList lines;
    for (const scenario::Diagnostic& d : result->diagnostics)
      if (d.line == marginLine)
        lines << QString::fromUtf8(scenario::SeverityName(d.severity)) + QStringLiteral(": ") +
                     QString::fromUtf8(d.message.data(), qsizetype(d.message.size()));
    return lines.join(QLatin1Char('\n'));
  }
  return Cp(text);
}

bool CNavigator::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_hoverWidget && event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = HoverAt(help->pos());
    if (text.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), text, m_hoverWidget);
    return true;
  }
  return QObject::eventFilter(watched, event);
}
