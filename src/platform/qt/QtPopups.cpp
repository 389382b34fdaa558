/*
 * Implements the two popups laid over the view: a list built on a QTreeWidget member and a hint
 * strip painted by a callback. Both are placed by RECTs in the client widget's coordinates and
 * report mouse presses through a stored callback. The list's presses are caught by an event filter
 * before the tree can act on them, so a click does not move its selection; SetSelection does. The
 * hint draws nothing until SetPainter has supplied its painter.
 */
#include "platform/qt/QtPopups.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "platform/qt/QtDeviceContext.h"

namespace qtplatform {
namespace {

// RECT edges are exclusive while QRect::right() is the last pixel inside, hence the sum: left 10
// and width 5 give 15, where right() would say 14.
RECT ToRECT(const QRect& g) { return RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()}; }
QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Calls `f` when a mouse button goes down on the watched widget and swallows the press.
class ButtonDownFilter : public QObject {
 public:
  // Keeps the address of the callback, not a copy, so one set after the filter was installed is
  // still found. The pointed-to function must outlive the use of the filter.
  ButtonDownFilter(QObject* parent, std::function<void()>* f) : QObject(parent), m_f(f) {}
  bool eventFilter(QObject*, QEvent* e) override {
    // Qt reports the second press of a double click as its own event type; left out, it would
    // reach the tree.
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick)
      return false;
    if (*m_f) (*m_f)();
    return true;
  }

 private:
  std::function<void()>* m_f;
};

}  // namespace

// The tree is a member and yet a Qt child of `client`, so this object must go before `client`
// does: a parent deletes the children it still has.
QtListPopup::QtListPopup(QWidget* client) : m_list(client) {
  m_list.hide();
  m_list.setFocusPolicy(Qt::NoFocus);
  m_list.setRootIsDecorated(false);
  m_list.setItemsExpandable(false);
  m_list.setUniformRowHeights(true);
  m_list.setSelectionMode(QAbstractItemView::SingleSelection);
  m_list.setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list.setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list.setAllColumnsShowFocus(true);
  m_list.header()->setSectionsClickable(false);
  m_list.header()->setStretchLastSection(false);
  m_list.header()->setFocusPolicy(Qt::NoFocus);
  m_list.setFont(QApplication::font());
  // The list never has the focus; its selection must still look selected.
  QPalette pal = m_list.palette();
  for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
    pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
  m_list.setPalette(pal);
  auto* filter = new ButtonDownFilter(&m_list, &m_onButtonDown);
  // Mouse events of a scroll area arrive at its viewport, and the header has one of its own, so
  // both are watched.
  m_list.viewport()->installEventFilter(filter);
  m_list.header()->viewport()->installEventFilter(filter);
}

void QtListPopup::MoveWindow(const RECT& rc) { m_list.setGeometry(ToQRect(rc)); }
RECT QtListPopup::GetWindowRect() const { return ToRECT(m_list.geometry()); }
void QtListPopup::Show() {
  m_list.show();
  m_list.raise();
}
void QtListPopup::Hide() { m_list.hide(); }
bool QtListPopup::IsVisible() const { return m_list.isVisible(); }

// The count is set first because setHeaderLabels can add columns but does not take surplus ones
// away.
void QtListPopup::SetColumns(const std::vector<Column>& columns) {
  QStringList headings;
  for (const Column& c : columns)
    headings << FromCodePage(c.heading.data(), int(c.heading.size()));
  m_list.setColumnCount(int(columns.size()));
  m_list.setHeaderLabels(headings);
  for (std::size_t i = 0; i < columns.size(); ++i) m_list.setColumnWidth(int(i), columns[i].width);
}

void QtListPopup::SetRows(const std::vector<std::vector<std::string>>& rows) {
  // Clearing deletes the old items and with them the selection; the columns stay. The tree owns
  // the new items once they are added, in one batch.
  m_list.clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(qsizetype(rows.size()));
  for (const auto& row : rows) {
    QStringList texts;
    for (const std::string& field : row) texts << FromCodePage(field.data(), int(field.size()));
    items << new QTreeWidgetItem(texts);
  }
  m_list.addTopLevelItems(items);
}

int QtListPopup::GetCount() const { return m_list.topLevelItemCount(); }

void QtListPopup::SetSelection(int index) {
  // topLevelItem gives null past the end, so -1 and an index equal to the count both clear the
  // selection.
  QTreeWidgetItem* item = index >= 0 ? m_list.topLevelItem(index) : nullptr;
  if (!item) {
    m_list.clearSelection();
    return;
  }
  m_list.setCurrentItem(item);
  m_list.scrollToItem(item);
}

// Asks for the selected item, not the current one, because clearSelection leaves the current item
// where it was.
int QtListPopup::GetSelection() const {
  const QList<QTreeWidgetItem*> selected = m_list.selectedItems();
  return selected.isEmpty() ? -1 : m_list.indexOfTopLevelItem(selected.first());
}

void QtListPopup::ScrollWheel(short delta) {
  QScrollBar* bar = m_list.verticalScrollBar();
  // A wheel notch is 120: at three lines per notch, 120 * 3 / 120 lowers the value by 3. Wheel up
  // is positive, hence the minus; setValue keeps the result in range.
  bar->setValue(bar->value() - delta * QApplication::wheelScrollLines() / 120);
}

QtHintPopup::QtHintPopup(QWidget* client) : QWidget(client) {
  hide();
  setFocusPolicy(Qt::NoFocus);
  // Qt no longer clears the background first, so the painter has to cover the whole strip.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void QtHintPopup::MoveWindow(const RECT& rc) {
  setGeometry(ToQRect(rc));
  update();
}
RECT QtHintPopup::GetWindowRect() const { return ToRECT(geometry()); }
void QtHintPopup::Show() {
  show();
  raise();
}
void QtHintPopup::Hide() { hide(); }
bool QtHintPopup::IsVisible() const { return isVisible(); }

void QtHintPopup::SetPainter(Painter painter) {
  m_painter = std::move(painter);
  update();
}

std::unique_ptr<IDeviceContext> QtHintPopup::GetDC() {
  return std::make_unique<QtDeviceContext>(1, 1);
}

void QtHintPopup::paintEvent(QPaintEvent*) {
  if (!m_painter) return;
  {
    // The braces end this context's painter before the border's begins: a widget takes one active
    // painter at a time.
    QtDeviceContext dc(this);
    m_painter(dc, RECT{0, 0, width(), height()});
  }
  // A thin border sets the strip off from the caret line's own pale yellow.
  QPainter p(this);
  p.setPen(palette().color(QPalette::Mid));
  // An outline reaches one pixel past the rectangle's width: for a strip 100 wide the right edge
  // must be drawn at 99 to stay visible.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void QtHintPopup::mousePressEvent(QMouseEvent* e) {
  // Accepted, so the press does not travel on to the client widget below and count as a click
  // there.
  e->accept();
  if (m_onButtonDown) m_onButtonDown();
}

}  // namespace qtplatform
