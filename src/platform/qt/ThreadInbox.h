// Where a worker thread hands calls to the thread an object lives on (the window's): each
// call runs there from the event loop, in the order posted. This is the one hop between
// threads that goes through the toolkit (its event queue and its own locks), and the one
// place that tells ThreadSanitizer about it: the toolkit is not built with the checker, so
// without that word every result a worker hands back would be reported as a race.
#pragma once
#include <QObject>
#include <functional>

namespace qtplatform {

class ThreadInbox : public QObject {
 public:
  // Lives on the thread of `parent`, and goes with it.
  explicit ThreadInbox(QObject* parent);

  // From any thread: runs `call` on this object's thread. A call still waiting when the
  // inbox goes is dropped unrun (its captures are destroyed on the inbox's thread), so the
  // owner stops its workers before it goes.
  void Post(std::function<void()> call);
  // On this object's thread: runs every call posted so far (for tests and waits).
  void RunPosted();

 protected:
  bool event(QEvent* e) override;
};

}  // namespace qtplatform
