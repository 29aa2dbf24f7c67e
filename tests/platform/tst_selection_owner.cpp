// Copies handed to other programs on X11, read with xclip and xsel as other programs
// read them, on an X server of the test's own: large ones from the owner's thread,
// small ones by Qt's clipboard, and a paste in this program of its own large copy.
#include "controls/text/SelectionOwner.h"
#include "controls/text/TextView.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <optional>

#include <unistd.h>

using platform::ClipboardText;
using platform::SelectionOwner;
using platform::TextView;

namespace {

QStringList selectionArguments(QClipboard::Mode mode) {
    return {"-selection", mode == QClipboard::Clipboard ? "clipboard" : "primary"};
}

// The command line on which `reader`, xclip or xsel, prints the selection.
QStringList readingArguments(const QString &reader, QClipboard::Mode mode) {
    if (reader == QLatin1String("xsel"))
        return {"-o", mode == QClipboard::Clipboard ? "--clipboard" : "--primary"};
    return QStringList{"-o"} + selectionArguments(mode);
}

// What another program gets from the selection.
QByteArray readByAnotherProgram(QClipboard::Mode mode, const QStringList &more = {},
                                const QString &reader = QStringLiteral("xclip")) {
    QProcess process;
    process.start(reader, readingArguments(reader, mode) + more);
    if (!process.waitForFinished(60000))
        return "(" + reader.toUtf8() + " did not end)";
    return process.readAllStandardOutput();
}

// The memory a process has touched: a reader holds what it has taken of a copy.
qint64 residentBytes(qint64 pid) {
    QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return pages.size() > 1 ? pages[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// Lines of an array, with a character beyond ASCII in each, to `units` or more.
QString arrayLines(qsizetype units) {
    const QString line = QStringLiteral("\t0x41, 0x42, 0xE4, /* \u00E4\u20AC */\r\n");
    QString text;
    text.reserve(units + line.size());
    while (text.size() < units)
        text += line;
    return text;
}

// Split and joined: QString::replace() takes seconds over the largest copies here.
QByteArray asTheClipboardCarriesIt(const QString &text) {
    return text.split(QStringLiteral("\r\n")).join(u'\n').toUtf8();
}

std::shared_ptr<const ClipboardText> whole(const QString &text) {
    return std::make_shared<ClipboardText>(platform::CompactText(text), 0, text.size(), 1);
}

} // namespace

class tst_SelectionOwner : public QObject {
    Q_OBJECT

    SelectionOwner *owner = nullptr;
    // Copies of many pieces, made once, and what other programs get of them.
    struct LargeCopy {
        std::shared_ptr<const ClipboardText> text;
        QByteArray bytes;
    };
    LargeCopy large;
    LargeCopy largeInLowerCase;

private slots:
    void initTestCase() {
        owner = SelectionOwner::instance();
        QVERIFY(owner);
        const QString text = arrayLines(32 << 20);
        large = {whole(text), asTheClipboardCarriesIt(text)};
        const QString lower = text.toLower();
        largeInLowerCase = {whole(lower), asTheClipboardCarriesIt(lower)};
    }

    // In one piece and in many, to either selection, to every reader that asks.
    void anotherProgramGetsTheWholeCopy_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QClipboard::Mode>("mode");
        const QString few = QStringLiteral("\u00E4\u20AC 0x41,\r\n\t0x42\r");
        QTest::newRow("one piece, clipboard") << few << QClipboard::Clipboard;
        QTest::newRow("one piece, primary") << few << QClipboard::Selection;
        QTest::newRow("pieces, clipboard") << arrayLines(5 << 20) << QClipboard::Clipboard;
        QTest::newRow("pieces, primary") << arrayLines(5 << 20) << QClipboard::Selection;
    }
    void anotherProgramGetsTheWholeCopy() {
        QFETCH(QString, text);
        QFETCH(QClipboard::Mode, mode);
        owner->offer(mode, whole(text), nullptr, {});
        const QByteArray expected = asTheClipboardCarriesIt(text);
        QTRY_COMPARE_WITH_TIMEOUT(readByAnotherProgram(mode), expected, 10000);
        QCOMPARE(readByAnotherProgram(mode), expected);
        const QList<QByteArray> targets =
            readByAnotherProgram(mode, {"-t", "TARGETS"}).trimmed().split('\n');
        for (const char *type : {"UTF8_STRING", "text/plain;charset=utf-8", "STRING"})
            QVERIFY2(targets.contains(type), type);
        QCOMPARE(readByAnotherProgram(mode, {"-t", "STRING"}), expected);
    }

    // A reader that stops taking pieces, and is ended, keeps no other one waiting.
    void aReaderThatGoesAwayHoldsUpNoOther() {
        const QString text = arrayLines(8 << 20);
        owner->offer(QClipboard::Clipboard, whole(text), nullptr, {});
        const QByteArray expected = asTheClipboardCarriesIt(text);
        QTRY_COMPARE_WITH_TIMEOUT(readByAnotherProgram(QClipboard::Clipboard), expected, 10000);
        QProcess stalled;
        stalled.start(QStringLiteral("xclip"),
                      QStringList{"-o"} + selectionArguments(QClipboard::Clipboard));
        QVERIFY(stalled.waitForStarted());
        // No event loop runs here, so its output is not read and it soon waits.
        QThread::msleep(300);
        stalled.kill();
        QVERIFY(stalled.waitForFinished());
        QCOMPARE(readByAnotherProgram(QClipboard::Clipboard), expected);
    }

    // A reader killed at any point of a large copy leaves nothing behind: the next
    // readers, which the X server may give the killed one's window and which ask for
    // the same property, get the whole copy, and a copy made meanwhile is theirs.
    void aKilledReaderLeavesNothingBehind_data() {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QClipboard::Mode>("mode");
        QTest::addColumn<int>("killAfterMs");
        // What the reader's memory has grown to, with what it has taken of the copy.
        QTest::addColumn<qint64>("killHolding");
        QTest::addColumn<bool>("copyMeanwhile");
        for (const char *reader : {"xclip", "xsel"}) {
            for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
                const QByteArray row =
                    reader +
                    QByteArray(mode == QClipboard::Clipboard ? ", clipboard" : ", primary");
                QTest::newRow(row + ", at 0.05 s") << reader << mode << 50 << qint64(0) << false;
                QTest::newRow(row + ", at 0.15 s") << reader << mode << 150 << qint64(0) << false;
                QTest::newRow(row + ", mid-transfer")
                    << reader << mode << 0 << qint64(16 << 20) << false;
            }
        }
        QTest::newRow("xclip, clipboard, mid-transfer, then a new copy")
            << "xclip" << QClipboard::Clipboard << 0 << qint64(16 << 20) << true;
        QTest::newRow("xsel, primary, mid-transfer, then a new copy")
            << "xsel" << QClipboard::Selection << 0 << qint64(16 << 20) << true;
    }
    void aKilledReaderLeavesNothingBehind() {
        QFETCH(QString, reader);
        QFETCH(QClipboard::Mode, mode);
        QFETCH(int, killAfterMs);
        QFETCH(qint64, killHolding);
        QFETCH(bool, copyMeanwhile);
        owner->offer(mode, large.text, nullptr, {});
        QTRY_COMPARE_WITH_TIMEOUT(readByAnotherProgram(mode, {}, reader), large.bytes, 10000);

        QProcess killed;
        killed.start(reader, readingArguments(reader, mode));
        QVERIFY(killed.waitForStarted());
        QTest::qWait(killAfterMs);
        QVERIFY(QTest::qWaitFor([&] { return residentBytes(killed.processId()) >= killHolding; },
                                60000));
        killed.kill();
        QVERIFY(killed.waitForFinished());

        QByteArray expected = large.bytes;
        if (copyMeanwhile) {
            owner->offer(mode, largeInLowerCase.text, nullptr, {});
            expected = largeInLowerCase.bytes;
            // The owner takes the new copy a moment later: until then, the old one
            // is read, whole.
            QByteArray read;
            QTRY_VERIFY_WITH_TIMEOUT((read = readByAnotherProgram(mode, {}, reader)) != large.bytes,
                                     10000);
            QCOMPARE(read, expected);
        }
        for (const char *again : {"xclip", "xsel", "xclip", "xsel"})
            QCOMPARE(readByAnotherProgram(mode, {}, again), expected);
    }

