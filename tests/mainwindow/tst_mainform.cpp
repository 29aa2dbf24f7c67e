// The main window as the user meets it: its layout, its controls' rules, the
// window drag, the window-wide keys, the font dialog, the error box and one
// conversion end to end.
#include "ModalDialogs.h"
#include "application/Application.h"
#include "application/FontSubstitutes.h"
#include "controls/FontDialog.h"
#include "mainform.h"
#include "threads/SuspendableThread.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QFontComboBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Looks among all of the window's descendant push buttons for the first whose text equals the
// given one exactly, so a text with a mnemonic '&' does not match its plain form; gives nullptr
// when none matches.
QPushButton *buttonWithText(QWidget *window, const QString &text) {
    for (auto *button : window->findChildren<QPushButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Throws from its event handler, like a faulty handler of the program would.
class Faulty : public QObject {
public:
    // Two failing kinds of event: QEvent::User throws a std::runtime_error that carries a message,
    // and QEvent::User + 1 throws a bare int that carries none. The error-box test expects the
    // first to show its message and the second to show empty text.
    bool event(QEvent *event) override {
        if (event->type() == QEvent::User)
            throw std::runtime_error("broken handler");
        if (event->type() == QEvent::User + 1)
            throw 42;
        // Every other event goes to QObject as usual, so the object still behaves normally outside
        // those two kinds.
        return QObject::event(event);
    }
};

// Counts the presses of one key that reach one control (QTest presses the
// modifier keys first, as keys of their own).
class KeyPressCount : public QObject {
public:
    // The counter starts watching as soon as it is built, and only the one control it was given.
    KeyPressCount(QWidget *control, Qt::Key key)
        : key_(key) {
        control->installEventFilter(this);
    }
    int count = 0;

protected:
    // Only presses of the watched key are counted, auto-repeated ones included; releases and other
    // keys are not. Returning false lets every event go on to the control, so counting never
    // changes what the control does.
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == key_)
            ++count;
        return false;
    }

private:
    Qt::Key key_;
};

// The items of the next menu to pop up, which it closes: "-" for a separator.
class NextPopupItems : public QObject {
public:
    // A popup menu runs its own event loop and the call that opens it does not return until it
    // closes. This timer fires inside that loop every 10 ms, records the first active popup's
    // items in order, and closes it so the test can continue. It stops after the first menu, so
    // later popups are ignored. If no menu ever appears, items stays empty and polling goes on for
    // the object's lifetime.
    NextPopupItems() {
        poll_.setInterval(10);
        connect(&poll_, &QTimer::timeout, this, [this] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                poll_.stop();
                for (QAction *action : menu->actions())
                    items << (action->isSeparator() ? QStringLiteral("-") : action->text());
                menu->close();
            }
        });
        poll_.start();
    }
    QStringList items;

private:
    QTimer poll_;
};

} // namespace

// init and cleanup run around every test function and every data row, so each one starts from a
// newly created, shown and active window.
class tst_MainForm : public QObject {
    Q_OBJECT

    TForm1 *window() { return Form1; }
    // Searches all of Form1's descendants by object name; gives nullptr when the name is absent or
    // the widget is not a T.
    template <class T = QWidget> T *control(const char *name) {
        return Form1->findChild<T *>(QLatin1String(name));
    }

private slots:
    // Runs once, before the first window is created.
    void initTestCase() { platform::installFontSubstitutes(); }

