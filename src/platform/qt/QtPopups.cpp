#include "platform/qt/QtPopups.h"

#include "platform/qt/QtDeviceContext.h"

namespace qtplatform {
namespace {

constexpr Qt::WindowFlags kPopupFlags =
    Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;

RECT ScreenRect(const QWidget& w) {
  QRect g = w.frameGeometry();
  return RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

}  // namespace

QtListPopup::QtListPopup(QWidget* owner) : m_list(owner) {
  m_list.setWindowFlags(kPopupFlags);
  m_list.setFocusPolicy(Qt::NoFocus);
  m_list.setAttribute(Qt::WA_ShowWithoutActivating);
  QObject::connect(&m_list, &QListWidget::itemDoubleClicked, [this](QListWidgetItem* item) {
    if (m_onAccept) m_onAccept(m_list.row(item));
  });
}

void QtListPopup::ShowAt(POINT screen) {
  m_list.move(screen.x, screen.y);
  m_list.show();
}
void QtListPopup::Hide() { m_list.hide(); }
bool QtListPopup::IsVisible() const { return m_list.isVisible(); }
RECT QtListPopup::GetWindowRect() const { return ScreenRect(m_list); }

void QtListPopup::SetItems(const std::vector<std::string>& items) {
  m_list.clear();
  for (const std::string& item : items)
    m_list.addItem(FromCodePage(item.data(), int(item.size())));
}
int QtListPopup::GetCount() const { return m_list.count(); }
void QtListPopup::SetSelection(int index) {
  m_list.setCurrentRow(index);
  if (index < 0) m_list.clearSelection();
}
int QtListPopup::GetSelection() const {
  return m_list.selectedItems().isEmpty() ? -1 : m_list.currentRow();
}

QtHintPopup::QtHintPopup(QWidget* owner) : m_label(owner) {
  m_label.setWindowFlags(kPopupFlags);
  m_label.setFocusPolicy(Qt::NoFocus);
  m_label.setAttribute(Qt::WA_ShowWithoutActivating);
  m_label.setTextFormat(Qt::PlainText);
  m_label.setFrameShape(QFrame::Box);
  m_label.setMargin(3);
}

void QtHintPopup::ShowAt(POINT screen) {
  m_label.adjustSize();
  m_label.move(screen.x, screen.y);
  m_label.show();
}
void QtHintPopup::Hide() { m_label.hide(); }
bool QtHintPopup::IsVisible() const { return m_label.isVisible(); }
RECT QtHintPopup::GetWindowRect() const { return ScreenRect(m_label); }
void QtHintPopup::SetText(const char* text, int len) {
  QString s = FromCodePage(text, len);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  m_label.setText(s);
  m_label.adjustSize();
}

}  // namespace qtplatform
