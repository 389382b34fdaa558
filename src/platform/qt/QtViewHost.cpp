/*
 * Hosts a view in a Qt scroll area and translates both ways. Qt events enter through viewportEvent
 * and the key, input-method, focus and timer overrides and reach the view as On... calls with
 * virtual keys, MK_ flags and code-page text; the view calls back for repaints, caret, scroll
 * bars, clipboard, drags and timers. A callback may end in ViewDestroyed, which clears m_view, so
 * several handlers test it again between calls. m_pending tracks what is still to be painted and
 * m_scroll the scroll figures last set.
 */
#include "platform/qt/QtViewHost.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDrag>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QMainWindow>
#include <QPaintEvent>
#include <QStatusBar>
#include <QPointer>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>

#include "platform/Cursor.h"
#include "platform/qt/LockKeys.h"
#include "platform/qt/QtDeviceContext.h"
#include "platform/qt/QtFindDialog.h"
#include "platform/qt/QtPopups.h"
#include "platform/qt/QuietScrollBar.h"

namespace qtplatform {
namespace {

// QRect's right and bottom are the last pixels inside, RECT's the first outside: a QRect covering
// 0 to 9 becomes 0 to 10.
RECT ToRECT(const QRect& r) { return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }
QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

UINT MkFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  UINT f = 0;
  if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
  if (buttons & Qt::RightButton) f |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
  if (mods & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}
// buttons() is the state after the event, so a press includes its own button and a release no
// longer does.
UINT MouseFlags(const QMouseEvent* e) { return MkFlags(e->buttons(), e->modifiers()); }

// toPoint rounds to the nearest pixel: 10.6 becomes 11.
POINT ToPOINT(QPointF p) {
  QPoint q = p.toPoint();
  return POINT{q.x(), q.y()};
}

// Points the host's key state at the modifiers of the key event being handled, and away
// again on every way out (the view may close the window from inside a key).
class KeyModsScope {
 public:
  // Holds the address of `mods`, not a copy, so the caller's variable has to outlive the scope.
  KeyModsScope(const Qt::KeyboardModifiers*& slot, const Qt::KeyboardModifiers& mods)
      : m_slot(slot) {
    m_slot = &mods;
  }
  // Resets to null and not to an earlier value, so scopes on one slot must not be nested. The slot
  // lies in the host, which must still exist at this point.
  ~KeyModsScope() { m_slot = nullptr; }
  KeyModsScope(const KeyModsScope&) = delete;
  KeyModsScope& operator=(const KeyModsScope&) = delete;

 private:
  const Qt::KeyboardModifiers*& m_slot;
};

// The toolkit's key to a virtual-key code; 0 for keys the view has no code for.
UINT VirtualKey(int key) {
  // Letters and digits run without gaps in both numberings, and their virtual-key codes are the
  // ASCII capitals and digits: Key_C gives 'A' + 2, that is 'C'. The function keys work the same
  // way from VK_F1.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return UINT('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return UINT('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + UINT(key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    // Qt turns Shift+Tab into a key of its own. The view gets a plain VK_TAB and learns of Shift
    // from GetKeyState.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    default: return 0;
  }
}

// Bit 30 of a key message: the key was already down (an auto-repeat).
constexpr UINT kKeyWasDown = 0x40000000;

// Our clipboard and drag data carry, beside the text, a private marker naming the column
// block they hold: this process's id and a serial, so only the very block this process put
// there is recognised, never one another program or an older copy left.
const char kColumnMime[] = "application/x-scorchpad-column-block";
// Shared by clipboard and drags. It is raised before use, so the first serial is 1 and 0 stays
// free to mean "no block".
std::uintptr_t g_serial = 0;

// Process 4711 with serial 3 gives "4711:3", which OwnColumnSerial splits again at the colon.
QByteArray ColumnMarker(std::uintptr_t serial) {
  return QByteArray::number(QCoreApplication::applicationPid()) + ':' +
         QByteArray::number(qulonglong(serial));
}

// The serial of our own marker in `mime`, 0 when there is none.
std::uintptr_t OwnColumnSerial(const QMimeData* mime) {
  if (!mime || !mime->hasFormat(kColumnMime)) return 0;
  QList<QByteArray> parts = mime->data(kColumnMime).split(':');
  // A marker of another shape or from another process counts as none, and so does a serial that
  // does not parse below.
  if (parts.size() != 2 || parts[0] != QByteArray::number(QCoreApplication::applicationPid()))
    return 0;
  bool ok = false;
  qulonglong serial = parts[1].toULongLong(&ok);
  return ok ? std::uintptr_t(serial) : 0;
}

// The handle is a number in a pointer's type: it may be compared or tested for null, but there is
// no memory behind it to lock or free. Serial 0 gives the null handle.
HGLOBAL SerialHandle(std::uintptr_t serial) { return reinterpret_cast<HGLOBAL>(serial); }

// Engine text (code page, CR LF) as other programs expect text: UTF-16 with LF.
QMimeData* TextMime(const char* text, int len, bool columnBlock, std::uintptr_t* serial) {
  // Returned without an owner: the callers pass it to the clipboard or to a QDrag, which then
  // frees it.
  auto* mime = new QMimeData;
  QString s = FromCodePage(text, len);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  mime->setText(s);
  *serial = 0;
  // Stream text carries no marker and reports serial 0, so reading it back yields no column
  // handle.
  if (columnBlock) {
    *serial = ++g_serial;
    mime->setData(kColumnMime, ColumnMarker(*serial));
  }
  return mime;
}

// Text from elsewhere as the engine keeps it: code page, every line break CR LF.
std::string EngineText(const QString& text) {
  // Breaks are first brought down to LF and then widened. Turning CR into LF before the pairs are
  // joined would make two breaks of one CR LF; in this order "a\r\nb\rc" becomes "a\r\nb\r\nc".
  QString s = text;
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QChar('\r'), QChar('\n'));
  s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return ToCodePage(s);
}

