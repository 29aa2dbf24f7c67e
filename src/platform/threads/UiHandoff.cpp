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

Courier &courier() {
    // Made by whichever thread queues first, and handed to the UI thread.
    static Courier *const courier = [] {
        auto *made = new Courier;
        made->moveToThread(QCoreApplication::instance()->thread());
        return made;
    }();
    return *courier;
}

} // namespace

void UiHandoff::queue(QPointer<QObject> control, std::function<void()> call) {
    courier().queue(std::move(control), std::move(call));
}

} // namespace platform

#include "UiHandoff.moc"
