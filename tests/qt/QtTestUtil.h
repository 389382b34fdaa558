// Small helpers the window tests share.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <QThread>

#include <functional>

inline QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Runs the event loop until `done` holds; what is waited for must get there by itself.
inline bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (done()) return true;
    QThread::msleep(10);
  }
  return done();
}