// The primary selection as X11 programs keep it: the selected text is made only when
// another program pastes it, so selecting a whole huge file copies nothing.
class PrimaryMime : public QMimeData {
 public:
  explicit PrimaryMime(QtViewHost* host) : m_host(host) {}
  QStringList formats() const override { return {QStringLiteral("text/plain")}; }
  bool hasFormat(const QString& type) const override { return type == QLatin1String("text/plain"); }

 protected:
  // Runs at paste time and reads the selection as it is then, not as it was when offered. With no
  // selected text the answer is an empty string.
  QVariant retrieveData(const QString& type, QMetaType) const override {
    if (type != QLatin1String("text/plain") || !m_host || !m_host->View()) return {};
    std::string text;
    if (!m_host->View()->GetSelectedText(text)) return QString();
    QString s = FromCodePage(text.data(), int(text.size()));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
  }

 private:
  // The clipboard owns this object and can keep it longer than the host lives; the QPointer then
  // turns null and retrieveData answers with nothing.
  QPointer<QtViewHost> m_host;
};

}  // namespace

// Does nothing on platforms without a primary selection, where supportsSelection is false, so
// callers need not ask first.
void QtViewHost::OfferPrimarySelection() {
  QClipboard* clip = QGuiApplication::clipboard();
  if (!m_view || !clip || !clip->supportsSelection() || !m_view->HasSelectedText()) return;
  if (clip->ownsSelection()) return;  // ours already: it answers with what is selected then
  clip->setMimeData(new PrimaryMime(this), QClipboard::Selection);
}

// `pt` is in viewport coordinates. The bytes handed to the view belong to a local string and are
// good for the length of the call.
void QtViewHost::PastePrimarySelection(POINT pt) {
  QClipboard* clip = QGuiApplication::clipboard();
  if (!m_view || !clip || !clip->supportsSelection()) return;
  const QString text = clip->text(QClipboard::Selection);
  if (text.isEmpty()) return;
  const std::string bytes = EngineText(text);
  m_view->OnPastePrimary(pt, bytes.data(), int(bytes.size()));
}

QtViewHost::QtViewHost(IViewEvents* view, QWidget* parent)
    : QAbstractScrollArea(parent), m_view(view) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, true);
  viewport()->setAttribute(Qt::WA_InputMethodEnabled, true);
  viewport()->setAcceptDrops(true);
  viewport()->setCursor(Qt::IBeamCursor);
  // The bars are exchanged before the connections below are made, as the scroll area deletes the
  // bar it replaces and its connections would go with it.
  setHorizontalScrollBar(new QuietScrollBar(Qt::Horizontal, this));
  setVerticalScrollBar(new QuietScrollBar(Qt::Vertical, this));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  horizontalScrollBar()->setRange(0, 0);
  verticalScrollBar()->setRange(0, 0);
  int flash = QApplication::cursorFlashTime();
  // The flash time covers a whole on-and-off cycle, so the caret toggles at half of it: 1000 gives
  // 500 ms. Without a positive time 500 is used.
  m_blink.setInterval(flash > 0 ? flash / 2 : 500);
  connect(&m_blink, &QTimer::timeout, this, [this] { ToggleCaret(); });
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { ScrollAction(SB_HORZ, action); });
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { ScrollAction(SB_VERT, action); });
  // Letting go of the thumb is told in two steps, the final position and then the end of
  // scrolling. The first call may drop the view, hence the second test.
  connect(horizontalScrollBar(), &QScrollBar::sliderReleased, this, [this] {
    if (m_view) m_view->OnHScroll(SB_THUMBPOSITION, horizontalScrollBar()->sliderPosition());
    if (m_view) m_view->OnHScroll(SB_ENDSCROLL, 0);
  });
  connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] {
    if (m_view) m_view->OnVScroll(SB_THUMBPOSITION, verticalScrollBar()->sliderPosition());
    if (m_view) m_view->OnVScroll(SB_ENDSCROLL, 0);
  });
  // Attached last, so that a view calling back from AttachHost finds the bars and the blink timer
  // set up.
  if (m_view) m_view->AttachHost(this);
}

