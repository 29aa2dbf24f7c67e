// Memory running out: the process caps its own address space, so that the
// formatter's output, or a pasted text, cannot be had. The user gets a clear
// message, the input stays as it was, and the next press or paste works again.
#include "ModalDialogs.h"
#include "WorkerControls.h"
#include "application/Application.h"

#include <QClipboard>
#include <QDir>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <memory>
#include <sys/resource.h>

namespace {

rlim_t addressSpaceInUse();

// Caps the process's address space to what is in use now and `room` bytes more,
// for as long as it lives.
class AddressSpaceCap {
public:
    explicit AddressSpaceCap(rlim_t room) {
        getrlimit(RLIMIT_AS, &before_);
        const rlimit cap{addressSpaceInUse() + room, before_.rlim_max};
        ok_ = setrlimit(RLIMIT_AS, &cap) == 0;
    }
    ~AddressSpaceCap() { setrlimit(RLIMIT_AS, &before_); }
    [[nodiscard]] bool ok() const { return ok_; }

private:
    rlimit before_{};
    bool ok_ = false;
};

rlim_t addressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// The threads still handing back the memory of copies.
int copyThreads() {
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        count += name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "hexloom-copy";
    }
    return count;
}

} // namespace

class tst_OutOfMemory : public QObject {
    Q_OBJECT

private slots:
    void reportsAndKeepsServing() {
        WorkerControls controls;
        auto *const input = controls.input;
        auto *const output = controls.output;
        auto *const button = controls.button;
        auto *const worker = controls.worker;

        QString dump;
        const QString line = QStringLiteral("00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF "
                                            "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF\n");
        for (int i = 0; i < 300'000; ++i)
            dump += line;
        input->setText(dump);

        // Room for the run, not for the output it would make.
        const AddressSpaceCap cap(100u << 20);
        QVERIFY(cap.ok());

        QString message;
        readNextErrorBox(message);
        QVERIFY(worker->resume());
        QTRY_VERIFY_WITH_TIMEOUT(!message.isEmpty(), 30000);
        QVERIFY2(message.contains(QStringLiteral("内存不足")), qPrintable(message));
        QTRY_VERIFY(worker->isSuspended());
        QTRY_COMPARE(button->caption(), QStringLiteral("格式化"));
        QCOMPARE(controls.bar->value(), 0);
        QVERIFY(output->isEmpty());
        QCOMPARE(input->text(), dump);

        input->setText(QStringLiteral("ab"));
        QVERIFY(worker->resume());
        QTRY_COMPARE(output->text(), QStringLiteral("const byte code[] = {\r\n\t0xAB\r\n};\r\n"));
        platform::SuspendableThread::stopAll();
    }

    void pasteThatCannotBeHeld() {
        WorkerControls controls;
        auto *const input = controls.input;
        input->setText(QStringLiteral("00 11"));
        input->setFocus();
        QGuiApplication::clipboard()->setText(QString(64 << 20, u'A'));

        QString message;
        readNextErrorBox(message);
        {
            const AddressSpaceCap cap(64u << 20);
            QVERIFY(cap.ok());
            QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
        }
        QVERIFY2(message.contains(QStringLiteral("内存不足")), qPrintable(message));
        QCOMPARE(input->text(), QStringLiteral("00 11"));

        QGuiApplication::clipboard()->setText(QStringLiteral(" 22"));
        QTest::keyClick(input, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(input->text(), QStringLiteral("00 11 22"));
        platform::SuspendableThread::stopAll();
    }

    // A copy shares the box's text, so that it needs no memory of its own, even of
    // a part of the output; a cut too large to hold says so and leaves the
    // clipboard and the text as they were.
    void copyAndCutUnderTightMemory_data() {
        QTest::addColumn<bool>("inInput");
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<bool>("held");
        QTest::newRow("cut in the input box") << true << (Qt::CTRL | Qt::Key_X) << false;
        // Last: where no box opens, the watch for one outlives the row.
        QTest::newRow("copy of a part in the output box")
            << false << (Qt::CTRL | Qt::Key_C) << true;
    }
    void copyAndCutUnderTightMemory() {
        QFETCH(bool, inInput);
        QFETCH(QKeyCombination, key);
        QFETCH(bool, held);
        WorkerControls controls;
        auto *const box = inInput ? controls.input : controls.output;
        const QString text(64 << 20, u'A');
        box->setText(text);
        box->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));

        const auto message = std::make_shared<QString>();
        whenModalOpens([message](QWidget *modal) {
            if (auto *errorBox = qobject_cast<QMessageBox *>(modal)) {
                *message = errorBox->text();
                errorBox->accept();
            }
        });
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        if (!inInput)
            QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
        // Memory that copies' threads are still handing back would otherwise count
        // against the cap, or make room under it later.
        QTRY_COMPARE_WITH_TIMEOUT(copyThreads(), 0, 30000);
        {
            const AddressSpaceCap cap(64u << 20);
            QVERIFY(cap.ok());
            QTest::keyClick(box, key.key(), key.keyboardModifiers());
        }
        QCOMPARE(box->text(), text);
        if (held) {
            QVERIFY2(message->isEmpty(), qPrintable(*message));
            QCOMPARE(QGuiApplication::clipboard()->text(), text.chopped(1));
        } else {
            QVERIFY2(message->contains(QStringLiteral("内存不足")), qPrintable(*message));
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        }
        platform::SuspendableThread::stopAll();
    }
};

int main(int argc, char **argv) {
    platform::Application application(argc, argv);
    tst_OutOfMemory test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_out_of_memory.moc"
