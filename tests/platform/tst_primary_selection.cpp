// What the text boxes make X11's primary selection, as another program reads it on
// an X server of the test's own: a selection made with keys, as one made with the
// mouse, and a triple click's line; and a middle click that pastes it.
#include "controls/text/TextView.h"

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QTest>

using platform::TextView;

namespace {

const QString kText = QStringLiteral("alpha beta\r\ngamma delta");

// What xclip gets; the event loop runs meanwhile, so that this program can answer.
QString primaryAsAnotherProgramReadsIt() {
    // qWaitFor keeps this program's event loop running while it polls, so the box's owner can
    // answer xclip's request; a blocking wait would stall both sides until the 10 s limit.
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-o", "-selection", "primary"});
    if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000))
        return QStringLiteral("(xclip did not end)");
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

// A hand-built event can carry the auto-repeat flag, which QTest::keyClick cannot set. Shift is
// always held, so each Right press extends the selection.
void sendKey(QWidget *to, QEvent::Type type, Qt::Key key, bool autoRepeat) {
    QKeyEvent event(type, key, Qt::ShiftModifier, QString(), autoRepeat);
    // sendEvent delivers the event at once, so the clipboard can be checked right after each call.
    QApplication::sendEvent(to, &event);
}

} // namespace

class tst_PrimarySelection : public QObject {
    Q_OBJECT

    TextView *box = nullptr;

private slots:
    void init() {
        QVERIFY(QGuiApplication::clipboard()->supportsSelection());
        // Seeding the selection with other text means an empty or unchanged result cannot pass by
        // chance.
        QGuiApplication::clipboard()->setText(QStringLiteral("older"), QClipboard::Selection);
        box = new TextView;
        box->resize(465, 155);
        box->setText(kText);
        box->show();
        // Focus is given only once the window is exposed, so the key clicks reach a shown box.
        QVERIFY(QTest::qWaitForWindowExposed(box));
        box->setFocus();
    }
    void cleanup() { delete box; }

    // Each row gives the read-only flag, the keys clicked in order, and what xclip should print.
    // The CR LF in kText must arrive as a single LF.
    void keyboardSelectionsBecomeIt_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QList<QKeyCombination>>("keys");
        QTest::addColumn<QString>("primary");
        QTest::newRow("Shift+Right") << false << QList{Qt::SHIFT | Qt::Key_Right} << "a";
        QTest::newRow("Shift+Ctrl+Right")
            << false << QList{Qt::SHIFT | Qt::CTRL | Qt::Key_Right} << "alpha ";
        QTest::newRow("Shift+End") << false << QList{Qt::SHIFT | Qt::Key_End} << "alpha beta";
        QTest::newRow("Shift+Down, with the line break as LF")
            << false << QList{Qt::SHIFT | Qt::Key_Down} << "alpha beta\n";
        // The plain Down moves the caret to the second line without selecting. Shift+Down there
        // has no line below, so it selects to the line's end.
        QTest::newRow("Shift+Down on the last line, to its end")
            << false << QList<QKeyCombination>{Qt::Key_Down, Qt::SHIFT | Qt::Key_Down}
            << "gamma delta";
        QTest::newRow("Shift+Ctrl+End")
            << false << QList{Qt::SHIFT | Qt::CTRL | Qt::Key_End} << "alpha beta\ngamma delta";
        // Home without Shift collapses the selection, but the primary selection keeps the last one
        // offered.
        QTest::newRow("a move without Shift leaves it")
            << false << QList<QKeyCombination>{Qt::SHIFT | Qt::Key_End, Qt::Key_Home}
            << "alpha beta";
        // Shift+Left returns the caret to the anchor, leaving an empty selection. The empty
        // selection replaces nothing, so "a" stays.
        QTest::newRow("back to the anchor leaves the one before")
            << false << QList<QKeyCombination>{Qt::SHIFT | Qt::Key_Right, Qt::SHIFT | Qt::Key_Left}
            << "a";
        QTest::newRow("in the read-only box")
            << true << QList{Qt::SHIFT | Qt::Key_End} << "alpha beta";
    }
    void keyboardSelectionsBecomeIt() {
        QFETCH(bool, readOnly);
        QFETCH(QList<QKeyCombination>, keys);
        box->setReadOnly(readOnly);
        // keyClick takes the key and its modifiers apart, so each combination is split.
        for (const QKeyCombination key : keys)
            QTest::keyClick(box, key.key(), key.keyboardModifiers());
        QTEST(primaryAsAnotherProgramReadsIt(), "primary");
    }

    // While a key repeats, the selection is offered once, when it is let go.
    void aHeldKeyOffersTheSelectionWhenLetGo() {
        // The first, non-repeating press selects "a" and offers it at once.
        sendKey(box, QEvent::KeyPress, Qt::Key_Right, false);
        QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("a"));
        // Three release-and-press pairs flagged as repeats, as auto-repeat sends them, extend the
        // selection by three to "alph". The offered text stays "a".
        for (int repeat = 0; repeat < 3; ++repeat) {
            sendKey(box, QEvent::KeyRelease, Qt::Key_Right, true);
            sendKey(box, QEvent::KeyPress, Qt::Key_Right, true);
        }
        QCOMPARE(box->selectedText(), QStringLiteral("alph"));
        QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("a"));
        // Only this unflagged release offers the grown selection.
        sendKey(box, QEvent::KeyRelease, Qt::Key_Right, false);
        QCOMPARE(primaryAsAnotherProgramReadsIt(), QStringLiteral("alph"));
    }

    void aTripleClickOffersTheLine() {
        const QPoint at(20, 4 + box->fontMetrics().height() / 2);
        // A double click and then a single click at the same point count as a triple click, which
        // takes the whole first line with its break.
        QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(primaryAsAnotherProgramReadsIt(), QStringLiteral("alpha beta\n"));
    }

    // The user's road: select with keys in one box, middle-click in the other.
    void aMiddleClickPastesAKeyboardSelection() {
        TextView target;
        target.show();
        QVERIFY(QTest::qWaitForWindowExposed(&target));
        // Shift+Ctrl+End selects from the caret at the start to the end. Shift+Ctrl+Left then
        // takes back the last word, leaving "alpha beta\ngamma ".
        QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
        // The middle click pastes the primary selection into the empty target.
        QTest::mouseClick(target.viewport(), Qt::MiddleButton, {}, QPoint(10, 10));
        QCOMPARE(target.text(), QStringLiteral("alpha beta\ngamma "));
    }
};

QTEST_MAIN(tst_PrimarySelection)
#include "tst_primary_selection.moc"