QtViewHost::~QtViewHost() {
  // A view that has meanwhile been given another host is left alone. OnDestroy comes before the
  // detaching, while the view can still reach this host.
  if (m_view && m_view->Host() == this) {
    m_view->OnDestroy();
    m_view->AttachHost(nullptr);
  }
  for (const auto& timer : m_timers) killTimer(timer.second);
}

// Returning true ends the handling here and keeps the scroll area's own reaction out; event types
// not listed go on to the base class. Without a view the base class gets everything.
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
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(e);
      if (me->button() == Qt::LeftButton) m_view->OnLButtonDown(MouseFlags(me), ToPOINT(me->position()));
      else if (me->button() == Qt::RightButton) m_view->OnRButtonDown(MouseFlags(me), ToPOINT(me->position()));
      else if (me->button() == Qt::MiddleButton) PastePrimarySelection(ToPOINT(me->position()));
      return true;
    }
    // Qt sends this in place of the second press. A quick second right click is passed on as an
    // ordinary press, so that it still pairs with its release.
    case QEvent::MouseButtonDblClick: {
      auto* me = static_cast<QMouseEvent*>(e);
      if (me->button() == Qt::LeftButton) m_view->OnLButtonDblClk(MouseFlags(me), ToPOINT(me->position()));
      else if (me->button() == Qt::RightButton) m_view->OnRButtonDown(MouseFlags(me), ToPOINT(me->position()));
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(e);
      if (me->button() == Qt::LeftButton) {
        m_view->OnLButtonUp(MouseFlags(me), ToPOINT(me->position()));
        // Offered after the view has handled the release, when the selection made with the mouse
        // is complete.
        OfferPrimarySelection();
      } else if (me->button() == Qt::RightButton) {
        m_view->OnRButtonUp(MouseFlags(me), ToPOINT(me->position()));
      }
      return true;
    }
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(e);
      POINT p = ToPOINT(me->position());
      // The cursor is chosen anew on each move, before the move itself is reported; the view may
      // be gone after this call.
      m_view->OnSetCursor(p);
      if (m_view) m_view->OnMouseMove(MouseFlags(me), p);
      return true;
    }
    case QEvent::Wheel: {
      auto* we = static_cast<QWheelEvent*>(e);
      // Qt counts 120 per notch here, the unit the view's wheel handler takes. A purely sideways
      // turn has y = 0 and is swallowed.
      int delta = we->angleDelta().y();
      if (delta == 0) return true;
      // The wheel position is passed in screen coordinates, unlike the other mouse calls, which
      // use the viewport's.
      m_view->OnMouseWheel(MkFlags(we->buttons(), we->modifiers()), short(delta),
                           ToPOINT(we->globalPosition()));
      return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
      auto* de = static_cast<QDragMoveEvent*>(e);
      // The text is not fetched while the drag hovers: moves come in quick succession, and
      // converting the whole text each time would be wasted.
      DragData data = DropData(de->mimeData(), false);
      DWORD keys = MkFlags(de->buttons(), de->modifiers());
      POINT p = ToPOINT(de->position());
      DROPEFFECT effect = e->type() == QEvent::DragEnter ? m_view->OnDragEnter(data, keys, p)
                                                         : m_view->OnDragOver(data, keys, p);
      // Accept every move so that a later position over the text can still take the drop.
      de->accept();
      // If the view allows both, move wins over copy.
      if (effect & DROPEFFECT_MOVE) de->setDropAction(Qt::MoveAction);
      else if (effect & DROPEFFECT_COPY) de->setDropAction(Qt::CopyAction);
      else de->setDropAction(Qt::IgnoreAction);
      return true;
    }
    case QEvent::DragLeave:
      m_view->OnDragLeave();
      return true;
    case QEvent::Drop: {
      auto* de = static_cast<QDropEvent*>(e);
      // The drop action carries what the last move event settled on, and the view is asked to
      // carry out just that.
      DROPEFFECT effect = de->dropAction() == Qt::MoveAction ? DROPEFFECT_MOVE
                          : de->dropAction() == Qt::CopyAction ? DROPEFFECT_COPY
                                                               : DROPEFFECT_NONE;
      if (effect != DROPEFFECT_NONE &&
          m_view->OnDrop(DropData(de->mimeData(), true), effect, ToPOINT(de->position()))) {
        // Set again because this is the answer the drag's source receives; for a drag of our own
        // it is what exec returns in DoDragDrop.
        de->setDropAction(effect == DROPEFFECT_MOVE ? Qt::MoveAction : Qt::CopyAction);
        de->accept();
      } else {
        de->ignore();
      }
      return true;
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

// A press reaches the view as OnKeyDown first and then, if it spells text, as characters. Return,
// Tab and Backspace do both, since Qt gives them the texts "\r", "\t" and "\b".
void QtViewHost::keyPressEvent(QKeyEvent* e) {
  if (!m_view) return;
  // A copy with a name of its own, because the scope keeps its address for GetKeyState to read.
  const Qt::KeyboardModifiers mods = e->modifiers();
  KeyModsScope scope(m_keyMods, mods);
  // A first press gives 1, a repeat from a held key 0x40000001.
  const UINT flags = 1u | (e->isAutoRepeat() ? kKeyWasDown : 0u);
  if (UINT vk = VirtualKey(e->key())) m_view->OnKeyDown(vk, 1, flags);
  if (!m_view) return;
  if (mods & Qt::ShiftModifier) OfferPrimarySelection();  // a selection made with the keys
  // A key with Ctrl or Alt is a command, never text (Ctrl+= zooms, Alt+F opens a menu),
  // whatever the toolkit says it spells; AltGr comes as a group switch and still types.
  if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return;
  const QString text = e->text();
  if (text.isEmpty()) return;
  // ASCII goes in character by character. Other text is committed whole, because one character may
  // take several code-page bytes and these must arrive together.
  bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
  if (ascii) {
    for (QChar c : text) {
      // Tested for each character, as the one before may have closed the view.
      if (!m_view) return;
      m_view->OnChar(c.unicode(), 1, flags);
    }
  } else {
    std::string bytes = ToCodePage(text);
    m_view->OnImeCommit(bytes.data(), int(bytes.size()));
  }
}

void QtViewHost::keyReleaseEvent(QKeyEvent* e) {
  // Releases made up by auto-repeat are dropped, so a held key ends in a single OnKeyUp.
  if (!m_view || e->isAutoRepeat()) return;
  const Qt::KeyboardModifiers mods = e->modifiers();
  KeyModsScope scope(m_keyMods, mods);
  if (UINT vk = VirtualKey(e->key())) m_view->OnKeyUp(vk, 1, 0xC0000001u);
}

// One event can both finish text and start a new composition, so the commit goes first and the
// preedit follows. An empty preedit is sent as well, which tells the view that nothing is being
// composed.
void QtViewHost::inputMethodEvent(QInputMethodEvent* e) {
  if (!m_view) return;
  if (!e->commitString().isEmpty()) {
    std::string bytes = ToCodePage(e->commitString());
    m_view->OnImeCommit(bytes.data(), int(bytes.size()));
  }
  if (!m_view) return;
  std::string pre = ToCodePage(e->preeditString());
  int cursor = 0;
  // The toolkit counts the cursor in UTF-16 units, the view in bytes. Converting the part before
  // the cursor and taking its length bridges the two: after two characters of two bytes each, a
  // start of 2 becomes 4.
  for (const QInputMethodEvent::Attribute& a : e->attributes())
    if (a.type == QInputMethodEvent::Cursor)
      cursor = int(ToCodePage(e->preeditString().left(a.start)).size());
  m_view->OnImePreedit(pre.data(), int(pre.size()), cursor);
  e->accept();
}

QVariant QtViewHost::inputMethodQuery(Qt::InputMethodQuery query) const {
  // m_imeRect is kept in viewport coordinates, while Qt asks in those of this widget, so the
  // viewport's offset is added.
  if (query == Qt::ImCursorRectangle || query == Qt::ImAnchorRectangle)
    return QRect(m_imeRect.topLeft() + viewport()->pos(), m_imeRect.size());
  if (query == Qt::ImEnabled) return true;
  return QAbstractScrollArea::inputMethodQuery(query);
}

void QtViewHost::focusInEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusInEvent(e);
  if (m_view) m_view->OnSetFocus();
}