    // Another program's copy takes the clipboard from the owner, which then offers
    // nothing, until the next copy takes it back.
    void anotherProgramsCopyTakesTheClipboard() {
        owner->offer(QClipboard::Clipboard, whole(QStringLiteral("ours")), nullptr, {});
        QTRY_COMPARE_WITH_TIMEOUT(readByAnotherProgram(QClipboard::Clipboard), "ours", 10000);
        QProcess theirs;
        theirs.start(QStringLiteral("xclip"), QStringList{"-i", "-quiet", "-loops", "1"} +
                                                  selectionArguments(QClipboard::Clipboard));
        theirs.write("theirs");
        theirs.closeWriteChannel();
        QTRY_VERIFY_WITH_TIMEOUT(!owner->offered(QClipboard::Clipboard), 10000);
        QCOMPARE(readByAnotherProgram(QClipboard::Clipboard), "theirs");
        QVERIFY(theirs.waitForFinished());
        owner->offer(QClipboard::Clipboard, whole(QStringLiteral("ours again")), nullptr, {});
        QTRY_COMPARE_WITH_TIMEOUT(readByAnotherProgram(QClipboard::Clipboard), "ours again", 10000);
    }

    // Another program's text, pasted: read on a thread of its own, as that program
    // gives it, whole however large, in UTF-8 or, where that is all it has, Latin-1.
    void anotherProgramsTextIsPasted_data() {
        QTest::addColumn<QByteArray>("given");
        QTest::addColumn<QStringList>("how");
        QTest::addColumn<QClipboard::Mode>("mode");
        QTest::addColumn<QString>("pasted");
        const QString lines = arrayLines(24 << 20);
        QTest::newRow("UTF-8, clipboard")
            << QByteArray("0x41, \xC3\xA4\r\n") << QStringList{} << QClipboard::Clipboard
            << QStringLiteral("0x41, \u00E4\r\n");
        QTest::newRow("UTF-8, primary") << QByteArray("ab\xE2\x82\xAC") << QStringList{}
                                        << QClipboard::Selection << QStringLiteral("ab\u20AC");
        QTest::newRow("Latin-1 only") << QByteArray("0x\xE4") << QStringList{"-t", "STRING"}
                                      << QClipboard::Clipboard << QStringLiteral("0x\u00E4");
        QTest::newRow("in pieces, CR LF kept")
            << lines.toUtf8() << QStringList{} << QClipboard::Clipboard << lines;
    }
    void anotherProgramsTextIsPasted() {
        QFETCH(QByteArray, given);
        QFETCH(QStringList, how);
        QFETCH(QClipboard::Mode, mode);
        QFETCH(QString, pasted);
        QProcess theirs;
        theirs.start(QStringLiteral("xclip"),
                     QStringList{"-i", "-quiet"} + how + selectionArguments(mode));
        theirs.write(given);
        theirs.closeWriteChannel();
        QTRY_VERIFY_WITH_TIMEOUT(!owner->offered(mode) && readByAnotherProgram(mode) == given,
                                 10000);

        TextView target;
        target.show();
        QVERIFY(QTest::qWaitForWindowExposed(&target));
        if (mode == QClipboard::Clipboard)
            QTest::keyClick(&target, Qt::Key_V, Qt::ControlModifier);
        else
            QTest::mouseClick(target.viewport(), Qt::MiddleButton, {}, QPoint(5, 5));
        QTRY_COMPARE_WITH_TIMEOUT(target.text().toString().size(), pasted.size(), 20000);
        QVERIFY(target.text().toString() == pasted);
        theirs.kill();
        theirs.waitForFinished();
    }

