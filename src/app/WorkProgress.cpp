#include "app/WorkProgress.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QStatusBar>

// Swallows the user's input for the whole program while the work runs, noting Escape.
class WorkProgress::InputHold : public QObject {
 public:
  bool escape = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) escape = true;
        return true;
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::InputMethod:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
      case QEvent::Close:
        if (e->type() == QEvent::Close) e->ignore();
        return true;
      default:
        return QObject::eventFilter(watched, e);
    }
  }
};

WorkProgress::WorkProgress() = default;
WorkProgress::~WorkProgress() {
  if (m_hold) qApp->removeEventFilter(m_hold.get());
}

bool WorkProgress::Report(QMainWindow* frame, int percent) {
  if (percent >= 100 || !frame || !frame->isVisible()) {
    End(frame);
    return false;
  }
  if (!m_hold) {
    m_hold = std::make_unique<InputHold>();
    qApp->installEventFilter(m_hold.get());
    m_bStopped = false;
  }
  frame->statusBar()->showMessage(
      QString::fromUtf8("正在自动换行 %1%，按 Esc 键取消").arg(percent));
  QCoreApplication::processEvents();
  if (!m_hold->escape) return false;
  End(frame);
  m_bStopped = true;
  return true;
}

bool WorkProgress::TakeStopped() {
  const bool stopped = m_bStopped;
  m_bStopped = false;
  return stopped;
}

void WorkProgress::End(QMainWindow* frame) {
  if (!m_hold) return;
  qApp->removeEventFilter(m_hold.get());
  m_hold.reset();
  if (frame) frame->statusBar()->clearMessage();
}