void QtViewHost::focusOutEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusOutEvent(e);
  if (m_view) m_view->OnKillFocus();
}

// m_timers maps the view's ids to Qt's, so the event's id is looked up by value. A timer not found
// there belongs to the base class.
void QtViewHost::timerEvent(QTimerEvent* e) {
  for (const auto& [id, qtId] : m_timers) {
    if (qtId == e->timerId()) {
      if (m_view) m_view->OnTimer(id);
      // Leaves at once: OnTimer may set or kill timers, which changes the map this loop is
      // walking.
      return;
    }
  }
  QAbstractScrollArea::timerEvent(e);
}

// Both bars share the vertical codes, because Windows gives left and right the same numbers as up
// and down.
void QtViewHost::ScrollAction(int bar, int action) {
  if (!m_view) return;
  QScrollBar* sb = bar == SB_HORZ ? horizontalScrollBar() : verticalScrollBar();
  int code;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: return;
  }
  // When actionTriggered fires, the slider position already includes the action while value() is
  // still the old one.
  const int pos = sb->sliderPosition();
  if (bar == SB_HORZ) m_view->OnHScroll(code, pos);
  else m_view->OnVScroll(code, pos);
  // The view places the bar itself (SetScrollInfo); the toolkit must not move it further,
  // except under a dragged thumb, which follows the mouse.
  if (code != SB_THUMBTRACK) sb->setSliderPosition(m_scroll[bar].nPos);
}

