// The skin engine: its file, the frame's behaviour and the window effects.
#include "ModalDialogs.h"
#include "application/SkinnedWindow.h"
#include "controls/FontDialog.h"
#include "skin/EdgeSnapping.h"
#include "skin/SkinData.h"
#include "skin/SkinFrame.h"
#include "skin/SystemMenu.h"
#include "skin/WindowEffects.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

class tst_Skin : public QObject {
    Q_OBJECT

private slots:
    void fadeInSteps() {
        // 234 is not a multiple of 15. The list is 0 to 225 in steps of 15, sixteen values, and
        // then 234 itself, seventeen in all.
        const std::vector<int> expected{0,   15,  30,  45,  60,  75,  90,  105, 120,
                                        135, 150, 165, 180, 195, 210, 225, 234};
        QCOMPARE(platform::fadeInSteps(234), expected);
        // The step is not fixed at 15: 255 gives sixteen values ending at 255, and 10 gives every
        // value from 0 to 10, eleven in all.
        QCOMPARE(platform::fadeInSteps(255).back(), 255);
        QCOMPARE(platform::fadeInSteps(255).size(), std::size_t(16));
        QCOMPARE(platform::fadeInSteps(10), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    }

    // Shown, the window starts transparent and comes to its opacity in steps, by
    // the window's opacity or by the surface's pixels as the platform allows.
    void fadesInWhenShown_data() {
        QTest::addColumn<platform::OpacityCarrier>("carrier");
        QTest::newRow("window") << platform::OpacityCarrier::Window;
        QTest::newRow("surface") << platform::OpacityCarrier::Surface;
    }

    void fadesInWhenShown() {
        QFETCH(platform::OpacityCarrier, carrier);
        QWidget window;
        auto *fade = new platform::FadeIn(&window, 234, carrier);
        window.show();
        QCOMPARE(fade->opacity(), 0.0);
        QList<qreal> seen{0.0};
        QElapsedTimer clock;
        clock.start();
        // Events are processed a millisecond at a time for at most 2 s. Each opacity that differs
        // from the last one seen is recorded.
        while (fade->opacity() < 234 / 255.0 - 1e-9 && clock.elapsed() < 2000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            // Adding 1 to both sides lets qFuzzyCompare work near zero, where it cannot compare
            // against 0.0 directly.
            if (!qFuzzyCompare(seen.back() + 1, fade->opacity() + 1))
                seen << fade->opacity();
        }
        // Seventeen distinct values match fadeInSteps(234), so no step was skipped or repeated.
        QCOMPARE(seen.size(), 17);
        QVERIFY(qAbs(seen.back() - 234 / 255.0) < 1e-3);
        // Sixteen changes follow the first value, and at least 5 ms apart that makes 80 ms or
        // more.
        QVERIFY(clock.elapsed() >= 16 * 5);
        // Where the platform cannot blend a window, asking it to warns and does
        // nothing; the surface has an alpha channel instead. What the compositor
        // makes of it, tests/app/wayland_test.sh reads from its screenshot.
        if (carrier == platform::OpacityCarrier::Surface) {
            // With the surface carrying the alpha, the window's own opacity stays at 1.0.
            QCOMPARE(window.windowOpacity(), 1.0);
            QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));
        }
    }

    void centring() {
        // Halves are truncated: 599 / 2 = 299 and 466 / 2 = 233, so the window sits at (341, 167).
        // The second area adds its 1280 offset and its own half widths.
        QCOMPARE(platform::centredPosition(QRect(0, 0, 1280, 800), QSize(599, 466)),
                 QPoint(640 - 299, 400 - 233));
        QCOMPARE(platform::centredPosition(QRect(1280, 0, 1920, 1080), QSize(599, 466)),
                 QPoint(1280 + 960 - 299, 540 - 233));
    }

    // Every edge: flush once within 9 pixels, held for 10 more pixels of pointer
    // movement, free at the eleventh.
    void magneticEdges_data() {
        QTest::addColumn<QPoint>("towardsEdge"); // one pixel of pointer movement
        QTest::addColumn<QRect>("start");
        QTest::addColumn<QPoint>("flush");
        // Each start lies 20 pixels from its edge. The right flush x is 1280 - 600 = 680, and the
        // bottom flush y is 760 - 466 = 294.
        const QRect work(0, 0, 1280, 760); // a taskbar below
        const QSize size(600, 466);
        QTest::newRow("left") << QPoint(-1, 0) << QRect(QPoint(20, 100), size) << QPoint(0, 100);
        QTest::newRow("top") << QPoint(0, -1) << QRect(QPoint(100, 20), size) << QPoint(100, 0);
        QTest::newRow("right") << QPoint(1, 0) << QRect(QPoint(1280 - 600 - 20, 100), size)
                               << QPoint(680, 100);
        QTest::newRow("bottom") << QPoint(0, 1) << QRect(QPoint(100, 760 - 466 - 20), size)
                                << QPoint(100, 294);
    }

    void magneticEdges() {
        QFETCH(QPoint, towardsEdge);
        QFETCH(QRect, start);
        QFETCH(QPoint, flush);
        // The second argument, 10, is the reach within which a moving window is pulled flush; the
        // loops below trace it.
        platform::EdgeSnapper snapper(QRect(0, 0, 1280, 760), 10);
        QPoint pointer(500, 300);
        snapper.start(start, pointer);
        // 10 pixels away: still free; 9 away: flush.
        for (int i = 0; i < 10; ++i)
            QCOMPARE(snapper.move(pointer += towardsEdge), start.topLeft() + towardsEdge * (i + 1));
        // The eleventh pixel brings the window to 9 pixels from the edge, inside the reach, so it
        // jumps flush.
        QCOMPARE(snapper.move(pointer += towardsEdge), flush);
        // The pointer goes on 10 more pixels, past the edge: the window stays.
        for (int i = 0; i < 10; ++i)
            QCOMPARE(snapper.move(pointer += towardsEdge), flush);
        // The eleventh frees it, 11 pixels beyond the edge.
        QCOMPARE(snapper.move(pointer += towardsEdge), flush + towardsEdge * 11);
        // Moving back snaps it again once it comes within reach.
        QCOMPARE(snapper.move(pointer -= towardsEdge * 2), flush);
    }

    // A window that starts flush is held for 10 pixels of movement as if it had snapped, and freed
    // at the eleventh with x = 11.
    void flushAtTheStartCountsAsSnapped() {
        platform::EdgeSnapper snapper(QRect(0, 0, 1280, 760), 10);
        snapper.start(QRect(0, 50, 600, 466), QPoint(100, 100));
        QCOMPARE(snapper.move(QPoint(110, 100)), QPoint(0, 50));
        QCOMPARE(snapper.move(QPoint(111, 100)), QPoint(11, 50));
    }

    void systemMenuInBothStates() {
        QWidget window;
        window.show();
        const auto texts = [&] {
            QStringList items;
            const auto menu = platform::createSystemMenu(&window);
            for (QAction *action : menu->actions())
                items << (action->isSeparator()
                              ? QStringLiteral("-")
                              : action->text() + u'|' + action->shortcut().toString());
            return items;
        };
        // Before minimizing, the first item is the minimize command; once the window is minimized
        // it becomes restore. Close keeps Alt+F4 throughout.
        QCOMPARE(texts(), (QStringList{"最小化|", "-", "关闭|Alt+F4"}));
        window.showMinimized();
        // Minimizing is asynchronous, so the state is polled before the menu is built again.
        QTRY_VERIFY(window.isMinimized());
        QCOMPARE(texts(), (QStringList{"还原|", "-", "关闭|Alt+F4"}));
    }

    void frameHoldsTheClientAtItsSize() {
        const platform::SkinData data(QStringLiteral(":/skin/silver.skin"));
        QVERIFY2(data.skin().has_value(), qPrintable(data.error()));
        auto *client = new QWidget;
        client->resize(591, 432);
        client->setWindowTitle(QStringLiteral("Hexloom"));
        platform::putUnderSkin(client, data);
        QWidget *frame = client->window();
        QVERIFY(frame != client);
        QCOMPARE(frame->windowTitle(), QStringLiteral("Hexloom"));
        QCOMPARE(client->size(), QSize(591, 432));
        const platform::FrameLook &look = data.skin()->frame();
        // The client keeps its size, and the frame adds a border on each side and the caption
        // height on top.
        QCOMPARE(frame->size(),
                 QSize(591 + 2 * look.border, 432 + look.captionHeight + 2 * look.border));
        // Equal minimum and maximum sizes fix the frame's size.
        QCOMPARE(frame->minimumSize(), frame->maximumSize());
        auto *skinFrame = qobject_cast<platform::SkinFrame *>(frame);
        QVERIFY(skinFrame->buttonRect(platform::SkinFrame::Button::Close).isValid());
        QVERIFY(skinFrame->buttonRect(platform::SkinFrame::Button::Minimize).isValid());
        frame->show();
        // A right button opens the caption's menu when it comes up, not when it goes down,
        // so a press that is dragged onto 关闭 and released there closes nothing.
        const QPoint onCaption = skinFrame->captionRect().center();
        // mousePress and mouseRelease return only once their handling ends. A menu opened by
        // either runs its own event loop, in which this timer fires and records the phase set just
        // before.
        const char *button = "";
        QString openedOn;
        QTimer poll;
        connect(&poll, &QTimer::timeout, frame, [&] {
            if (QWidget *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                openedOn = QString::fromLatin1(button);
                menu->close();
            }
        });
        poll.start(10);
        button = "down";
        QTest::mousePress(frame, Qt::RightButton, {}, onCaption);
        button = "up";
        QTest::mouseRelease(frame, Qt::RightButton, {}, onCaption);
        QCOMPARE(openedOn, QStringLiteral("up"));
        QVERIFY(frame->isVisible());
        // A double click on the caption bar changes nothing.
        const QRect before = frame->geometry();
        // The frame's geometry and state are compared before and after to show the double click
        // neither maximizes nor moves it.
        QTest::mouseDClick(frame, Qt::LeftButton, {}, skinFrame->captionRect().center());
        QCOMPARE(frame->geometry(), before);
        QCOMPARE(frame->windowState(), Qt::WindowNoState);
        // The client became a child of the frame, so deleting the frame deletes the client too.
        delete frame;
    }

    void storedSkinStylesEveryElement() {
        const platform::SkinData data(QStringLiteral(":/skin/silver.skin"));
        QVERIFY2(data.skin().has_value(), qPrintable(data.error()));
        // Every element name must appear as a property selector in the style sheet the skin
        // generates.
        for (const char *element :
             {"form", "panel", "stdlabel", "label", "hscrollbar", "bothhscrollbar", "vscrollbar",
              "richedit", "button", "edit", "radiobox", "listbox"})
            QVERIFY2(data.skin()->styleSheet().contains(
                         QStringLiteral("[skinElement=\"%1\"]").arg(element)),
                     element);
    }

    void badSkinFilesAreRefusedWithTheLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("says");
        // Each row gives a skin text and a part of the message: the line at fault (第 N 行), or, for
        // a setting that is absent, the missing-setting wording.
        QTest::newRow("unknown-section") << "[colours]\n"
                                         << "第 1 行";
        QTest::newRow("bad-colour") << "[frame]\nborder = 4\ncaption-top = notacolour\n"
                                    << "第 3 行";
        QTest::newRow("declaration-without-semicolon") << "[element panel]\nbackground: red\n"
                                                       << "第 2 行";
        QTest::newRow("missing-frame-setting") << "[frame]\nborder = 4\n"
                                               << "缺少设置";
    }

    void badSkinFilesAreRefusedWithTheLine() {
        QFETCH(QString, text);
        QFETCH(QString, says);
        // parse must throw SkinError. Returning at all fails the row, and any other exception type
        // escapes the catch.
        try {
            (void)platform::Skin::parse(text);
            QFAIL("accepted");
        } catch (const platform::SkinError &failure) {
            QVERIFY2(QString::fromUtf8(failure.what()).contains(says), failure.what());
        }
    }

    // Without its skin the window still opens, with the window system's frame, and
    // the user is told why.
    void windowOpensUnskinnedWithoutItsSkin() {
        const platform::SkinData missing(QStringLiteral(":/skin/missing.skin"));
        QVERIFY(!missing.skin());
        QString message;
        // The error box is read while putUnderSkin runs, so message is only checked after that
        // call.
        readNextErrorBox(message);
        QWidget client;
        client.resize(591, 432);
        platform::putUnderSkin(&client, missing);
        QVERIFY2(message.contains(QStringLiteral("无法载入皮肤")), qPrintable(message));
        // Without a skin no frame is made: the client stays its own window, fixed at its size.
        QCOMPARE(client.window(), &client);
        QCOMPARE(client.minimumSize(), QSize(591, 432));
        QCOMPARE(client.maximumSize(), QSize(591, 432));
    }

    void fontDialogTakesTheSkinsFrame() {
        const platform::SkinData data(QStringLiteral(":/skin/silver.skin"));
        platform::FontDialog dialog;
        dialog.setWindowTitle(QStringLiteral("字体"));
        dialog.setFrameLook(data.skin()->frame());
        QSize clientArea;
        // The timer fires inside execute's modal loop, records the contents size, and rejects the
        // dialog so that execute returns.
        QTimer::singleShot(50, &dialog, [&] {
            clientArea = dialog.contentsRect().size();
            dialog.reject();
        });
        dialog.execute();
        // The contents rectangle excludes the skinned frame, so this is the client area the dialog
        // keeps under it.
        QCOMPARE(clientArea, QSize(260, 270));
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    }
};

QTEST_MAIN(tst_Skin)
#include "tst_skin.moc"
