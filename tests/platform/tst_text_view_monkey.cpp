// A long run of random events against both kinds of text box, from five starting
// states: keys with and without modifiers, presses, drags and double clicks of all
// three mouse buttons, and changes of the box's width and font between them. After every event the
// input box's text must be what a plain model gives for the same edit, and a copy must give the
// model's selection. Nothing may crash; a failure names the run and the event, so that it replays.
#include "controls/text/TextView.h"

#include <QApplication>
#include <QClipboard>
#include <QRandomGenerator>
#include <QTest>

#include <string>

using platform::TextView;

namespace {

// The input box's rules on a plain string: a position never splits a CR LF or a
// surrogate pair; Backspace and Delete take one such character, or the selection.
struct Model {
    std::u16string text;

    // True only when at lies between a CR and its LF or inside a surrogate pair; 0 and the end
    // never split. In "a\r\nb", splits at 2 is true.
    static bool splits(const std::u16string &text, std::size_t at) {
        return at > 0 && at < text.size() &&
               ((text[at - 1] == u'\r' && text[at] == u'\n') ||
                (QChar::isHighSurrogate(text[at - 1]) && QChar::isLowSurrogate(text[at])));
    }
    void replace(std::size_t from, std::size_t to, const std::u16string &with) {
        text.replace(from, to - from, with);
    }
    // The start of the character before at, stepping back two units over a pair: in "a\r\nb",
    // before(3) is 1.
    std::size_t before(std::size_t at) const {
        return at == 0 ? 0 : at - 1 - (splits(text, at - 1) ? 1 : 0);
    }
    // The end of the character after at; at or past the end it stays. In "a\r\nb", after(1) is 3.
    std::size_t after(std::size_t at) const {
        return at >= text.size() ? at : at + 1 + (splits(text, at + 1) ? 1 : 0);
    }
    // The text a copy should give: each CR followed by LF is dropped, matching the box's "\n" for
    // a CR LF; a lone CR is kept.
    std::u16string copied(std::size_t from, std::size_t to) const {
        std::u16string part = text.substr(from, to - from), folded;
        for (std::size_t i = 0; i < part.size(); ++i)
            if (!(part[i] == u'\r' && i + 1 < part.size() && part[i + 1] == u'\n'))
                folded += part[i];
        return folded;
    }
};

std::u16string toU16(const QString &text) {
    return text.toStdU16String();
}

// Each pair is a random byte as two lowercase hex digits, e.g. 10 gives "0a", followed by gap
// unless gap is null.
QString hexRun(QRandomGenerator &random, int pairs, QChar gap) {
    QString text;
    for (int i = 0; i < pairs; ++i) {
        text += QStringLiteral("%1").arg(random.bounded(256), 2, 16, QLatin1Char('0'));
        if (!gap.isNull())
            text += gap;
    }
    return text;
}

} // namespace

