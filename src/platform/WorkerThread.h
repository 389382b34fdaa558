// A thread of its own for work the window must not wait for (the scenario check, the
// cluster's ssh commands). Jobs run one after another in the order given. Only standard
// primitives hand a job over and report it done, so that ThreadSanitizer, which cannot see
// inside the toolkit's own locks, sees every hand-over between the window and the worker.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class WorkerThread {
 public:
  WorkerThread() = default;
  // Lets every job already given finish, then ends the thread.
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Queues `job`; the thread is started with the first one.
  void Start(std::function<void()> job);
  // Returns once every job given so far has finished; what they wrote is then visible to
  // the caller.
  void WaitForDone();

 private:
  void Loop();

  std::mutex m_mutex;
  std::condition_variable m_wake;  // a job was queued, or the thread is to end
  std::condition_variable m_idle;  // the queue ran empty
  std::deque<std::function<void()>> m_jobs;
  bool m_bRunning = false;  // a job is out of the queue and not yet finished
  bool m_bEnd = false;
  std::thread m_thread;
};

}  // namespace platform
