// The worker the window hands long work to. Run under ThreadSanitizer by the test command,
// which is what checks that the plain data below crosses threads with a proper hand-over.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/WorkerThread.h"

TEST(WorkerThread, RunsJobsInOrderOffThisThreadAndWaitSeesTheirWrites) {
  platform::WorkerThread worker;
  std::vector<int> order;  // plain data: the hand-over has to order it
  std::thread::id ran;
  std::atomic<bool> go{false};
  // The first job holds the thread until the rest are queued, so the order is the queue's.
  worker.Start([&] {
    while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ran = std::this_thread::get_id();
    order.push_back(0);
  });
  for (int i = 1; i < 5; ++i) worker.Start([&order, i] { order.push_back(i); });
  go = true;
  worker.WaitForDone();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_NE(ran, std::this_thread::get_id());
  // The thread stays for later work.
  worker.Start([&] { order.push_back(5); });
  worker.WaitForDone();
  EXPECT_EQ(order.size(), 6u);
}

TEST(WorkerThread, GoingAwayFinishesTheJobsAlreadyGiven) {
  std::vector<int> done;
  {
    platform::WorkerThread worker;
    for (int i = 0; i < 3; ++i)
      worker.Start([&done, i] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        done.push_back(i);
      });
  }
  EXPECT_EQ(done, (std::vector<int>{0, 1, 2}));
  platform::WorkerThread idle;  // never given a job: no thread to end
}
