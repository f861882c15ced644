#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <map>

#include "platform/Scheduler.h"

namespace zr {

// Timers and per-frame updates on the Qt event loop, and the system clock.
// Frames run at 60 per second while any frame task exists.
class QtScheduler : public IScheduler, public IClock {
  public:
    QtScheduler();
    ~QtScheduler() override;
    QtScheduler(const QtScheduler&) = delete;
    QtScheduler& operator=(const QtScheduler&) = delete;

    TaskId After(double seconds, std::function<void()> task) override;
    TaskId Every(double seconds, std::function<void()> task) override;
    TaskId EachFrame(std::function<void(double deltaSeconds)> task) override;
    void Cancel(TaskId id) override;

    int64_t NowUnixMillis() override;
    int32_t LocalOffsetSeconds(int64_t unixMillis) override;
    double MonotonicSeconds() override;

  private:
    struct Timed {
        QTimer* timer = nullptr;  // a child of owner_
        std::function<void()> task;
    };
    TaskId StartTimer(double seconds, bool repeat, std::function<void()> task);
    void OnTimer(TaskId id, bool repeat);
    void OnFrame();

    // Parent of the task timers, so that timers whose deletion is still
    // pending go with the scheduler.
    QObject owner_;
    TaskId nextId_ = 1;
    std::map<TaskId, Timed> timed_;
    std::map<TaskId, std::function<void(double)>> frameTasks_;
    QTimer frameTimer_;
    QElapsedTimer frameClock_;
    QElapsedTimer monotonic_;
};

}  // namespace zr