    // An owner that has stopped answering keeps the paste waiting, not the window,
    // and the paste then says that it could not read the clipboard.
    void aStoppedOwnerHoldsOnlyThePaste() {
        QProcess theirs;
        theirs.start(QStringLiteral("xclip"),
                     QStringList{"-i", "-quiet"} + selectionArguments(QClipboard::Clipboard));
        theirs.write("stopped");
        theirs.closeWriteChannel();
        QTRY_COMPARE_WITH_TIMEOUT(readByAnotherProgram(QClipboard::Clipboard), "stopped", 10000);
        kill(pid_t(theirs.processId()), SIGSTOP);

        QObject viewer;
        std::optional<std::optional<platform::CompactText>> got;
        QVERIFY(owner->fetch(
            QClipboard::Clipboard, &viewer,
            [&](std::optional<platform::CompactText> text) { got = std::move(text); }));
        int ticks = 0;
        QTimer ticking;
        connect(&ticking, &QTimer::timeout, [&] { ++ticks; });
        ticking.start(100);
        QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 20000);
        QVERIFY(!got->has_value());
        QVERIFY2(ticks >= 30, qPrintable(QString::number(ticks)));
        kill(pid_t(theirs.processId()), SIGCONT);
        theirs.kill();
        theirs.waitForFinished();
    }

    // The text box: a large copy goes to the owner and is pasted in this program as
    // it is, once threads of their own have made the text; a small copy after it
    // replaces it.
    void theBoxesCopyLargeAndSmall() {
        TextView source;
        TextView target;
        const QString text = arrayLines(SelectionOwner::kLargeCopy);
        source.setText(text);
        source.show();
        target.show();
        QVERIFY(QTest::qWaitForWindowExposed(&target));
        source.setFocus();
        QTest::keyClick(&source, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&source, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(owner->offered(QClipboard::Clipboard));
        QVERIFY(owner->offered(QClipboard::Selection));
        // The paste replaces the selection it was asked over, though a click moves
        // the caret before the text arrives.
        target.setText(QStringLiteral("old text"));
        target.setFocus();
        QTest::keyClick(&target, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&target, Qt::Key_V, Qt::ControlModifier);
        QTest::mouseClick(target.viewport(), Qt::LeftButton, {}, QPoint(20, 5));
        QTRY_COMPARE_WITH_TIMEOUT(
            target.text().toString(),
            QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(readByAnotherProgram(QClipboard::Clipboard),
                                  asTheClipboardCarriesIt(text), 10000);

        source.setFocus();
        QTest::keyClick(&source, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(&source, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(&source, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(&source, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(&source, Qt::Key_C, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(readByAnotherProgram(QClipboard::Clipboard), "*/\n", 10000);
    }
};

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    tst_SelectionOwner test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_selection_owner.moc"