// Without `withText` the result says that there is text but leaves it empty. The column handle is
// set when the marker is one of this process.
DragData QtViewHost::DropData(const QMimeData* mime, bool withText) const {
  DragData data;
  data.hasText = mime && mime->hasText();
  if (data.hasText && withText) data.text = EngineText(mime->text());
  if (std::uintptr_t serial = OwnColumnSerial(mime)) data.hColumn = SerialHandle(serial);
  return data;
}

// The region leaves m_pending before OnPaint runs, so an area the view invalidates while painting
// stays pending.
void QtViewHost::PaintViewport(const QRegion& region) {
  // What the view paints now is no longer pending.
  m_pending -= region;
  QtDeviceContext dc(viewport());
  dc.Painter().setClipRegion(region);
  // The view is told the bounding rectangle, but the clip keeps drawing to the exact region, which
  // matters when two distant spots are painted together.
  m_view->OnPaint(dc, ToRECT(region.boundingRect()));
  // The caret goes on last, over the finished text. XOR with white inverts the pixels under it,
  // 0x123456 becoming 0xEDCBA9, so a character beneath stays readable.
  if (CaretVisible() && m_caretOn && region.intersects(CaretArea())) {
    QPainter& p = dc.Painter();
    p.save();
    // Set again because the view may have narrowed the clip during OnPaint.
    p.setClipRegion(region);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.fillRect(CaretArea(), Qt::white);
    p.restore();
  }
}

void QtViewHost::ToggleCaret() {
  m_caretOn = !m_caretOn;
  // Asks Qt directly and leaves m_pending alone, so the blinking does not show up in
  // GetUpdateRect.
  if (CaretVisible()) viewport()->update(CaretArea());
}

RECT QtViewHost::GetClientRect() {
  return RECT{0, 0, viewport()->width(), viewport()->height()};
}

// Null means the whole viewport. The area is noted in m_pending as well as given to Qt, for
// GetUpdateRect, UpdateWindow and ScrollWindow to work from.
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

// repaint paints before it returns, and the paint event takes the region off m_pending. With
// nothing pending there is no paint at all.
void QtViewHost::UpdateWindow() {
  if (!m_pending.isEmpty()) viewport()->repaint(m_pending);
}

void QtViewHost::ScrollWindow(int dx, int dy, const RECT* rc) {
  QRect r = rc ? ToQRect(*rc) : viewport()->rect();
  // Pending repaints move with the pixels; what the move uncovers must be painted.
  QRegion inside = m_pending.intersected(r);
  // With dy = -20 on an area 100 high, pending rows 50 to 59 become 30 to 39, and the next line
  // adds the uncovered rows 80 to 99. What is pushed out of the area is dropped.
  m_pending = (m_pending - inside) + inside.translated(dx, dy).intersected(r);
  m_pending += QRegion(r) - QRegion(r.translated(dx, dy)).intersected(r);
  // Given a rectangle, Qt moves the pixels but not the child widgets, so the popups stay where
  // they are.
  viewport()->scroll(dx, dy, r);
  // The caret is drawn into the pixels, so the move carried a copy of it along; the copy is
  // painted over and the caret drawn again where it stands.
  if (CaretVisible() && m_caretOn) {
    viewport()->update(CaretArea().translated(dx, dy).intersected(r));
    viewport()->update(CaretArea());
  }
}

// A new caret starts hidden at level 1 and needs one ShowCaret to appear. An old one that is
// showing is invalidated before its size is overwritten.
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
  // Requested while the caret still counts as visible; after the next line the test would fail and
  // its pixels would stay behind.
  if (CaretVisible()) viewport()->update(CaretArea());
  m_caretExists = false;
  m_caretHideLevel = 1;
  m_blink.stop();
}

