/*
 * Runs callbacks from the Qt event loop, either by their own timer or by one shared 16 ms frame
 * timer, and reads the clocks. Both kinds draw ids from one counter, so Cancel can tell them apart
 * by lookup. Callbacks may schedule or cancel tasks while running, so they are run from copies or
 * after leaving the map.
 */
#include "platform/qt/QtScheduler.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zr {

namespace {

// Rounds up, so a short wait never becomes zero: 0.0004 s gives 1 ms. Longer waits are capped at
// the largest int.
int ToMillis(double seconds) {
    if (!(seconds > 0)) return 0;  // also NaN
    return static_cast<int>(std::min(std::ceil(seconds * 1000.0), 2147483647.0));
}

}  // namespace

QtScheduler::QtScheduler() {
    monotonic_.start();
    frameTimer_.setTimerType(Qt::PreciseTimer);
    frameTimer_.setInterval(16);
    QObject::connect(&frameTimer_, &QTimer::timeout, [this] { OnFrame(); });
}

QtScheduler::~QtScheduler() = default;

TaskId QtScheduler::StartTimer(double seconds, bool repeat, std::function<void()> task) {
    const TaskId id = nextId_++;
    auto* timer = new QTimer(&owner_);
    timer->setSingleShot(!repeat);
    timer->setTimerType(Qt::PreciseTimer);
    // A repeating timer of 0 ms would spin the event loop.
    timer->setInterval(repeat ? std::max(1, ToMillis(seconds)) : ToMillis(seconds));
    QObject::connect(timer, &QTimer::timeout, [this, id, repeat] { OnTimer(id, repeat); });
    timer->start();
    timed_.emplace(id, Timed{timer, std::move(task)});
    return id;
}

TaskId QtScheduler::After(double seconds, std::function<void()> task) {
    return StartTimer(seconds, false, std::move(task));
}

TaskId QtScheduler::Every(double seconds, std::function<void()> task) {
    return StartTimer(seconds, true, std::move(task));
}

void QtScheduler::OnTimer(TaskId id, bool repeat) {
    auto it = timed_.find(id);
    if (it == timed_.end()) return;
    if (repeat) {
        // Mutable state captured by value starts afresh on every tick, because the copy is what
        // runs.
        auto task = it->second.task;  // the task may cancel itself
        task();
        return;
    }
    // Leave the map first: the task may schedule or cancel others. The timer
    // is deleted once control is back in the event loop.
    Timed done = std::move(it->second);
    timed_.erase(it);
    done.timer->deleteLater();
    done.task();
}

TaskId QtScheduler::EachFrame(std::function<void(double)> task) {
    const TaskId id = nextId_++;
    frameTasks_.emplace(id, std::move(task));
    if (!frameTimer_.isActive()) {
        // Restarted after idling, so the first delta leaves out the time without frame tasks.
        frameClock_.start();
        frameTimer_.start();
    }
    return id;
}

void QtScheduler::OnFrame() {
    const double delta = static_cast<double>(frameClock_.restart()) / 1000.0;
    // Ids are snapshotted: a task added during this frame waits for the next, and one cancelled
    // meanwhile is skipped.
    std::vector<TaskId> ids;
    ids.reserve(frameTasks_.size());
    for (const auto& [id, task] : frameTasks_) ids.push_back(id);
    for (TaskId id : ids) {
        auto it = frameTasks_.find(id);
        if (it == frameTasks_.end()) continue;
        auto task = it->second;
        task(delta);
    }
    if (frameTasks_.empty()) frameTimer_.stop();
}

void QtScheduler::Cancel(TaskId id) {
    if (auto it = timed_.find(id); it != timed_.end()) {
        it->second.timer->stop();
        // Deferred because a task may cancel itself from within this timer's own timeout signal.
        it->second.timer->deleteLater();
        timed_.erase(it);
        return;
    }
    frameTasks_.erase(id);
    if (frameTasks_.empty()) frameTimer_.stop();
}

int64_t QtScheduler::NowUnixMillis() {
    return QDateTime::currentMSecsSinceEpoch();
}

// The offset holds for the given moment, daylight saving included; two hours east of UTC gives
// 7200.
int32_t QtScheduler::LocalOffsetSeconds(int64_t unixMillis) {
    return QDateTime::fromMSecsSinceEpoch(unixMillis, Qt::LocalTime).offsetFromUtc();
}

double QtScheduler::MonotonicSeconds() {
    return static_cast<double>(monotonic_.nsecsElapsed()) / 1e9;
}

}  // namespace zr
