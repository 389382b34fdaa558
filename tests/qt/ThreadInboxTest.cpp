// Calls a worker thread hands back to the window's thread. Run under ThreadSanitizer by the
// test command: the results below are plain data, so a hop the checker cannot follow
// shows as a race.
#include <gtest/gtest.h>

#include <QObject>
#include <QThread>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "QtTestUtil.h"
#include "platform/qt/ThreadInbox.h"

TEST(ThreadInbox, CallsFromAWorkerRunOnTheInboxThreadInOrder) {
  QObject owner;
  auto* inbox = new qtplatform::ThreadInbox(&owner);
  std::vector<std::string> got;  // touched only on this thread
  std::vector<QThread*> where;
  std::thread worker([&] {
    for (int i = 0; i < 50; ++i) {
      auto result = std::make_shared<std::string>(std::to_string(i));  // written here...
      inbox->Post([&, result] {
        got.push_back(*result);  // ...read there
        where.push_back(QThread::currentThread());
      });
    }
  });
  // Joined only afterwards: the calls alone have to carry what the worker wrote.
  const bool all = WaitFor([&] { return got.size() == 50; });
  worker.join();
  ASSERT_TRUE(all);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(got[std::size_t(i)], std::to_string(i));
  for (QThread* t : where) EXPECT_EQ(t, owner.thread());
  // And from this thread, at once on request.
  inbox->Post([&] { got.push_back("here"); });
  inbox->RunPosted();
  EXPECT_EQ(got.back(), "here");
}

TEST(ThreadInbox, ACallLeftWhenTheInboxGoesIsDroppedAndItsCapturesFreed) {
  auto token = std::make_shared<int>(7);
  bool ran = false;
  {
    QObject owner;
    auto* inbox = new qtplatform::ThreadInbox(&owner);
    std::thread worker([&, inbox, token] { inbox->Post([&ran, token] { ran = true; }); });
    worker.join();
    EXPECT_EQ(token.use_count(), 2);  // held by the waiting call
  }
  EXPECT_FALSE(ran);
  EXPECT_EQ(token.use_count(), 1);
}