// Hiding is counted: after two HideCaret calls it takes two ShowCaret calls to bring the caret
// back. Calls beyond level 0 are ignored, so extra shows do not pile up.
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
  // Just the step from 0 to 1 takes the caret off the screen; deeper levels merely count.
  if (m_caretHideLevel++ == 0) {
    m_blink.stop();
    viewport()->update(CaretArea());
  }
}

void QtViewHost::SetCaretPos(int x, int y) {
  // Asked for before the position changes, so that the old place is repainted too.
  if (CaretVisible()) viewport()->update(CaretArea());
  m_caretPos = QPoint(x, y);
  if (CaretVisible()) {
    m_caretOn = true;  // a moved caret shows at once, as typing expects
    // Restarting the timer gives the moved caret a full phase before it blinks off.
    if (m_blink.isActive()) m_blink.start();
    viewport()->update(CaretArea());
  }
}

void QtViewHost::SetScrollInfo(int bar, const SCROLLINFO& si, bool /*redraw*/) {
  if (bar != SB_HORZ && bar != SB_VERT) return;
  m_scroll[bar] = si;
  QScrollBar* sb = bar == SB_HORZ ? horizontalScrollBar() : verticalScrollBar();
  int page = int(std::max<UINT>(si.nPage, 1));
  // nMax is the last line or column, whereas the bar's maximum is the last position of its start:
  // 0 to 99 with a page of 20 gives 99 - 20 + 1 = 80. Content shorter than a page leaves the range
  // at nMin, and a page of 0 counts as 1.
  int maxPos = std::max(si.nMin, si.nMax - page + 1);
  QSignalBlocker block(sb);
  // Each setter repaints the bar (the page step even unchanged): only what differs is set.
  if (sb->minimum() != si.nMin || sb->maximum() != maxPos) sb->setRange(si.nMin, maxPos);
  if (sb->pageStep() != page) sb->setPageStep(page);
  if (sb->singleStep() != 1) sb->setSingleStep(1);
  // The bar gets the clamped position, while m_scroll keeps the one the view asked for.
  const int value = std::clamp(si.nPos, si.nMin, maxPos);
  if (sb->value() != value) sb->setValue(value);
}

// Range and page are returned as last set, but the positions come from the bar. During a thumb
// drag nTrackPos is where the thumb is.
SCROLLINFO QtViewHost::GetScrollInfo(int bar) {
  if (bar != SB_HORZ && bar != SB_VERT) return {};
  QScrollBar* sb = bar == SB_HORZ ? horizontalScrollBar() : verticalScrollBar();
  SCROLLINFO si = m_scroll[bar];
  si.nPos = sb->value();
  si.nTrackPos = sb->sliderPosition();
  return si;
}

void QtViewHost::ShowScrollBar(int bar, bool show) {
  // Setting a policy lays the bars out again even when it is the one in force, and the view
  // says it on every change of the horizontal range.
  Qt::ScrollBarPolicy policy = show ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  if ((bar == SB_HORZ || bar == SB_BOTH) && horizontalScrollBarPolicy() != policy)
    setHorizontalScrollBarPolicy(policy);
  if ((bar == SB_VERT || bar == SB_BOTH) && verticalScrollBarPolicy() != policy)
    setVerticalScrollBarPolicy(policy);
}

void QtViewHost::SetCapture() { viewport()->grabMouse(); }
void QtViewHost::ReleaseCapture() {
  // Unless the viewport holds the mouse nothing happens, and the view hears of no loss.
  if (QWidget::mouseGrabber() != viewport()) return;
  viewport()->releaseMouse();
  // Losing the capture is announced whoever released it, as the view's tracking expects.
  if (m_view) m_view->OnCaptureChanged();
}
bool QtViewHost::HasCapture() { return QWidget::mouseGrabber() == viewport(); }

void QtViewHost::SetCursor(HCURSOR cursor) {
  switch (CursorId(cursor)) {
    case IDC_IBEAM: viewport()->setCursor(Qt::IBeamCursor); break;
    case IDC_CROSS: viewport()->setCursor(Qt::CrossCursor); break;
    default: viewport()->setCursor(Qt::ArrowCursor); break;
  }
}

// Override cursors form a stack in Qt, so a Begin must be matched by its own End.
void QtViewHost::BeginWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
void QtViewHost::EndWaitCursor() { QGuiApplication::restoreOverrideCursor(); }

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
  // While a key is handled, its event's modifiers count. Asking the keyboard instead gives the
  // state of this moment, in which Ctrl may already be up again.
  Qt::KeyboardModifiers mods =
      m_keyMods ? *m_keyMods : QGuiApplication::queryKeyboardModifiers();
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
    // Lock keys answer whether they are switched on, in the low bit; the other keys answer whether
    // they are held, in the high bit, which makes the short negative.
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

