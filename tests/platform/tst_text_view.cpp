// The text view as the user meets it in both boxes: reading, selecting and copying
// a large read-only text; editing the input; keys in an empty box; scrolling
// through every row of one very long line; input methods.
#include "controls/text/TextView.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

using platform::TextView;

// Each test slot, and each data row, runs on a new TextView made in init and deleted in cleanup,
// so read-only mode, text, font and size never carry over from one test to the next.
class tst_TextView : public QObject {
    Q_OBJECT

    TextView *box = nullptr;

    static QString numberedLines(int count) {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QStringLiteral("line %1\r\n").arg(i);
        text.chop(2);
        return text;
    }
    // Maps a column and row to a viewport point: 4 pixels in from the top-left, then the width of
    // column zeros to the right and row line spacings down, plus half a line height to land
    // mid-row. It matches the text only with a monospaced font like the one init sets, so
    // pointOf(0, 0) is (4, 4 + height / 2).
    QPoint pointOf(int column, int row) const {
        return {4 + box->fontMetrics().horizontalAdvance(QString(column, u'0')),
                4 + box->fontMetrics().lineSpacing() * row + box->fontMetrics().height() / 2};
    }

private slots:
    // A fixed size and a monospaced font keep the number of wrapped rows and the points from
    // pointOf the same from run to run; waiting for exposure lets the mouse and key events below
    // reach a shown widget.
    void init() {
        box = new TextView;
        box->resize(465, 155);
        box->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 9));
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        box->setFocus();
    }
    void cleanup() { delete box; }

    // Reading

    void keepsTheTextExactly() {
        // Non-breaking space, line and paragraph separators, two noncharacters, a CR LF, a lone CR
        // and a surrogate pair: text() must give back every unit unchanged.
        const QString text = QStringLiteral("A\u00A0B\u2028C\u2029D\uFDD0\uFDD1\r\nE\rF😀");
        box->setText(text);
        QCOMPARE(box->text().toString(), text);
        box->selectAll();
        // Selected text folds only CR LF pairs to LF; the lone CR between E and F stays, which is
        // why the expectation replaces just "\r\n".
        QCOMPARE(box->selectedText(), QString(text).replace(QStringLiteral("\r\n"), "\n"));
        box->clear();
        QVERIFY(box->isEmpty());
    }

    void selectAllAndCopy() {
        box->setReadOnly(true);
        box->setText(numberedLines(3));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("line 0\nline 1\nline 2"));
        // Right drops the selection with the cursor at its end, the end of the text, so Shift+Home
        // selects back to the start of the last line and Ctrl+Insert copies just that line.
        QTest::keyClick(box, Qt::Key_Right);
        QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClick(box, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("line 2"));
    }

    // A copy of hundreds of thousands of lines, as after a conversion at one byte a
    // line: the clipboard holds the text with LF line ends, exactly, and a copy
    // after an edit holds the edited text. Nine units a line, so that the pieces
    // the copy is made in end between a CR and its LF too.
    void copiesALargeSelectionExactly() {
        // Each line is tab, 0, x, two hex digits, comma, blank, CR, LF. With pieces of 1 << 16
        // units as below, 65,536 leaves 7 over a multiple of 9, so piece ends step through every
        // offset in a line: the fifth, at unit 327,680 = 9 · 36,408 + 8, falls on an LF whose CR
        // is the last unit of the piece before.
        QString lines;
        for (int i = 0; i < 300'000; ++i)
            lines += QStringLiteral("\t0x%1, \r\n").arg(i % 256, 2, 16, QLatin1Char('0'));
        box->setText(lines);
        // Builds the expected copy by dropping each CR directly followed by an LF; the i + 1 bound
        // keeps a CR at the very end from reading past the string, and a lone CR would be kept.
        QString expected;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (!(lines[i] == u'\r' && i + 1 < lines.size() && lines[i + 1] == u'\n'))
                expected += lines[i];
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), expected);
        // The raw text/plain bytes are checked as well as text(), so the clipboard must hold
        // exactly the UTF-8 of the folded text.
        QCOMPARE(QApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")),
                 expected.toUtf8());

        // Ctrl+Home puts the cursor at offset 0 and x is typed there, as this box is editable; the
        // next copy must hold the edited text, not the text as last set or copied.
        QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("x"));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("x") + expected);

        // The copy is made a piece at a time: a character beyond ASCII cut by a
        // piece's end, and one inside a piece, come out as the whole text's UTF-8.
        const qsizetype piece = 1 << 16;
        // The emoji's two UTF-16 units sit at 65,535 and 65,536, either side of the first piece
        // end; the CR LF at 131,073 and é at 131,075 lie inside the third piece, which starts at
        // 131,072.
        const QString wider = QString(piece - 1, u'a') + QStringLiteral("😀") +
                              QString(piece, u'b') + QStringLiteral("\r\né") +
                              QString(piece, u'c') + QStringLiteral("\r\n");
        box->setText(wider);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        // A plain replace suffices here because this text has no lone CR.
        QString folded = wider;
        folded.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(QApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")),
                 folded.toUtf8());
    }

    void keyboardSelection() {
        box->setReadOnly(true);
        box->setText(numberedLines(3));
        // The cursor starts at offset 0. Shift+Right takes the first l and Shift+Down keeps column
        // 1 on the next line, so the CR LF between them shows as one LF in the selected text.
        QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(box, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(box->selectedText(), QStringLiteral("line 0\nl"));
        QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(box->selectedText(), QStringLiteral("line 0\nline 1"));
        // Right ends the selection at its end, the next one moves on.
        QTest::keyClick(box, Qt::Key_Right);
        QVERIFY(box->selectedText().isEmpty());
        QTest::keyClick(box, Qt::Key_Right);
        QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(box->selectedText(), QStringLiteral("line "));
        QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(box->selectedText(), QStringLiteral("line 2"));
    }

    void mouseSelection() {
        box->setText(numberedLines(3));
        QWidget *view = box->viewport();
        QTest::mousePress(view, Qt::LeftButton, {}, pointOf(0, 0));
        // The move is built by hand so that it carries the left button as held, as a real drag
        // does.
        QMouseEvent drag(QEvent::MouseMove, pointOf(30, 1), view->mapToGlobal(pointOf(30, 1)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(view, &drag);
        QTest::mouseRelease(view, Qt::LeftButton, {}, pointOf(30, 1));
        QCOMPARE(box->selectedText(), QStringLiteral("line 0\nline 1"));
        QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, pointOf(4, 2));
        QCOMPARE(box->selectedText(), QStringLiteral("line 0\nline 1\nline"));
    }

    void doubleClickSelectsAWord() {
        box->setText(QStringLiteral("\t0x4D, 0x5A"));
        // The x coordinate lies past the tab and "0x4D, 0", within the second literal; the word
        // taken is that literal alone, without the comma or blank before it.
        QTest::mouseDClick(
            box->viewport(), Qt::LeftButton, {},
            QPoint(4 + 48 + box->fontMetrics().horizontalAdvance("0x4D, 0"), pointOf(0, 0).y()));
        QCOMPARE(box->selectedText(), QStringLiteral("0x5A"));
    }

    // A triple click selects the line under it, wrapped or not, with its line break,
    // as QPlainTextEdit does; in the read-only box too.
    void tripleClickSelectsALine_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // Rows: "first line", "", two or more rows of the long line (as many as the
        // font makes), "last", named -1.
        QTest::newRow("a line and its CR LF") << false << 0 << 0 << 12;
        QTest::newRow("an empty line") << false << 1 << 12 << 14;
        QTest::newRow("the first row of a wrapped line") << false << 2 << 14 << 196;
        QTest::newRow("a later row of a wrapped line") << false << 3 << 14 << 196;
        QTest::newRow("the last line, which has no line break") << false << -1 << 196 << 200;
        QTest::newRow("in the read-only box") << true << 3 << 14 << 196;
    }
    void tripleClickSelectsALine() {
        QFETCH(bool, readOnly);
        QFETCH(int, row);
        box->setReadOnly(readOnly);
        box->setText(QStringLiteral("first line\r\n\r\n") + QStringLiteral("0x41, ").repeated(30) +
                     QStringLiteral("\r\nlast"));
        // At least five rows are needed so that rows 2 and 3 both fall in the long line; row -1
        // becomes rows - 1, the row of "last".
        const int rows = int(box->rows().count());
        QVERIFY(rows >= 5);
        const QPoint at = pointOf(3, row < 0 ? rows - 1 : row);
        // A double click and one more click at the same point make the triple click; the anchor
        // then sits at the line's start and the cursor after its break, or at the text's end for
        // the last line.
        QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, at);
        QTEST(int(box->anchorPosition()), "from");
        QTEST(int(box->cursorPosition()), "to");
        // A fourth click is a plain click again.
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(box->selectedText().isEmpty());
    }

    // Dragging on from a triple click selects whole lines, down or up.
    void dragAfterATripleClickGrowsByLines() {
        box->setText(numberedLines(6));
        QWidget *view = box->viewport();
        // A double click and a further press at the same point make the third click, and the
        // hand-built move with the left button held drags from there to toRow before release.
        const auto tripleClickAndDrag = [&](int fromRow, int toRow) {
            QTest::mouseDClick(view, Qt::LeftButton, {}, pointOf(2, fromRow));
            QTest::mousePress(view, Qt::LeftButton, {}, pointOf(2, fromRow));
            QMouseEvent drag(QEvent::MouseMove, pointOf(3, toRow),
                             view->mapToGlobal(pointOf(3, toRow)), Qt::NoButton, Qt::LeftButton,
                             {});
            QApplication::sendEvent(view, &drag);
            QTest::mouseRelease(view, Qt::LeftButton, {}, pointOf(3, toRow));
        };
        tripleClickAndDrag(1, 3);
        QCOMPARE(box->selectedText(), QStringLiteral("line 1\nline 2\nline 3\n"));
        tripleClickAndDrag(4, 2);
        QCOMPARE(box->selectedText(), QStringLiteral("line 2\nline 3\nline 4\n"));
        QCOMPARE(box->cursorPosition(), box->text().toString().indexOf(QStringLiteral("line 2")));
        // With no move off the row, just that line and its break stay selected.
        tripleClickAndDrag(2, 2);
        QCOMPARE(box->selectedText(), QStringLiteral("line 2\n"));
    }

    // Erasing by keys, and what each undo takes back: a run of Backspace or Delete
    // is one step, each word that Ctrl+Backspace or Ctrl+Delete takes one of its own.
    void erasingAndUndo_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QList<QKeyCombination>>("keys");
        QTest::addColumn<QStringList>("undone");
        // array is 18 units: "0x41, 0x42," at 0 to 10, CR LF at 11 and 12, tab at 13, "0x43" at 14
        // to 17. Each undone list starts with the text after all keys, then the text after each
        // undo, ending at the original.
        const QString array = QStringLiteral("0x41, 0x42,\r\n\t0x43");
        const QKeyCombination backspace = Qt::Key_Backspace;
        const QKeyCombination del = Qt::Key_Delete;
        const QKeyCombination wordBack = Qt::CTRL | Qt::Key_Backspace;
        const QKeyCombination wordForward = Qt::CTRL | Qt::Key_Delete;
        // From the end, the four word erasures take "0x43", the tab, the CR LF and the final
        // comma, and undo puts them back one at a time in reverse.
        QTest::newRow("Ctrl+Backspace stops at the comma and at the line break")
            << array << 18 << QList{wordBack, wordBack, wordBack, wordBack}
            << QStringList{"0x41, 0x42", "0x41, 0x42,", "0x41, 0x42,\r\n", "0x41, 0x42,\r\n\t",
                           array};
        // From offset 0 they take "0x41", ", ", "0x42" and the comma, leaving the line break in
        // place.
        QTest::newRow("Ctrl+Delete stops at the comma and at the line break")
            << array << 0 << QList{wordForward, wordForward, wordForward, wordForward}
            << QStringList{"\r\n\t0x43", ",\r\n\t0x43", "0x42,\r\n\t0x43", ", 0x42,\r\n\t0x43",
                           array};
        // At offset 3 Backspace takes the 4, Shift+Backspace the x, and two Deletes the 1 and the
        // comma, all at one place, so a single undo restores them.
        QTest::newRow("Backspace, Shift+Backspace and Delete at one place")
            << array << 3 << QList{backspace, Qt::SHIFT | Qt::Key_Backspace, del, del}
            << QStringList{"0 0x42,\r\n\t0x43", array};
        // From offset 14 the Backspaces take the tab, the CR LF as one, the comma and the 2; the
        // break splits them into three undo steps: the comma and 2, the CR LF, then the tab.
        QTest::newRow("a line break is a step of its own")
            << array << 14 << QList{backspace, backspace, backspace, backspace}
            << QStringList{"0x41, 0x40x43", "0x41, 0x42,0x43", "0x41, 0x42,\r\n0x43", array};
    }
    void erasingAndUndo() {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QList<QKeyCombination>, keys);
        box->setText(text);
        box->setCursorPosition(cursor);
        for (const QKeyCombination key : keys)
            QTest::keyClick(box, key.key(), key.keyboardModifiers());
        QStringList texts{box->text().toString()};
        // At most eight undos, stopping once the original is back, so undo that never reaches it
        // still ends the loop, and its extra entries show in the compared list.
        for (int undo = 0; undo < 8 && texts.last() != text; ++undo) {
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
            texts << box->text().toString();
        }
        QTEST(texts, "undone");
    }

    void readOnlyTypingChangesNothing() {
        box->setReadOnly(true);
        box->setText(numberedLines(3));
        // Typing, erasing, Return, paste and cut must all leave the read-only text as it was set.
        QTest::keyClicks(box, QStringLiteral("xyz"));
        for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return})
            QTest::keyClick(box, key);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(box->text().toString(), numberedLines(3));
    }

    // Every key, with and without modifiers, in an empty box of either kind.
    void keysInAnEmptyBox_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("input") << false;
        QTest::newRow("output") << true;
    }
    void keysInAnEmptyBox() {
        QFETCH(bool, readOnly);
        box->setReadOnly(readOnly);
        // Five modifier sets times twenty keys make one hundred clicks, covering bare modifier
        // keys, movement, paging, erasing, clipboard, undo and redo keys.
        const Qt::KeyboardModifiers modifiers[] = {
            Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
            Qt::ControlModifier | Qt::ShiftModifier, Qt::AltModifier};
        const Qt::Key keys[] = {Qt::Key_Control, Qt::Key_Shift, Qt::Key_Left,      Qt::Key_Right,
                                Qt::Key_Up,      Qt::Key_Down,  Qt::Key_PageUp,    Qt::Key_PageDown,
                                Qt::Key_Home,    Qt::Key_End,   Qt::Key_Backspace, Qt::Key_Delete,
                                Qt::Key_Insert,  Qt::Key_A,     Qt::Key_C,         Qt::Key_V,
                                Qt::Key_X,       Qt::Key_Z,     Qt::Key_Y,         Qt::Key_Escape};
        // Clearing the clipboard first means paste keys bring in nothing left by earlier tests.
        QApplication::clipboard()->clear();
        for (const auto modifier : modifiers)
            for (const Qt::Key key : keys)
                QTest::keyClick(box, key, modifier);
        // Only the read-only box must stay empty, as plain letters type into the input box; in
        // both the cursor must stay within the text.
        if (readOnly)
            QVERIFY(box->text().toString().isEmpty());
        QVERIFY(box->cursorPosition() <= box->text().toString().size());
    }

    // Editing

    void typingAndUndo() {
        QTest::keyClicks(box, QStringLiteral("de ad"));
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, QStringLiteral("bf"));
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, QStringLiteral("e ef"));
        QCOMPARE(box->text().toString(), QStringLiteral("de ad\nbe ef"));
        // Return typed a bare LF into the text. One undo takes back only the "e ef" typed after
        // the Backspace, and Ctrl+Shift+Z redoes it.
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box->text().toString(), QStringLiteral("de ad\nb"));
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(box->text().toString(), QStringLiteral("de ad\nbe ef"));
        // Five undos are enough to empty the box; the first Ctrl+Y then brings back "de ad" whole,
        // so the typed blank did not split it into two steps.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(box->text().toString().isEmpty());
        QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(box->text().toString(), QStringLiteral("de ad"));
    }

    void clipboardKeys_data() {
        QTest::addColumn<QKeyCombination>("cutKey");
        QTest::addColumn<QKeyCombination>("pasteKey");
        QTest::newRow("Ctrl+X, Ctrl+V") << (Qt::CTRL | Qt::Key_X) << (Qt::CTRL | Qt::Key_V);
        QTest::newRow("Shift+Delete, Shift+Insert")
            << (Qt::SHIFT | Qt::Key_Delete) << (Qt::SHIFT | Qt::Key_Insert);
    }
    void clipboardKeys() {
        QFETCH(QKeyCombination, cutKey);
        QFETCH(QKeyCombination, pasteKey);
        box->setText(QStringLiteral("00 11 22"));
        // Ctrl+Shift+Right from offset 0 selects "00 ", the word and its blank; after the cut, End
        // moves to the end of "11 22" so the paste appends there.
        QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
        QTest::keyClick(box, cutKey.key(), cutKey.keyboardModifiers());
        QCOMPARE(box->text().toString(), QStringLiteral("11 22"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("00 "));
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, pasteKey.key(), pasteKey.keyboardModifiers());
        QCOMPARE(box->text().toString(), QStringLiteral("11 2200 "));
    }

    void contextMenuOffersWhatFits() {
        QApplication::clipboard()->setText(QStringLiteral("cd"));
        box->setText(QStringLiteral("ab"));
        box->selectAll();
        QStringList enabled;
        // The editable box has a selection and clipboard text, so the enabled entries must be
        // exactly these five, in menu order.
        const auto menu = box->createStandardContextMenu();
        for (QAction *action : menu->actions())
            if (!action->isSeparator() && action->isEnabled())
                enabled << action->text().remove(u'&');
        QCOMPARE(enabled, (QStringList{"Cut", "Copy", "Paste", "Delete", "Select All"}));
        box->setReadOnly(true);
        enabled.clear();
        // Here disabled entries are counted too, so the read-only menu must hold no entries but
        // Copy and Select All.
        const auto readOnlyMenu = box->createStandardContextMenu();
        for (QAction *action : readOnlyMenu->actions())
            if (!action->isSeparator())
                enabled << action->text().remove(u'&');
        QCOMPARE(enabled, (QStringList{"Copy", "Select All"}));
    }

    void inputMethodPreeditAndCommit() {
        box->setText(QStringLiteral("ab"));
        // Right puts the cursor at 1, between a and b. The preedit "shu" must not enter text(),
        // and a cursor rectangle x past 4 shows it is reported after the a, not at the left inset.
        QTest::keyClick(box, Qt::Key_Right);
        QInputMethodEvent preedit(QStringLiteral("shu"), {});
        QApplication::sendEvent(box, &preedit);
        QCOMPARE(box->text().toString(), QStringLiteral("ab"));
        QVERIFY(box->inputMethodQuery(Qt::ImEnabled).toBool());
        QVERIFY(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().x() > 4);
        // The commit puts 数 at offset 1 in place of the preedit, and the cursor ends after it at
        // 2.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("数"));
        QApplication::sendEvent(box, &commit);
        QCOMPARE(box->text().toString(), QStringLiteral("a数b"));
        QCOMPARE(box->cursorPosition(), 2);
    }

    // Scrolling

    // PageDown from the top of one long line to its end shows new rows every time
    // and reaches the last one, and so do the scroll bar and the wheel.
    void everyRowOfALongLineCanBeReached_data() {
        QTest::addColumn<bool>("blanks");
        QTest::newRow("hex dump on one line") << false;
        QTest::newRow("array on one line") << true;
    }
    void everyRowOfALongLineCanBeReached() {
        QFETCH(bool, blanks);
        QString line;
        // Without blanks the line is 40,000 hex digits with no place to break; with blanks it is
        // 20,000 items of six units, 120,000 in all.
        for (int i = 0; i < 20'000; ++i)
            line += blanks ? QStringLiteral("0x%1, ").arg(i % 256, 2, 16, QLatin1Char('0'))
                           : QStringLiteral("%1").arg(i % 256, 2, 16, QLatin1Char('0'));
        box->setText(line);
        const qsizetype rows = box->rows().count();
        QVERIFY(rows > 100);
        QScrollBar *bar = box->verticalScrollBar();
        // The scroll range counts rows, so the bar's value is the first visible row and its
        // maximum shows the last full page.
        QCOMPARE(bar->maximum(), rows - box->rowsInView());
        qsizetype shown = box->firstVisibleRow();
        // Every PageDown must move the first visible row further down, so paging cannot stall
        // short of the bottom.
        while (bar->value() < bar->maximum()) {
            QTest::keyClick(box, Qt::Key_PageDown);
            QVERIFY(box->firstVisibleRow() > shown);
            shown = box->firstVisibleRow();
        }
        // Paging also carries the cursor into the last page of rows.
        QVERIFY(box->rows().rowOf(box->cursorPosition()) >= rows - box->rowsInView());
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(box->cursorPosition(), line.size());
        // Home after Ctrl+End goes to the start of the last wrapped row, not to offset 0 where the
        // single line begins.
        QTest::keyClick(box, Qt::Key_Home);
        QCOMPARE(box->cursorPosition(), box->rows().start(rows - 1));
        QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(bar->value(), 0);
        // A delta of -120 is one wheel notch toward the end; it must move the bar off the top.
        QWheelEvent wheel(QPointF(10, 10), box->viewport()->mapToGlobal(QPointF(10, 10)), {},
                          QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box->viewport(), &wheel);
        QVERIFY(bar->value() > 0);
    }

    // A million lines cost nothing to show, and once wrapped, a slice at a time
    // between events, the last one can be reached.
    void scrollsThroughAMillionLines() {
        box->setReadOnly(true);
        // QTRY_VERIFY polls until wrapping is done before the range is checked; with each line one
        // row at this width, the range must exceed 999,000.
        box->setText(numberedLines(1'000'000));
        QTRY_VERIFY(!box->isWrapping());
        QScrollBar *bar = box->verticalScrollBar();
        QVERIFY(bar->maximum() > 999'000);
        bar->setValue(bar->maximum());
        // Ctrl+End then Shift+Home select the whole last line, and Up, Home and Shift+End then the
        // line above it.
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
        QCOMPARE(box->selectedText(), QStringLiteral("line 999999"));
        QTest::keyClick(box, Qt::Key_Up);
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(box->selectedText(), QStringLiteral("line 999998"));
    }

    // While the rows are made anew for a larger font, the old rows are shown in
    // the old font, and a click lands where it is drawn.
    void aClickWhileRewrappingLandsWhereItIsDrawn() {
        // The box is wrapped fully first, so the first click and the offset it gives are taken
        // against settled rows.
        box->setText(numberedLines(1'000'000));
        QTRY_VERIFY(!box->isWrapping());
        QWidget *view = box->viewport();
        const QPoint at = pointOf(5, 3);
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
        const qsizetype before = box->cursorPosition();
        QFont larger = box->font();
        larger.setPointSize(larger.pointSize() * 2);
        box->setFont(larger);
        // Doubling the font starts a new wrap; if it has already ended, the click below would meet
        // the new rows and prove nothing, hence the skip.
        if (!box->isWrapping())
            QSKIP("this machine wrapped a million lines within one slice");
        // Clicked at the same point while the old rows are still drawn, the cursor must land at
        // the same offset as before.
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
        QCOMPARE(box->cursorPosition(), before);
        QTRY_VERIFY(!box->isWrapping());
    }

    // End on a wrapped row stays on that row; typing there goes behind its last
    // character, and a narrower box wraps anew.
    void endOfAWrappedRow() {
        // Two hundred A's make one unbroken line wrapped over several rows.
        box->setText(QString(200, u'A'));
        QVERIFY(box->rows().count() > 2);
        QTest::keyClick(box, Qt::Key_End);
        // After End the offset equals the start of row 1 while the cursor stays on row 0, so Home
        // returns to 0, the start of row 0.
        QCOMPARE(box->cursorPosition(), box->rows().start(1));
        QTest::keyClick(box, Qt::Key_Home);
        QCOMPARE(box->cursorPosition(), 0);
        const qsizetype rowsBefore = box->rows().count();
        // Narrowing from 465 to 200 pixels must add rows, and doubling the font from 9 to 18
        // points must more than double the count the box had at full width.
        box->resize(200, 155);
        QVERIFY(box->rows().count() > rowsBefore);
        box->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 18));
        QVERIFY(box->rows().count() > rowsBefore * 2);
    }
};

// QTEST_MAIN supplies main with a QApplication, which the clipboard, widgets and events above
// need; the moc include builds the meta-object for this Q_OBJECT class declared in the .cpp.
QTEST_MAIN(tst_TextView)
#include "tst_text_view.moc"