    // createForm fills the global Form1, and the tests then reach the window through it.
    // Form1->window() is the top-level frame that is shown, moved and deleted.
    void init() {
        platform::Application::createForm(Form1);
        Form1->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1->window()));
        // Without a window manager nobody activates a new window, and the focus
        // tests need it active.
        Form1->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1->window()));
    }

    // The threads are stopped before the window goes, so none of them outlives the widgets it
    // works with. Form1 is reset so that nothing keeps the deleted pointer.
    void cleanup() {
        platform::SuspendableThread::stopAll();
        // Deleting the top-level window also deletes Form1 and every control inside it.
        delete Form1->window();
        Form1 = nullptr;
    }

    // The state a new window starts in. 591 × 432 is the layout's sum: the left panel's 105 plus
    // the right panel's 486 is 591. The scroll bars stay disabled while both boxes are empty.
    void freshWindow() {
        QCOMPARE(window()->size(), QSize(591, 432));
        QCOMPARE(platform::Application::title(), QStringLiteral("Hexloom"));
        QVERIFY(window()->bsknrichedt_aob->isEmpty());
        QVERIFY(window()->bsknrichedt_fmt->isEmpty());
        QCOMPARE(window()->bsknnumedt_byte_per_line->text(), QStringLiteral("10"));
        QCOMPARE(window()->bsknnumedt_byte_per_line->value(), 10);
        QVERIFY(window()->bsknradiobtn_uppercase->isChecked());
        QVERIFY(!window()->bsknradiobtn_lowercase->isChecked());
        QCOMPARE(window()->pb_fmt->value(), 0);
        for (const char *bar :
             {"bsknscrlbr_aob_h", "bsknscrlbr_aob_v", "bsknscrlbr_fmt_h", "bsknscrlbr_fmt_v"})
            QVERIFY2(!control(bar)->isEnabled(), bar);
        QCOMPARE(window()->bsknbtn_format->text(), QStringLiteral("格式化"));
    }

    // Each row gives a control, the object name of its direct parent and its geometry in that
    // parent's coordinates. The right panel's four bands fill its height exactly: 0–40, 40–216,
    // 216–256 and 256–432. Inside each box panel, a 1-pixel frame surrounds a 465 × 155 editor, a
    // vertical bar at x 466 (466 + 19 = 485) and a horizontal bar at y 156.
    void controlsStandWhereTheLayoutPutsThem_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("bounds");
        const struct {
            const char *name, *parent;
            QRect bounds;
        } rows[] = {
            {"bsknpnl5", "Form1", {0, 0, 105, 432}},
            {"bspngimgview1", "bsknpnl5", {0, 0, 105, 432}},
            {"bsknpnl0", "Form1", {105, 0, 486, 432}},
            {"bsknpnl6", "bsknpnl0", {0, 0, 486, 40}},
            {"pb_fmt", "bsknpnl6", {328, 12, 150, 17}},
            {"bsknpnl_src", "bsknpnl0", {0, 40, 486, 176}},
            {"bsknscrlbr_aob_h", "bsknpnl_src", {1, 156, 484, 19}},
            {"bsknscrlbr_aob_v", "bsknpnl_src", {466, 1, 19, 155}},
            {"bsknrichedt_aob", "bsknpnl_src", {1, 1, 465, 155}},
            {"bsknpnl2", "bsknpnl0", {0, 216, 486, 40}},
            {"bsknbtn_format", "bsknpnl2", {197, 7, 82, 25}},
            {"bsknnumedt_byte_per_line", "bsknpnl2", {137, 9, 56, 21}},
            {"bsknradiobtn_uppercase", "bsknpnl2", {339, 7, 51, 25}},
            {"bsknradiobtn_lowercase", "bsknpnl2", {283, 7, 52, 25}},
            {"bsknbtn_font", "bsknpnl2", {394, 7, 58, 25}},
            {"bsknpnl_res", "bsknpnl0", {0, 256, 486, 176}},
            {"bsknscrlbr_fmt_h", "bsknpnl_res", {1, 156, 484, 19}},
            {"bsknscrlbr_fmt_v", "bsknpnl_res", {466, 1, 19, 155}},
            {"bsknrichedt_fmt", "bsknpnl_res", {1, 1, 465, 155}},
            {"bsknlbl_logo", "Form1", {19, 2, 206, 30}},
        };
        for (const auto &row : rows)
            QTest::newRow(row.name) << row.name << row.parent << row.bounds;
    }

    // The parent is checked by its object name and must be the direct parent, not just some
    // ancestor. The geometry is relative to that parent.
    void controlsStandWhereTheLayoutPutsThem() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, bounds);
        QWidget *widget = window()->findChild<QWidget *>(name);
        QVERIFY(widget);
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        QCOMPARE(widget->geometry(), bounds);
    }

    // The texts are compared exactly, including the trailing blanks of the logo caption. Each
    // label's width is measured in its own font.
    void labelsReadTheirTexts() {
        QCOMPARE(window()->bsknstdlbl_src->text(), QStringLiteral("原始数据"));
        QCOMPARE(window()->bsknstdlbl_fmtprogress->text(), QStringLiteral("格式化进度："));
        QCOMPARE(window()->bsknstdlbl_numperline->text(), QStringLiteral("每行输出字节数："));
        QCOMPARE(window()->bsknlbl_logo->caption(), QStringLiteral("-- Quenfold Presents --  "));
        // Every label's text fits its place: nothing is cut.
        for (auto *label : {window()->bsknstdlbl_src, window()->bsknstdlbl_fmtprogress,
                            window()->bsknstdlbl_numperline})
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(label->objectName()));
    }

    // Each row types start, then typed, into an emptied box and expects the given text and value.
    // For example, "1a.2 3" loses the letter, the point and the blank and leaves "123". "12345678"
    // stops at seven characters. A lone "-" keeps the last value as a negative, and an emptied box
    // keeps the value it last held.
    void numberBoxRules_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("letter-point-blank-dropped") << ""
                                                    << "1a.2 3"
                                                    << "123" << 123;
        QTest::newRow("minus-at-start") << ""
                                        << "-5"
                                        << "-5" << -5;
        QTest::newRow("minus-later-dropped") << ""
                                             << "5-"
                                             << "5" << 5;
        QTest::newRow("second-minus-dropped") << ""
                                              << "-1-"
                                              << "-1" << -1;
        QTest::newRow("zero-accepted") << ""
                                       << "0"
                                       << "0" << 0;
        QTest::newRow("eighth-character-refused") << ""
                                                  << "12345678"
                                                  << "1234567" << 1234567;
        QTest::newRow("lone-minus-keeps-value") << "7"
                                                << "-"
                                                << "-7" << -7;
        QTest::newRow("emptied-keeps-value") << "42"
                                             << ""
                                             << "" << 42;
    }

    // Selecting all and backspacing empties the box first, so every row starts from nothing rather
    // than the initial "10". Two rows need an extra step, chosen by their data tag.
    void numberBoxRules() {
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, value);
        auto *box = window()->bsknnumedt_byte_per_line;
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        if (!start.isEmpty())
            QTest::keyClicks(box, start);
        // Moves the cursor to the front so the minus lands before the 7. Typed after it, the minus
        // would be dropped, as the minus-later-dropped row shows.
        if (QTest::currentDataTag() == QByteArray("lone-minus-keeps-value"))
            box->setCursorPosition(0);
        // The box is emptied after "42" was typed, so the expected value 42 can only come from the
        // number it last held.
        if (QTest::currentDataTag() == QByteArray("emptied-keeps-value")) {
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Backspace);
        }
        QTest::keyClicks(box, typed);
        QCOMPARE(box->text(), text);
        QCOMPARE(box->value(), value);
    }

    // A text of just "-" is no number, so the value stays 10. Up and Down leave it unchanged, and
    // moving the focus to another box puts back "10".
    void numberBoxLeavingRestoresAndArrowsKeepTheValue() {
        auto *box = window()->bsknnumedt_byte_per_line;
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Minus);
        QCOMPARE(box->value(), 10);
        QTest::keyClick(box, Qt::Key_Up);
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->value(), 10);
        window()->bsknrichedt_aob->setFocus();
        QCOMPARE(box->text(), QStringLiteral("10"));

        // insert() sets the text directly without key presses; the letters still give no value,
        // and leaving the box again restores "10".
        box->setFocus();
        box->selectAll();
        box->insert(QStringLiteral("abc"));
        QCOMPARE(box->value(), 10);
        window()->bsknrichedt_aob->setFocus();
        QCOMPARE(box->text(), QStringLiteral("10"));
    }

    // Only the ASCII digits: other scripts' digits, such as the full-width ones a
    // Chinese input method types, are dropped whether typed, committed or pasted,
    // and a commit or paste holding any of them is dropped whole.
    void numberBoxTakesOnlyAsciiDigits_data() {
        // The box keeps its initial "10" and input is added at the end, so an accepted "7" reads
        // "107" and a refused entry leaves "10".
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("how"); // typed as a key, committed by an input method, pasted
        QTest::addColumn<QString>("text");
        QTest::newRow("typed-ascii-digit") << "7"
                                           << "typed"
                                           << "107";
        QTest::newRow("typed-full-width-digit") << "５"
                                                << "typed"
                                                << "10";
        QTest::newRow("typed-arabic-indic-digit") << "٣"
                                                  << "typed"
                                                  << "10";
        QTest::newRow("committed-ascii-digits") << "72"
                                                << "committed"
                                                << "1072";
        QTest::newRow("committed-full-width-digit") << "５"
                                                    << "committed"
                                                    << "10";
        QTest::newRow("committed-mixed-digits") << "7５"
                                                << "committed"
                                                << "10";
        QTest::newRow("committed-minus-not-at-start") << "-"
                                                      << "committed"
                                                      << "10";
        QTest::newRow("pasted-ascii-digits") << "72"
                                             << "pasted"
                                             << "1072";
        QTest::newRow("pasted-letters") << "7x"
                                        << "pasted"
                                        << "10";
        QTest::newRow("pasted-minus-not-at-start") << "-5"
                                                   << "pasted"
                                                   << "10";
    }

    // end(false) puts the cursor after "10" without selecting anything, so input appends rather
    // than replaces. Each way of entering reaches the box by its own path: an input-method commit
    // event, the clipboard and paste(), or a hand-made key press and release.
    void numberBoxTakesOnlyAsciiDigits() {
        QFETCH(QString, entered);
        QFETCH(QString, how);
        QFETCH(QString, text);
        auto *box = window()->bsknnumedt_byte_per_line;
        box->setFocus();
        box->end(false);
        if (how == QLatin1String("committed")) {
            QInputMethodEvent commit;
            commit.setCommitString(entered);
            QApplication::sendEvent(box, &commit);
        } else if (how == QLatin1String("pasted")) {
            QGuiApplication::clipboard()->setText(entered);
            box->paste();
        } else {
            // The key code is the character's code point. For an ASCII digit that is Qt's key for
            // it, for example '7' is 0x37, which is Qt::Key_7. The event's text carries the
            // character in every case.
            const auto key = Qt::Key(entered.at(0).unicode());
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, entered);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, entered);
            QApplication::sendEvent(box, &press);
            QApplication::sendEvent(box, &release);
        }
        QCOMPARE(box->text(), text);
        // The value must follow the text: "1072" gives 1072, and a refused entry leaves "10" and
        // 10.
        QCOMPARE(box->value(), text.toInt());
    }

    // Qt's own texts are Chinese too: the input box's context menu, the error box's button.
    void standardTextsAreChinese() {
        // The caller owns the menu createStandardContextMenu returns, so the unique_ptr deletes
        // it. The paste entry must read "粘贴(&P)" with its mnemonic.
        const std::unique_ptr<QMenu> menu = window()->bsknrichedt_aob->createStandardContextMenu();
        QStringList texts;
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                texts << action->text();
        QVERIFY2(texts.join(u',').contains(QStringLiteral("粘贴(&P)")),
                 qPrintable(texts.join(u',')));
    }

    // Clicking the checked radio button again leaves it checked: a click can switch the choice but
    // never clear it.
    void radioButtonsFormOneGroup() {
        auto *upper = window()->bsknradiobtn_uppercase;
        auto *lower = window()->bsknradiobtn_lowercase;
        QTest::mouseClick(lower, Qt::LeftButton);
        QVERIFY(lower->isChecked() && !upper->isChecked());
        QTest::mouseClick(lower, Qt::LeftButton);
        QVERIFY(lower->isChecked());
        QTest::mouseClick(upper, Qt::LeftButton);
        QVERIFY(upper->isChecked() && !lower->isChecked());
    }

    // Six Tabs go around the three boxes twice, which shows the focus wraps back to the first. The
    // buttons and scroll bars listed below have no focus policy, so Tab never stops on them.
    void tabCyclesTheThreeBoxes() {
        window()->activateWindow();
        window()->bsknrichedt_aob->setFocus();
        QStringList visited;
        for (int i = 0; i < 6; ++i) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY2(focus, qPrintable(visited.join(u',')));
            visited << focus->objectName();
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        QCOMPARE(visited,
                 (QStringList{"bsknrichedt_aob", "bsknnumedt_byte_per_line", "bsknrichedt_fmt",
                              "bsknrichedt_aob", "bsknnumedt_byte_per_line", "bsknrichedt_fmt"}));
        for (const char *name : {"bsknbtn_format", "bsknbtn_font", "bsknradiobtn_uppercase",
                                 "bsknradiobtn_lowercase", "bsknscrlbr_aob_h", "bsknscrlbr_fmt_v"})
            QCOMPARE(control(name)->focusPolicy(), Qt::NoFocus);
    }

    // Any button on any of the 13 surfaces moves the window; no button on any control
    // does, though most let some presses through to the panel behind them (a push
    // button the right one, a disabled scroll bar all of them).
    void aPressMovesTheWindowOnlyFromItsSurfaces_data() {
        // Every surface and every control is tried with each of three buttons, 3 × (13 + 11) = 72
        // rows. Control rows press at (2, 2) and expect the window to stay.
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<QString>("hidden"); // a child that covers the whole surface
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("moves");
        const struct {
            const char *name, *hidden;
            QPoint at; // a point of the surface that no child covers
        } surfaces[] = {
            {"Form1", "bsknpnl5", {50, 300}}, {"bsknpnl5", "bspngimgview1", {2, 2}},
            {"bspngimgview1", "", {2, 2}},    {"bsknpnl0", "bsknpnl6", {2, 2}},
            {"bsknpnl6", "", {2, 2}},         {"bsknstdlbl_fmtprogress", "", {2, 2}},
            {"bsknstdlbl_src", "", {2, 2}},   {"pb_fmt", "", {2, 2}},
            {"bsknpnl_src", "", {3, 0}}, // its frame
            {"bsknpnl2", "", {2, 2}},         {"bsknstdlbl_numperline", "", {2, 2}},
            {"bsknpnl_res", "", {3, 0}},      {"bsknlbl_logo", "", {2, 2}},
        };
        const char *const controls[] = {"bsknrichedt_aob",         "bsknrichedt_fmt",
                                        "bsknscrlbr_aob_h",        "bsknscrlbr_aob_v",
                                        "bsknscrlbr_fmt_h",        "bsknscrlbr_fmt_v",
                                        "bsknbtn_format",          "bsknbtn_font",
                                        "bsknradiobtn_uppercase",  "bsknradiobtn_lowercase",
                                        "bsknnumedt_byte_per_line"};
        const struct {
            const char *name;
            Qt::MouseButton button;
        } buttons[] = {
            {"left", Qt::LeftButton}, {"right", Qt::RightButton}, {"middle", Qt::MiddleButton}};
        for (const auto &button : buttons) {
            for (const auto &surface : surfaces)
                QTest::addRow("%s-%s", surface.name, button.name)
                    << surface.name << surface.hidden << surface.at << int(button.button) << true;
            for (const char *control : controls)
                QTest::addRow("%s-%s", control, button.name)
                    << control << "" << QPoint(2, 2) << int(button.button) << false;
        }
    }

    // Hiding the child that covers a surface makes the press reach the surface itself. For rows
    // that should move the window, the point must not lie on any child, or the press would test
    // that child instead.
    void aPressMovesTheWindowOnlyFromItsSurfaces() {
        QFETCH(QString, pressed);
        QFETCH(QString, hidden);
        QFETCH(QPoint, at);
        QFETCH(int, button);
        QFETCH(bool, moves);
        QWidget *target =
            pressed == QLatin1String("Form1") ? window() : control(qPrintable(pressed));
        QVERIFY(target);
        if (!hidden.isEmpty())
            control(qPrintable(hidden))->hide();
        if (moves)
            QVERIFY2(!target->childAt(at), "the point is a child's");
        // A press in a text box lands on its viewport.
        if (auto *box = qobject_cast<QAbstractScrollArea *>(target))
            target = box->viewport();
        // The frame is the top-level window whose position the drag changes.
        QWidget *frame = window()->window();
        const QPoint before = frame->pos();
        const auto mouseButton = Qt::MouseButton(button);
        // Released beyond the small controls, so that no button clicks.
        const QPoint drag(40, 30);
        QCursor::setPos(target->mapToGlobal(at));
        // The press, move and release all go to the same widget, with the release at the press
        // point plus the drag offset.
        QTest::mousePress(target, mouseButton, Qt::ShiftModifier, at);
        QTest::mouseMove(target, at + drag);
        QTest::mouseRelease(target, mouseButton, {}, at + drag);
        // A moving row shifts the frame by exactly the drag offset, 40 to the right and 30 down;
        // any other row leaves it where it was.
        QCOMPARE(frame->pos(), moves ? before + drag : before);
    }

    // Alt+Space opens the system menu whichever box has the focus, and the box never
    // sees the key: the input box types no space, the number box does not beep.
    void altSpaceOpensTheSystemMenuFromAnyBox_data() {
        // One row for each of the three boxes that can take the focus.
        QTest::addColumn<QString>("focused");
        for (const char *box : {"bsknrichedt_aob", "bsknnumedt_byte_per_line", "bsknrichedt_fmt"})
            QTest::newRow(box) << box;
    }

    // The focus is checked first so that the key really goes to the box. The menu must hold
    // minimise, a separator and close, and the box must have seen no Space press.
    void altSpaceOpensTheSystemMenuFromAnyBox() {
        QFETCH(QString, focused);
        QWidget *box = control(qPrintable(focused));
        box->setFocus();
        QCOMPARE(QApplication::focusWidget(), box);
        const KeyPressCount reached(box, Qt::Key_Space);
        const NextPopupItems menu;
        QTest::keyClick(box, Qt::Key_Space, Qt::AltModifier);
        QCOMPARE(menu.items, (QStringList{"最小化", "-", "关闭"}));
        QCOMPARE(reached.count, 0);
    }

    // What a screen reader finds: every control the user can operate, by its role and
    // name, the caption buttons the frame draws among them, in the tree's order.
    void everyControlIsNamedForAssistiveTechnology() {
        // The walk is depth-first with the parent before its children, so the list follows the
        // tree's order. Only roles in the map are listed, which leaves out the frame's own Window
        // role. Every child is checked to point back to its parent at the same index.
        QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(window()->window());
        QCOMPARE(frame->role(), QAccessible::Window);
        QCOMPARE(frame->text(QAccessible::Name), QStringLiteral("Hexloom"));
        QStringList operable;
        // A std::function is used so the lambda can call itself for each child.
        const std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
            static const QMap<QAccessible::Role, QString> kinds{
                {QAccessible::Button, "button"},
                {QAccessible::RadioButton, "radio"},
                {QAccessible::EditableText, "text box"},
                {QAccessible::ScrollBar, "scroll bar"},
                {QAccessible::ProgressBar, "progress"}};
            if (kinds.contains(node->role()))
                operable << kinds[node->role()] + u' ' + node->text(QAccessible::Name);
            for (int i = 0; i < node->childCount(); ++i) {
                QAccessibleInterface *child = node->child(i);
                QCOMPARE(child->parent(), node);
                QCOMPARE(node->indexOfChild(child), i);
                walk(child);
            }
        };
        walk(frame);
        QCOMPARE(operable,
                 (QStringList{"button 系统菜单", "button 最小化", "button 关闭",
                              "progress 格式化进度：", "scroll bar 原始数据水平滚动条",
                              "scroll bar 原始数据垂直滚动条", "text box 原始数据", "button 格式化",
                              "text box 每行输出字节数：", "radio 大写", "radio 小写",
                              "button 字体", "scroll bar 格式化结果水平滚动条",
                              "scroll bar 格式化结果垂直滚动条", "text box 格式化结果"}));

        // The label above the input box says which box it names.
        const auto labelled = QAccessible::queryAccessibleInterface(control("bsknstdlbl_src"))
                                  ->relations(QAccessible::Labelled);
        // The source label must name exactly one object, the input box.
        QCOMPARE(labelled.size(), 1);
        QCOMPARE(labelled.first().first->object(), control("bsknrichedt_aob"));

        // A caption button is pressed as a click would press it, and stands where it is drawn.
        QAccessibleInterface *menuButton = frame->child(0);
        QVERIFY(window()->window()->geometry().contains(menuButton->rect()));
        QCOMPARE(frame->childAt(menuButton->rect().center().x(), menuButton->rect().center().y()),
                 menuButton);
        const NextPopupItems menu;
        // Pressing through the accessibility action opens the same system menu. QTRY waits because
        // the menu may pop up after the call returns.
        menuButton->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(menu.items, (QStringList{"最小化", "-", "关闭"}));
    }

    // Ctrl+Return, or Ctrl and the keypad's Enter, presses 格式化 whichever box has the
    // focus, once however long the keys are held; the box never sees them.
    void ctrlReturnPressesFormatFromAnyBox_data() {
        // Each box gets two rows: Ctrl+Return, and Ctrl+Enter from the keypad, which also carries
        // the keypad modifier.
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        for (const char *box : {"bsknrichedt_aob", "bsknnumedt_byte_per_line", "bsknrichedt_fmt"}) {
            QTest::addRow("%s-return", box)
                << box << int(Qt::Key_Return) << int(Qt::ControlModifier);
            QTest::addRow("%s-keypad-enter", box)
                << box << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier);
        }
    }

    // A press, then a second press marked auto-repeat, as a held key sends, then the release.
    // Exactly one click must follow, so the repeated press must not click again, and the box must
    // see neither press.
    void ctrlReturnPressesFormatFromAnyBox() {
        QFETCH(QString, focused);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QWidget *box = control(qPrintable(focused));
        box->setFocus();
        QCOMPARE(QApplication::focusWidget(), box);
        const KeyPressCount reached(box, Qt::Key(key));
        QSignalSpy clicks(window()->bsknbtn_format, &QAbstractButton::clicked);
        const auto modifierKeys = Qt::KeyboardModifiers(modifiers);
        QTest::keyPress(box, Qt::Key(key), modifierKeys);
        // The last argument marks this press as auto-repeated.
        QKeyEvent held(QEvent::KeyPress, key, modifierKeys, QString(), true);
        QApplication::sendEvent(box, &held);
        QTest::keyRelease(box, Qt::Key(key), modifierKeys);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(reached.count, 0);
        // Waits until the button reads 格式化, as it does on a fresh window.
        QTRY_COMPARE(window()->bsknbtn_format->text(), QStringLiteral("格式化"));
    }

    // The callback is armed before the click, because the click does not return until the dialog
    // is closed. The size box is the editable combo box that is not the font-family box; a
    // QFontComboBox is an editable QComboBox too, hence the exclusion.
    void fontDialogConfirmedGivesBothBoxesTheFont() {
        auto *dialog = window()->bsknfntdlg1;
        QSignalSpy changes(dialog, &platform::FontDialog::changed);
        QFont opened;
        whenModalOpens([&](QWidget *modal) {
            QCOMPARE(modal->windowTitle(), QStringLiteral("字体"));
            opened = modal->findChild<QFontComboBox *>()->currentFont();
            for (auto *size : modal->findChildren<QComboBox *>())
                if (size->isEditable() && !qobject_cast<QFontComboBox *>(size))
                    size->setCurrentText(QStringLiteral("12"));
            // If no button reads exactly 确定, buttonWithText gives nullptr.
            QTest::mouseClick(buttonWithText(modal, QStringLiteral("确定")), Qt::LeftButton);
        });
        QTest::mouseClick(window()->bsknbtn_font, Qt::LeftButton);
        QCOMPARE(opened.family(), window()->bsknrichedt_aob->font().family());
        QCOMPARE(changes.count(), 1);
        // The 12 entered in the dialog comes out as a pixel size of 16 on the input box, and the
        // output box gets the same font.
        QCOMPARE(window()->bsknrichedt_aob->font().pixelSize(), 16);
        QCOMPARE(window()->bsknrichedt_fmt->font(), window()->bsknrichedt_aob->font());
    }

    // A size is entered but the dialog is cancelled: no changed signal, and both boxes keep the
    // font they had.
    void fontDialogCancelledChangesNothing() {
        const QFont before = window()->bsknrichedt_aob->font();
        QSignalSpy changes(window()->bsknfntdlg1, &platform::FontDialog::changed);
        whenModalOpens([](QWidget *modal) {
            for (auto *size : modal->findChildren<QComboBox *>())
                if (size->isEditable() && !qobject_cast<QFontComboBox *>(size))
                    size->setCurrentText(QStringLiteral("20"));
            QTest::mouseClick(buttonWithText(modal, QStringLiteral("取消")), Qt::LeftButton);
        });
        QTest::mouseClick(window()->bsknbtn_font, Qt::LeftButton);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(window()->bsknrichedt_aob->font(), before);
        QCOMPARE(window()->bsknrichedt_fmt->font(), before);
    }

    // The rows show the rule: a period is added unless the message is empty or already ends in "."
    // or "!", and Chinese text gets a plain "." too.
    void errorBoxText_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("period-added") << "Out of range"
                                      << "Out of range.";
        QTest::newRow("period-kept") << "Done."
                                     << "Done.";
        QTest::newRow("before-period-kept") << "Done!"
                                            << "Done!";
        QTest::newRow("chinese-gets-period") << "出错了"
                                             << "出错了.";
        QTest::newRow("empty-stays-empty") << ""
                                           << "";
    }

    void errorBoxText() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(platform::Application::boxText(message), shown);
    }

    // An exception out of any handler is shown in the error box, captioned with the
    // title, and the program goes on.
    void handlerExceptionsAreShownAndTheProgramGoesOn() {
        // For each kind, the callback is armed before the event is posted. The event is handled
        // later, in the event loop QTRY_COMPARE runs, and the count it waits for is 1 and then 2.
        // The runtime_error shows its message with the added period; the int shows empty text.
        // Both boxes are captioned with the title, and the window is still shown afterwards.
        Faulty faulty;
        QStringList boxes;
        for (int kind : {int(QEvent::User), QEvent::User + 1}) {
            whenModalOpens([&](QWidget *modal) {
                auto *box = qobject_cast<QMessageBox *>(modal);
                QVERIFY(box);
                boxes << box->windowTitle() + u'|' + box->text();
                box->accept();
            });
            QCoreApplication::postEvent(&faulty, new QEvent(QEvent::Type(kind)));
            QTRY_COMPARE(boxes.size(), kind - QEvent::User + 1);
        }
        QCOMPARE(boxes, (QStringList{"Hexloom|broken handler.", "Hexloom|"}));
        QVERIFY(window()->isVisible());
    }

    void convertsEndToEnd() {
        // Five bytes fit the default ten per line, so the output has one indented line, lower-case
        // and ending in CRLF. QTRY waits because the output appears after the click returns. The
        // progress bar is back at 0 afterwards.
        window()->bsknrichedt_aob->setText(QStringLiteral("de ad be ef\n00"));
        QTest::mouseClick(window()->bsknradiobtn_lowercase, Qt::LeftButton);
        QTest::mouseClick(window()->bsknbtn_format, Qt::LeftButton);
        QTRY_COMPARE(
            window()->bsknrichedt_fmt->text().toString(),
            QStringLiteral("const byte code[] = {\r\n\t0xde, 0xad, 0xbe, 0xef, 0x00\r\n};\r\n"));
        QTRY_COMPARE(window()->bsknbtn_format->text(), QStringLiteral("格式化"));
        QCOMPARE(window()->pb_fmt->value(), 0);
    }

    // A long output scrolls through the linked bar, and moving the bar scrolls the box.
    void linkedScrollBarsFollowTheBox() {
        // 400 values of two lower-case hex digits, each followed by a blank. i % 256 wraps them,
        // so 10 gives "0a " and 256 gives "00 ". At ten per line the output is tall enough to
        // enable the vertical bar, while the lines are short enough to keep the horizontal one
        // disabled.
        QString many;
        for (int i = 0; i < 400; ++i)
            many += QStringLiteral("%1 ").arg(i % 256, 2, 16, QLatin1Char('0'));
        window()->bsknrichedt_aob->setText(many);
        QTest::mouseClick(window()->bsknbtn_format, Qt::LeftButton);
        auto *bar = window()->findChild<QScrollBar *>(QStringLiteral("bsknscrlbr_fmt_v"));
        QTRY_VERIFY(bar->isEnabled());
        QVERIFY(
            !window()->findChild<QScrollBar *>(QStringLiteral("bsknscrlbr_fmt_h"))->isEnabled());
        // The linked bar must share the box's own bar's range, and setting the linked bar's value
        // must move the box's own bar to it.
        QScrollBar *own = window()->bsknrichedt_fmt->verticalScrollBar();
        QCOMPARE(bar->maximum(), own->maximum());
        bar->setValue(bar->maximum());
        QCOMPARE(own->value(), bar->maximum());
    }
};

// The program's own application object is built before the tests run, so the error-box and
// exception tests see its behaviour; qExec then runs the private slots in order.
int main(int argc, char **argv) {
    platform::Application application(argc, argv);
    tst_MainForm test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mainform.moc"
