// Proof that the ThreadSanitizer run can fail: one of our threads writes a plain
// value that the UI thread reads, with nothing to order them. Built only with
// ThreadSanitizer; it passes when ThreadSanitizer reports the race under the
// project's own suppressions, so that they can never hide our races.
#include "threads/SuspendableThread.h"

#include <QTest>

namespace {

int unguarded = 0;

class Writer : public platform::SuspendableThread {
public:
    Writer()
        : SuspendableThread(false) {}

protected:
    void execute() override { unguarded = 42; }
};

} // namespace

class tst_TsanCanary : public QObject {
    Q_OBJECT

private slots:
    void ourRaceIsReported() {
        (new Writer)->launch();
        QTest::qWait(100);
        QVERIFY(unguarded == 0 || unguarded == 42);
        platform::SuspendableThread::stopAll();
    }
};

QTEST_GUILESS_MAIN(tst_TsanCanary)
#include "tst_tsan_canary.moc"
