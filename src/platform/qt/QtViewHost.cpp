#include "platform/qt/QtViewHost.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

#include "platform/Cursor.h"
#include "platform/qt/LockKeys.h"
#include "platform/qt/QtDeviceContext.h"
#include "view/EditView.h"

namespace qtplatform {
namespace {

RECT ToRECT(const QRect& r) { return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }
QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

UINT MouseFlags(const QMouseEvent* e) {
  UINT f = 0;
  if (e->buttons() & Qt::LeftButton) f |= MK_LBUTTON;
  if (e->buttons() & Qt::RightButton) f |= MK_RBUTTON;
  if (e->buttons() & Qt::MiddleButton) f |= MK_MBUTTON;
  if (e->modifiers() & Qt::ShiftModifier) f |= MK_SHIFT;
  if (e->modifiers() & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}

}  // namespace

QtViewHost::QtViewHost(CLumEditView* view, QWidget* parent)
    : QAbstractScrollArea(parent), m_view(view) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAttribute(Qt::WA_InputMethodEnabled, true);
  viewport()->setCursor(Qt::IBeamCursor);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  horizontalScrollBar()->setRange(0, 0);
  verticalScrollBar()->setRange(0, 0);
  int flash = QApplication::cursorFlashTime();
  m_blink.setInterval(flash > 0 ? flash / 2 : 500);
  connect(&m_blink, &QTimer::timeout, this, [this] { ToggleCaret(); });
  if (m_view) m_view->AttachHost(this);
}

QtViewHost::~QtViewHost() {
  if (m_view && m_view->Host() == this) {
    m_view->OnDestroy();
    m_view->AttachHost(nullptr);
  }
}

bool QtViewHost::viewportEvent(QEvent* e) {
  if (!m_view) return QAbstractScrollArea::viewportEvent(e);
  switch (e->type()) {
    case QEvent::Paint:
      PaintViewport(static_cast<QPaintEvent*>(e)->region());
      return true;
    case QEvent::Resize: {
      QSize s = static_cast<QResizeEvent*>(e)->size();
      m_view->OnSize(0, s.width(), s.height());
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(e);
      if (me->button() == Qt::RightButton) {
        QPoint p = me->position().toPoint();
        m_view->OnRButtonUp(MouseFlags(me), POINT{p.x(), p.y()});
        return true;
      }
      break;
    }
    case QEvent::ContextMenu:
      return true;  // the view opens its menu on the button release itself
    default:
      break;
  }
  return QAbstractScrollArea::viewportEvent(e);
}

void QtViewHost::showEvent(QShowEvent* e) {
  QAbstractScrollArea::showEvent(e);
  if (m_view) m_view->OnShowWindow(true, 0);
}

void QtViewHost::hideEvent(QHideEvent* e) {
  QAbstractScrollArea::hideEvent(e);
  if (m_view) m_view->OnShowWindow(false, 0);
}

void QtViewHost::PaintViewport(const QRegion& region) {
  // What the view paints now is no longer pending.
  m_pending -= region;
  QtDeviceContext dc(viewport());
  dc.Painter().setClipRegion(region);
  m_view->OnPaint(dc, ToRECT(region.boundingRect()));
  if (CaretVisible() && m_caretOn && region.intersects(CaretArea())) {
    QPainter& p = dc.Painter();
    p.save();
    p.setClipRegion(region);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.fillRect(CaretArea(), Qt::white);
    p.restore();
  }
}

void QtViewHost::ToggleCaret() {
  m_caretOn = !m_caretOn;
  if (CaretVisible()) viewport()->update(CaretArea());
}

RECT QtViewHost::GetClientRect() {
  return RECT{0, 0, viewport()->width(), viewport()->height()};
}

void QtViewHost::InvalidateRect(const RECT* rc) {
  QRect r = rc ? ToQRect(*rc).intersected(viewport()->rect()) : viewport()->rect();
  if (r.isEmpty()) return;
  m_pending += r;
  viewport()->update(r);
}

bool QtViewHost::GetUpdateRect(RECT* rc) {
  if (m_pending.isEmpty()) {
    if (rc) *rc = RECT{};
    return false;
  }
  if (rc) *rc = ToRECT(m_pending.boundingRect());
  return true;
}

void QtViewHost::UpdateWindow() {
  if (!m_pending.isEmpty()) viewport()->repaint(m_pending);
}

void QtViewHost::ScrollWindow(int dx, int dy, const RECT* rc) {
  QRect r = rc ? ToQRect(*rc) : viewport()->rect();
  // Pending repaints move with the pixels; what the move uncovers must be painted.
  QRegion inside = m_pending.intersected(r);
  m_pending = (m_pending - inside) + inside.translated(dx, dy).intersected(r);
  m_pending += QRegion(r) - QRegion(r.translated(dx, dy)).intersected(r);
  viewport()->scroll(dx, dy, r);
}

void QtViewHost::CreateCaret(int width, int height) {
  if (m_caretExists && CaretVisible()) viewport()->update(CaretArea());
  m_caretExists = true;
  m_caretWidth = width;
  m_caretHeight = height;
  m_caretHideLevel = 1;
  m_caretOn = true;
}

void QtViewHost::DestroyCaret() {
  if (!m_caretExists) return;
  if (CaretVisible()) viewport()->update(CaretArea());
  m_caretExists = false;
  m_caretHideLevel = 1;
  m_blink.stop();
}

void QtViewHost::ShowCaret() {
  if (!m_caretExists || m_caretHideLevel == 0) return;
  if (--m_caretHideLevel == 0) {
    m_caretOn = true;
    m_blink.start();
    viewport()->update(CaretArea());
  }
}

void QtViewHost::HideCaret() {
  if (!m_caretExists) return;
  if (m_caretHideLevel++ == 0) {
    m_blink.stop();
    viewport()->update(CaretArea());
  }
}

void QtViewHost::SetCaretPos(int x, int y) {
  if (CaretVisible()) viewport()->update(CaretArea());
  m_caretPos = QPoint(x, y);
  if (CaretVisible()) {
    m_caretOn = true;  // a moved caret shows at once, as typing expects
    if (m_blink.isActive()) m_blink.start();
    viewport()->update(CaretArea());
  }
}

void QtViewHost::SetScrollInfo(int bar, const SCROLLINFO& si, bool /*redraw*/) {
  if (bar != SB_HORZ && bar != SB_VERT) return;
  m_scroll[bar] = si;
  QScrollBar* sb = bar == SB_HORZ ? horizontalScrollBar() : verticalScrollBar();
  int page = int(std::max<UINT>(si.nPage, 1));
  int maxPos = std::max(si.nMin, si.nMax - page + 1);
  QSignalBlocker block(sb);
  sb->setRange(si.nMin, maxPos);
  sb->setPageStep(page);
  sb->setSingleStep(1);
  sb->setValue(std::clamp(si.nPos, si.nMin, maxPos));
}

SCROLLINFO QtViewHost::GetScrollInfo(int bar) {
  if (bar != SB_HORZ && bar != SB_VERT) return {};
  QScrollBar* sb = bar == SB_HORZ ? horizontalScrollBar() : verticalScrollBar();
  SCROLLINFO si = m_scroll[bar];
  si.nPos = sb->value();
  si.nTrackPos = sb->sliderPosition();
  return si;
}

void QtViewHost::ShowScrollBar(int bar, bool show) {
  Qt::ScrollBarPolicy policy = show ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  if (bar == SB_HORZ || bar == SB_BOTH) setHorizontalScrollBarPolicy(policy);
  if (bar == SB_VERT || bar == SB_BOTH) setVerticalScrollBarPolicy(policy);
}

void QtViewHost::SetCapture() { viewport()->grabMouse(); }
void QtViewHost::ReleaseCapture() {
  if (QWidget::mouseGrabber() == viewport()) viewport()->releaseMouse();
}
bool QtViewHost::HasCapture() { return QWidget::mouseGrabber() == viewport(); }

void QtViewHost::SetCursor(HCURSOR cursor) {
  switch (CursorId(cursor)) {
    case IDC_IBEAM: viewport()->setCursor(Qt::IBeamCursor); break;
    case IDC_CROSS: viewport()->setCursor(Qt::CrossCursor); break;
    default: viewport()->setCursor(Qt::ArrowCursor); break;
  }
}

POINT QtViewHost::GetCursorPos() {
  QPoint p = QCursor::pos();
  return POINT{p.x(), p.y()};
}

POINT QtViewHost::ScreenToClient(POINT p) {
  QPoint q = viewport()->mapFromGlobal(QPoint(p.x, p.y));
  return POINT{q.x(), q.y()};
}

POINT QtViewHost::ClientToScreen(POINT p) {
  QPoint q = viewport()->mapToGlobal(QPoint(p.x, p.y));
  return POINT{q.x(), q.y()};
}

void QtViewHost::SetFocus() { setFocus(Qt::OtherFocusReason); }
bool QtViewHost::HasFocus() { return hasFocus(); }

short QtViewHost::GetKeyState(int vk) {
  constexpr short kDown = short(0x8000);
  Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
  Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
  switch (vk) {
    case VK_SHIFT: return (mods & Qt::ShiftModifier) ? kDown : 0;
    case VK_CONTROL: return (mods & Qt::ControlModifier) ? kDown : 0;
    case VK_MENU: return (mods & Qt::AltModifier) ? kDown : 0;
    case 0x01: return (buttons & Qt::LeftButton) ? kDown : 0;   // VK_LBUTTON
    case 0x02: return (buttons & Qt::RightButton) ? kDown : 0;  // VK_RBUTTON
    case 0x04: return (buttons & Qt::MiddleButton) ? kDown : 0; // VK_MBUTTON
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL: return IsLockOn(vk) ? 1 : 0;
    default: return 0;
  }
}

int QtViewHost::GetWheelScrollLines() { return QApplication::wheelScrollLines(); }

bool QtViewHost::IsFrameActive() { return window()->isActiveWindow(); }

std::unique_ptr<IDeviceContext> QtViewHost::GetClientDC() {
  // Qt paints a widget only inside its paint event; measuring needs only the fonts.
  return std::make_unique<QtDeviceContext>(1, 1);
}

int QtViewHost::MessageBox(const char* text, const char* caption, UINT type) {
  QMessageBox box(this);
  box.setWindowTitle(FromCodePage(caption, caption ? int(std::strlen(caption)) : 0));
  box.setText(FromCodePage(text, text ? int(std::strlen(text)) : 0));
  switch (type & 0x0F) {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNOCANCEL:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
  }
  switch (type & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  switch (box.exec()) {
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    default: return IDOK;
  }
}

void QtViewHost::TrackPopupMenu(int menuId, int popupIndex, POINT screen) {
  if (m_popupHandler) m_popupHandler(menuId, popupIndex, QPoint(screen.x, screen.y));
}

void InstallDesktopDC() {
  SetDesktopDCFactory([] { return std::make_unique<QtDeviceContext>(1, 1); });
}

}  // namespace qtplatform
