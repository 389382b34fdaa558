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

// The call travels inside the event itself: everything the posting thread wrote (the
// call's captures, the event) is written before the release below, and everything read
// on the receiving side is read after the acquire, whether the call runs or is dropped.
class CallEvent : public QEvent {
 public:
  explicit CallEvent(std::function<void()> call) : QEvent(kCallEvent), m_call(std::move(call)) {}
  ~CallEvent() override { Received(); }

  // Sending side, just before the event enters the toolkit's queue.
  void Sent() {
#ifdef SCORCHPAD_TSAN_HOP
    __tsan_release(this);
#endif
  }
  // Receiving side, before anything of the event is touched there.
  void Received() {
#ifdef SCORCHPAD_TSAN_HOP
    __tsan_acquire(this);
#endif
  }
  void Run() {
    Received();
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
  e->Sent();
  QCoreApplication::postEvent(this, e);
}

void ThreadInbox::RunPosted() { QCoreApplication::sendPostedEvents(this, kCallEvent); }

bool ThreadInbox::event(QEvent* e) {
  if (e->type() != kCallEvent) return QObject::event(e);
  static_cast<CallEvent*>(e)->Run();
  return true;
}

}  // namespace qtplatform