class tst_TextViewMonkey : public QObject {
    Q_OBJECT

private slots:
    // Ten rows: both boxes times the five starting states, named like "input, short text".
    void randomEvents_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("state");
        const char *states[] = {"empty", "short text", "one long line", "many lines",
                                "one line of 1 MiB"};
        for (const bool readOnly : {false, true})
            for (int state = 0; state < 5; ++state)
                QTest::addRow("%s, %s", readOnly ? "output" : "input", states[state])
                    << readOnly << state;
    }

    void randomEvents() {
        QFETCH(bool, readOnly);
        QFETCH(int, state);
        // The seed is derived from the row alone, e.g. the output box from one long line gives
        // 7919 * 3 + 1 = 23758. It is printed in every failure, and the same seed replays the same
        // events.
        const quint32 run = 7919u * (state + 1) + (readOnly ? 1 : 0);
        QRandomGenerator random(run);

        TextView box;
        box.setReadOnly(readOnly);
        box.resize(465, 155);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setFocus();
        // All five start texts are built whatever the state, so they draw the same random numbers
        // in every row before the events begin. Long line: 40,000 units; many lines: 2,000 lines
        // of 98 units; last: 1 Mi units on one line.
        const QString start[] = {QString(), QStringLiteral("de ad\r\nbe ef 😀 a\u00A0b"),
                                 hexRun(random, 20'000, QChar()),
                                 [&] {
                                     QString lines;
                                     for (int i = 0; i < 2'000; ++i)
                                         lines += hexRun(random, 32, u' ') + QStringLiteral("\r\n");
                                     return lines;
                                 }(),
                                 hexRun(random, 1 << 19, QChar())};
        box.setText(start[state]);
        // The model starts from the text the box holds, read back after setText.
        Model model{toU16(box.text().toString())};

        const Qt::Key keys[] = {
            Qt::Key_Left,   Qt::Key_Right,  Qt::Key_Up,       Qt::Key_Down,      Qt::Key_Home,
            Qt::Key_End,    Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Backspace, Qt::Key_Delete,
            Qt::Key_Return, Qt::Key_Enter,  Qt::Key_Insert,   Qt::Key_Tab,       Qt::Key_Escape,
            Qt::Key_A,      Qt::Key_C,      Qt::Key_V,        Qt::Key_X,         Qt::Key_Z,
            Qt::Key_Y,      Qt::Key_Space,  Qt::Key_0,        Qt::Key_F,         Qt::Key_Control};
        // NoModifier is listed twice, so a key is sent plain in two draws of six.
        const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier,
                                                   Qt::NoModifier,
                                                   Qt::ShiftModifier,
                                                   Qt::ControlModifier,
                                                   Qt::ControlModifier | Qt::ShiftModifier,
                                                   Qt::AltModifier};
        const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton};
        QWidget *view = box.viewport();
        // Points reach 20 pixels past each edge, so presses and drags also land outside the
        // viewport.
        const auto anyPoint = [&] {
            return QPoint(random.bounded(-20, view->width() + 20),
                          random.bounded(-20, view->height() + 20));
        };
        // The clipboard holds a CR LF, so pastes bring in line breaks the model must keep.
        QApplication::clipboard()->setText(QStringLiteral("0x41, 0x42\r\n"));

        const int events = 3'000;
        for (int event = 0; event < events; ++event) {
            const QString where = QStringLiteral("run %1, event %2").arg(run).arg(event);
            // The selection and caret before the event, which the model's edits are based on.
            const auto from =
                static_cast<std::size_t>(std::min(box.anchorPosition(), box.cursorPosition()));
            const auto to =
                static_cast<std::size_t>(std::max(box.anchorPosition(), box.cursorPosition()));
            const auto cursor = static_cast<std::size_t>(box.cursorPosition());
            const std::u16string clipboard = toU16(QApplication::clipboard()->text());
            // What the model expects of the text, or nothing where the event does
            // not edit in a way the model can tell ahead (undo, redo).
            std::optional<std::u16string> expected = model.text;
            // Applies the edit to a copy, so model.text stays as it was before the event until the
            // box's text is read back.
            const auto edit = [&](std::size_t a, std::size_t b, const std::u16string &with) {
                Model changed = model;
                changed.replace(a, b, with);
                expected = changed.text;
            };

            // Out of 12 draws: 0-6 a key, 7-9 a mouse gesture, 10 a new width, 11 a new font size.
            const int kind = random.bounded(12);
            if (kind < 7) {
                const Qt::Key key = keys[random.bounded(int(std::size(keys)))];
                const Qt::KeyboardModifiers modifier =
                    modifiers[random.bounded(int(std::size(modifiers)))];
                const bool control = modifier & Qt::ControlModifier;
                const bool alt = modifier & Qt::AltModifier;
                const bool shift = modifier & Qt::ShiftModifier;
                // The text a keyboard gives with the key, as X11 sends it.
                QString typed;
                // The values of Key_Space, Key_0 to Key_9 and Key_A to Key_Z equal their
                // characters' codes; letters are lower case unless Shift is held.
                if (key == Qt::Key_Space || (key >= Qt::Key_0 && key <= Qt::Key_9))
                    typed = QChar(key);
                else if (key >= Qt::Key_A && key <= Qt::Key_Z)
                    typed = shift ? QChar(key) : QChar(key).toLower();
                QKeyEvent press(QEvent::KeyPress, key, modifier, typed);
                // Undo and redo, by whichever keys the platform gives them.
                if (!readOnly &&
                    (press.matches(QKeySequence::Undo) || press.matches(QKeySequence::Redo))) {
                    // What undo or redo restores is not modelled, so the text is not checked after
                    // them.
                    expected.reset();
                } else if (!readOnly && !alt) {
                    const bool selection = from != to;
                    // Backspace with or without Shift takes the selection or the character before
                    // the caret, one CR LF or surrogate pair as a whole. Shift+Delete is a cut, so
                    // it is left out of plain Delete.
                    if (key == Qt::Key_Backspace && !control)
                        edit(selection ? from : model.before(cursor), selection ? to : cursor, {});
                    else if (key == Qt::Key_Delete && !control && !shift)
                        edit(selection ? from : cursor, selection ? to : model.after(cursor), {});
                    else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !control)
                        edit(from, to, u"\n");
                    else if ((key == Qt::Key_V && control && !shift) ||
                             (key == Qt::Key_Insert && shift && !control))
                        edit(from, to, clipboard);
                    else if ((key == Qt::Key_X && control && !shift) ||
                             (key == Qt::Key_Delete && shift && !control))
                        edit(from, to, {});
                    else if (!control && !typed.isEmpty())
                        edit(from, to, toU16(typed));
                    else if (control && (key == Qt::Key_Backspace || key == Qt::Key_Delete))
                        expected.reset();
                }
                // Copy in either box, cut only in the input box. The clipboard must then hold the
                // model's copy of the selection from before the event.
                const bool copies = press.matches(QKeySequence::Copy) ||
                                    (!readOnly && press.matches(QKeySequence::Cut));
                QApplication::sendEvent(&box, &press);
                if (copies && from != to)
                    QVERIFY2(toU16(QApplication::clipboard()->text()) == model.copied(from, to),
                             qPrintable(where));
                QKeyEvent release(QEvent::KeyRelease, key, modifier, typed);
                QApplication::sendEvent(&box, &release);
            } else if (kind == 10) {
                // Widths from 40 to 699 pixels change where rows wrap between events.
                box.resize(random.bounded(40, 700), box.height());
            } else if (kind == 11) {
                QFont font = box.font();
                font.setPointSize(random.bounded(6, 20));
                box.setFont(font);
            } else {
                const Qt::MouseButton button = buttons[random.bounded(3)];
                const QPoint at = anyPoint();
                const int gesture = random.bounded(3);
                // 0 is a click, 1 a double click, 2 a drag: press, a move with the button held,
                // and release at another point.
                if (gesture == 0) {
                    QTest::mouseClick(view, button, {}, at);
                } else if (gesture == 1) {
                    QTest::mouseDClick(view, button, {}, at);
                } else {
                    QTest::mousePress(view, button, {}, at);
                    const QPoint end = anyPoint();
                    QMouseEvent move(QEvent::MouseMove, end, view->mapToGlobal(end), Qt::NoButton,
                                     button, {});
                    QApplication::sendEvent(view, &move);
                    QTest::mouseRelease(view, button, {}, end);
                }
                // Delivers whatever the gesture queued before the checks below read the box.
                QApplication::processEvents();
            }

            // The output box must keep its start text whatever happened. The input box is checked
            // only when the model knew the result.
            if (readOnly)
                QVERIFY2(box.text().toString() == start[state], qPrintable(where));
            else if (expected)
                QVERIFY2(toU16(box.text().toString()) == *expected, qPrintable(where));
            // The model follows the box's real text, so unchecked events such as undo do not leave
            // it behind.
            model.text = toU16(box.text().toString());

            const auto selFrom =
                static_cast<std::size_t>(std::min(box.anchorPosition(), box.cursorPosition()));
            const auto selTo =
                static_cast<std::size_t>(std::max(box.anchorPosition(), box.cursorPosition()));
            // The selection must end within the text and neither end may split a CR LF or a
            // surrogate pair.
            QVERIFY2(selTo <= model.text.size() && !Model::splits(model.text, selFrom) &&
                         !Model::splits(model.text, selTo),
                     qPrintable(where));
            QVERIFY2(toU16(box.selectedText()) == model.copied(selFrom, selTo), qPrintable(where));
            // Every 50th event with a selection also copies to the real clipboard.
            if (event % 50 == 0 && selFrom != selTo) {
                box.copy();
                QVERIFY2(toU16(QApplication::clipboard()->text()) == model.copied(selFrom, selTo),
                         qPrintable(where));
            }
            if (!box.hasFocus())
                box.setFocus();
        }
    }
};

QTEST_MAIN(tst_TextViewMonkey)
#include "tst_text_view_monkey.moc"