namespace {
// One hook serves the whole process. It starts out empty, and then MessageBox shows a real box.
QtViewHost::MessageBoxHook& MessageBoxHookSlot() {
  static QtViewHost::MessageBoxHook hook;
  return hook;
}
}  // namespace

void QtViewHost::SetMessageBoxHook(MessageBoxHook hook) { MessageBoxHookSlot() = std::move(hook); }

void QtViewHost::OpenFindReplaceDialog(bool findOnly) {
  // Made without a handler, because the handler needs the dialog's own pointer to move it out of
  // the way.
  auto* dialog = new QtFindDialog(findOnly, nullptr, this);
  // The dialog owns its handler and goes before this host's children do.
  dialog->SetHandler([this, dialog](const FindReplaceRequest& request) {
    // The search runs first and may move the caret; after that the dialog is checked against the
    // new position. The closing request skips this, as the dialog is going.
    if (m_view) m_view->OnFindReplace(request);
    if (!(request.flags & FR_DIALOGTERM)) KeepClearOfCaret(dialog);
  });
  // It opens with the selected word, or else with what was searched for last.
  std::string selected;
  // A selection of more than 256 bytes or across a line break is not taken as a search text, and
  // the dialog keeps the one it opened with.
  if (m_view && m_view->HasSelectedText() && m_view->GetSelectedText(selected) &&
      selected.size() <= 256 && selected.find_first_of("\r\n") == std::string::npos)
    dialog->SetFindText(FromCodePage(selected.data(), int(selected.size())));
  // Beside the text: at the text area's top right corner, off the caret.
  dialog->adjustSize();
  // The size was settled just above, since the place depends on the width: with the right edge at
  // 1200 and a dialog 300 wide, x is 1200 - 300 - 16 = 884.
  const QPoint corner = viewport()->mapToGlobal(QPoint(viewport()->width(), 0));
  dialog->move(corner.x() - dialog->frameGeometry().width() - 16, corner.y() + 8);
  dialog->show();
  KeepClearOfCaret(dialog);
}

// Works in screen coordinates and moves the dialog up or down, not sideways. A dialog that is
// hidden or clear of the caret's row stays put.
void QtViewHost::KeepClearOfCaret(QWidget* dialog) {
  if (!dialog || !dialog->isVisible()) return;
  const QRect caret(viewport()->mapToGlobal(m_caretPos), QSize(std::max(m_caretWidth, 8), m_caretHeight));
  // The match runs right of the caret's start and left of its end: a band of the row.
  const QRect row(viewport()->mapToGlobal(QPoint(0, m_caretPos.y())),
                  QSize(viewport()->width(), m_caretHeight));
  QRect box = dialog->frameGeometry();
  if (!box.intersects(row) && !box.intersects(caret)) return;
  // With the row ending at 120, a dialog 150 high and the area ending at 600, 120 + 8 + 150 fits
  // and the dialog's top goes to 128. With the row ending at 500 the sum is 658, so it goes above.
  const QRect area = viewport()->rect().translated(viewport()->mapToGlobal(QPoint(0, 0)));
  // Below the row when there is room, else above it.
  if (row.bottom() + 8 + box.height() <= area.bottom()) box.moveTop(row.bottom() + 8);
  else box.moveBottom(row.top() - 8);
  dialog->move(box.topLeft());
}

void QtViewHost::ShowStatusMessage(const char* text) {
  // Under a top-level window that is not a QMainWindow the message is dropped. The 5000 is in
  // milliseconds, after which the text disappears.
  auto* frame = qobject_cast<QMainWindow*>(window());
  if (!frame || !text) return;
  frame->statusBar()->showMessage(FromCodePage(text, int(std::strlen(text))), 5000);
}

