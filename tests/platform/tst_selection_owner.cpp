// Copies handed to other programs on X11, read with xclip as another program reads
// them, on an X server of the test's own: large ones from the owner's thread, small
// ones by Qt's clipboard, and a paste in this program of its own large copy.
#include "controls/text/SelectionOwner.h"
#include "controls/text/TextView.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QThread>

using platform::ClipboardText;
using platform::SelectionOwner;
using platform::TextView;

namespace {

QStringList selectionArguments(QClipboard::Mode mode) {
    return {"-selection", mode == QClipboard::Clipboard ? "clipboard" : "primary"};
}

// What another program gets from the selection.
QByteArray readByAnotherProgram(QClipboard::Mode mode, const QStringList &more = {}) {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), QStringList{"-o"} + selectionArguments(mode) + more);
    if (!xclip.waitForFinished(60000))
        return "(xclip did not end)";
    return xclip.readAllStandardOutput();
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

QByteArray asTheClipboardCarriesIt(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8();
}

std::shared_ptr<const ClipboardText> whole(const QString &text) {
    return std::make_shared<ClipboardText>(text, 0, text.size(), 1);
}

} // namespace

class tst_SelectionOwner : public QObject {
    Q_OBJECT

    SelectionOwner *owner = nullptr;

private slots:
    void initTestCase() {
        owner = SelectionOwner::instance();
        QVERIFY(owner);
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
        owner->offer(mode, whole(text));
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
        owner->offer(QClipboard::Clipboard, whole(text));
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

    // Another program's copy takes the clipboard from the owner, which then offers
    // nothing, until the next copy takes it back.
    void anotherProgramsCopyTakesTheClipboard() {
        owner->offer(QClipboard::Clipboard, whole(QStringLiteral("ours")));
        QTRY_COMPARE_WITH_TIMEOUT(readByAnotherProgram(QClipboard::Clipboard), "ours", 10000);
        QProcess theirs;
        theirs.start(QStringLiteral("xclip"), QStringList{"-i", "-quiet", "-loops", "1"} +
                                                  selectionArguments(QClipboard::Clipboard));
        theirs.write("theirs");
        theirs.closeWriteChannel();
        QTRY_VERIFY_WITH_TIMEOUT(!owner->offered(QClipboard::Clipboard), 10000);
        QCOMPARE(readByAnotherProgram(QClipboard::Clipboard), "theirs");
        QVERIFY(theirs.waitForFinished());
        owner->offer(QClipboard::Clipboard, whole(QStringLiteral("ours again")));
        QTRY_COMPARE_WITH_TIMEOUT(readByAnotherProgram(QClipboard::Clipboard), "ours again", 10000);
    }

    // The text box: a large copy goes to the owner and is pasted in this program as
    // it is; a small copy after it replaces it.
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
        target.setFocus();
        QTest::keyClick(&target, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(target.text(),
                 QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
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
