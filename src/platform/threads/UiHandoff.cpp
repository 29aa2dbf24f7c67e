#include "threads/UiHandoff.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <deque>
#include <mutex>

namespace platform {

namespace {

// Runs on the UI thread the calls that other threads queue, one per word from Qt's
// queue, in the order they were queued.
class Courier : public QObject {
    Q_OBJECT
public:
    void queue(QPointer<QObject> control, std::function<void()> call) {
        {
            const std::lock_guard lock(mutex_);
            calls_.push_back({std::move(control), std::move(call)});
        }
        QMetaObject::invokeMethod(this, "runNext", Qt::QueuedConnection);
    }

private Q_SLOTS:
    void runNext() {
        Call next;
        {
            const std::lock_guard lock(mutex_);
            next = std::move(calls_.front());
            calls_.pop_front();
        }
        if (next.control)
            next.call();
    }

private:
    struct Call {
        QPointer<QObject> control;
        std::function<void()> call;
    };
    std::mutex mutex_;
    std::deque<Call> calls_;
};

// Made on the UI thread as the application starts, before any thread can queue:
// made by a queuing thread instead, it would reach the UI thread only through Qt's
// queue, whose lock ThreadSanitizer cannot see.
Courier *uiCourier = nullptr;

void makeCourier() {
    uiCourier = new Courier;
}
Q_COREAPP_STARTUP_FUNCTION(makeCourier)

} // namespace

void UiHandoff::queue(QPointer<QObject> control, std::function<void()> call) {
    Q_ASSERT(uiCourier);
    uiCourier->queue(std::move(control), std::move(call));
}

} // namespace platform

#include "UiHandoff.moc"
