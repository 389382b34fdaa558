#include "platform/qt/ThreadInbox.h"

#include <QCoreApplication>
#include <QEvent>
#include <utility>

// GCC says __SANITIZE_THREAD__, clang __has_feature(thread_sanitizer).
#if defined(__SANITIZE_THREAD__)
#define SCORCHPAD_TSAN_HOP 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SCORCHPAD_TSAN_HOP 1
#endif
#endif
#ifdef SCORCHPAD_TSAN_HOP
#include <sanitizer/tsan_interface.h>
#endif

namespace qtplatform {
namespace {

const QEvent::Type kCallEvent = QEvent::Type(QEvent::registerEventType());

// Everything the posting thread wrote (the call's captures, the event itself) is written
// before Sent, and everything read on the receiving side, the event's type included, is
// read after Received, whether the call runs or is dropped.
void Sent(const QEvent* e) {
#ifdef SCORCHPAD_TSAN_HOP
  __tsan_release(const_cast<QEvent*>(e));
#else
  (void)e;
#endif
}
void Received(const QEvent* e) {
#ifdef SCORCHPAD_TSAN_HOP
  __tsan_acquire(const_cast<QEvent*>(e));
#else
  (void)e;
#endif
}

// The call travels inside the event.
class CallEvent : public QEvent {
 public:
  explicit CallEvent(std::function<void()> call) : QEvent(kCallEvent), m_call(std::move(call)) {}
  // A call dropped unrun is destroyed here, on the receiving side, too.
  ~CallEvent() override { Received(this); }

  void Run() {
    std::function<void()> call = std::move(m_call);
    if (call) call();
  }

 private:
  std::function<void()> m_call;
};

}  // namespace

ThreadInbox::ThreadInbox(QObject* parent) : QObject(parent) {}

void ThreadInbox::Post(std::function<void()> call) {
  auto* e = new CallEvent(std::move(call));
  Sent(e);
  QCoreApplication::postEvent(this, e);
}

void ThreadInbox::RunPosted() { QCoreApplication::sendPostedEvents(this, kCallEvent); }

bool ThreadInbox::event(QEvent* e) {
  Received(e);
  if (e->type() != kCallEvent) return QObject::event(e);
  static_cast<CallEvent*>(e)->Run();
  return true;
}

}  // namespace qtplatform
