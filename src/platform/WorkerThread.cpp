#include "platform/WorkerThread.h"

#include <utility>

namespace platform {

WorkerThread::~WorkerThread() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bEnd = true;
  }
  m_wake.notify_one();
  if (m_thread.joinable()) m_thread.join();
}

void WorkerThread::Start(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.push_back(std::move(job));
    if (!m_thread.joinable()) m_thread = std::thread([this] { Loop(); });
  }
  m_wake.notify_one();
}

void WorkerThread::WaitForDone() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_idle.wait(lock, [this] { return m_jobs.empty() && !m_bRunning; });
}

void WorkerThread::Loop() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_bEnd || !m_jobs.empty(); });
    // The jobs given before the end was asked for still run: their owners wait for them.
    if (m_jobs.empty()) return;
    std::function<void()> job = std::move(m_jobs.front());
    m_jobs.pop_front();
    m_bRunning = true;
    lock.unlock();
    job();
    job = nullptr;  // its captures go on this thread, before it counts as done
    lock.lock();
    m_bRunning = false;
    if (m_jobs.empty()) m_idle.notify_all();
  }
}

}  // namespace platform