int QtViewHost::MessageBox(const char* text, const char* caption, UINT type) {
  // An installed hook answers in place of the box and gets the code-page texts unconverted.
  if (const MessageBoxHook& hook = MessageBoxHookSlot()) return hook(text, caption, type);
  QMessageBox box(this);
  box.setWindowTitle(FromCodePage(caption, caption ? int(std::strlen(caption)) : 0));
  box.setText(FromCodePage(text, text ? int(std::strlen(text)) : 0));
  // The low four bits of `type` choose the buttons and the next four the icon: MB_YESNO |
  // MB_ICONQUESTION is 0x24, split into 0x04 and 0x20. An unlisted button set gets OK alone.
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
  // exec runs its own event loop until the box closes, so paints and timers still reach the view
  // in the meantime.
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

void QtViewHost::SetTimer(UINT id, UINT elapseMs) {
  // Setting an id that is already running replaces its timer; otherwise the old Qt timer would go
  // on without an entry in the map.
  KillTimer(id);
  // At least 1 ms, as Qt would fire a zero timer on each pass of the event loop. A timer that
  // could not be started returns 0 and is not recorded.
  int qtId = startTimer(int(std::max<UINT>(elapseMs, 1)));
  if (qtId) m_timers[id] = qtId;
}

void QtViewHost::KillTimer(UINT id) {
  auto it = m_timers.find(id);
  if (it == m_timers.end()) return;
  killTimer(it->second);
  m_timers.erase(it);
}

HGLOBAL QtViewHost::SetClipboardText(const char* text, int len, bool columnBlock) {
  QClipboard* clip = QGuiApplication::clipboard();
  if (!clip) return nullptr;
  std::uintptr_t serial = 0;
  QMimeData* mime = TextMime(text, len, columnBlock, &serial);
  // The clipboard owns the data from here on.
  clip->setMimeData(mime);
  // A handle for stream text too: success is what the caller tests.
  return SerialHandle(serial ? serial : ++g_serial);
}

bool QtViewHost::GetClipboardText(std::string& text, HGLOBAL* columnHandle) {
  // Both results are reset first, so a failed call leaves an empty text and a null handle.
  // `columnHandle` itself may be null.
  if (columnHandle) *columnHandle = nullptr;
  text.clear();
  QClipboard* clip = QGuiApplication::clipboard();
  const QMimeData* mime = clip ? clip->mimeData() : nullptr;
  if (!mime || !mime->hasText()) return false;
  text = EngineText(mime->text());
  if (columnHandle) {
    // While the clipboard still holds this process's block, this equals the handle
    // SetClipboardText returned for it, which is how the two can be matched.
    if (std::uintptr_t serial = OwnColumnSerial(mime)) *columnHandle = SerialHandle(serial);
  }
  return true;
}

bool QtViewHost::IsClipboardTextAvailable() {
  QClipboard* clip = QGuiApplication::clipboard();
  const QMimeData* mime = clip ? clip->mimeData() : nullptr;
  return mime && mime->hasText();
}

DROPEFFECT QtViewHost::DoDragDrop(const char* text, int len, bool columnBlock,
                                  DROPEFFECT allowed, HGLOBAL* columnHandle) {
  std::uintptr_t serial = 0;
  QMimeData* mime = TextMime(text, len, columnBlock, &serial);
  // Written before exec, which does not return until the drag is over: a drop on this same view
  // arrives during it, with an equal handle in its DragData.
  if (columnHandle) *columnHandle = SerialHandle(serial);
  auto* drag = new QDrag(viewport());
  drag->setMimeData(mime);
  Qt::DropActions actions;
  if (allowed & DROPEFFECT_COPY) actions |= Qt::CopyAction;
  if (allowed & DROPEFFECT_MOVE) actions |= Qt::MoveAction;
  // Move is the default when both actions are allowed. A drag that is cancelled or refused comes
  // back as IgnoreAction and ends in DROPEFFECT_NONE.
  Qt::DropAction result = drag->exec(actions, Qt::MoveAction);
  drag->deleteLater();
  if (result == Qt::MoveAction) return DROPEFFECT_MOVE;
  if (result == Qt::CopyAction) return DROPEFFECT_COPY;
  return DROPEFFECT_NONE;
}

void QtViewHost::SetImeCursorRect(const RECT& rc) {
  m_imeRect = ToQRect(rc);
  // Without the focus the rectangle is just stored; inputMethodQuery hands it out when Qt asks.
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

IListPopup* QtViewHost::GetListPopup() {
  // Made on first use. The popup is a child of the viewport but owned by this host, whose members
  // go before the base class takes the viewport down.
  if (!m_list) m_list = std::make_unique<QtListPopup>(viewport());
  return m_list.get();
}

IHintPopup* QtViewHost::GetHintPopup() {
  if (!m_hint) m_hint = std::make_unique<QtHintPopup>(viewport());
  return m_hint.get();
}

// Called when the view goes first. m_view is cleared before the rest, so that releasing the
// capture does not call OnCaptureChanged on a view that is being destroyed.
void QtViewHost::ViewDestroyed() {
  // The window stays on screen until its frame goes; it paints blank and ignores input.
  m_view = nullptr;
  ReleaseCapture();
  DestroyCaret();
  for (const auto& timer : m_timers) killTimer(timer.second);
  // Emptied as well, so the destructor does not kill the same timer ids a second time.
  m_timers.clear();
  viewport()->update();
}

// Gives code that has no host at hand a context to measure text with: a one-pixel image, made anew
// for each request.
void InstallDesktopDC() {
  SetDesktopDCFactory([] { return std::make_unique<QtDeviceContext>(1, 1); });
}

}  // namespace qtplatform
