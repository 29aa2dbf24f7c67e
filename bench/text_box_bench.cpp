// The window's two text boxes with large dumps, in the real window: what pasting,
// typing, moving the caret, paging, selecting, copying, rewrapping and a screen
// reader's queries cost the UI thread, the longest stall of the event loop while
// the window works or another program reads the clipboard, and the peak memory.
// Each figure is printed beside its goal.
// Usage: text_box_bench [line1 line16 line64 lines16 lines64 ...]   (default: line16)
//   lineN: one line of N MiB; linesN: N MiB at 32 blank-separated pairs a line.
// Run under an X server (xvfb-run -a text_box_bench) to have xclip read the
// clipboard from another process; without one it runs offscreen and skips that.
#include "HexDump.h"
#include "application/Application.h"
#include "application/FontSubstitutes.h"
#include "mainform.h"
#include "threads/SuspendableThread.h"

#include <QAccessible>
#include <QClipboard>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <sys/resource.h>

namespace {

using platform::TextView;

constexpr double kKeyGoal = 16;
// A triple click reads the line it is on, at the speed of memory: in a dump on one
// line, the whole text.
constexpr double kTripleClickGoal = 50;
constexpr double kSelectAllGoal = 16;
constexpr double kCopyGoal = 200;
constexpr double kStallGoal = 50;
constexpr double kRewrapGoal = 50;
constexpr double kMemoryGoalMiB = 2048;

void report(const char *what, double value, double goal, const char *unit = "ms") {
    std::printf("  %-44s %9.1f %s  (goal <= %.0f)%s\n", what, value, unit, goal,
                value <= goal ? "" : "  MISSED");
}

// The longest time the event loop went without running a 1 ms timer.
class StallMeter {
public:
    StallMeter() {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            longest_ = std::max(longest_, clock_.nsecsElapsed() / 1e6);
            clock_.restart();
        });
        clock_.start();
        timer_.start();
    }
    // Runs the event loop until `done`, and gives the longest stall.
    double waitFor(const std::function<bool()> &done) {
        while (!done())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QCoreApplication::processEvents();
        return longest_;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    double longest_ = 0;
};

// The UI time of one action, painting included.
double millisecondsOf(TextView *box, const std::function<void()> &action) {
    QElapsedTimer clock;
    clock.start();
    action();
    box->viewport()->repaint();
    return clock.nsecsElapsed() / 1e6;
}

double keyTime(TextView *box, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    return millisecondsOf(box, [&] { QTest::keyClick(box, key, modifiers); });
}

// Lets the event loop run for `milliseconds`; gives its longest stall.
double settle(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    StallMeter meter;
    return meter.waitFor([&] { return clock.elapsed() >= milliseconds; });
}

// The selection as the clipboard carries it, hashed a piece at a time, so that the
// bench holds no copy of hundreds of megabytes that the window does not.
QByteArray selectionHash(TextView *box) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const platform::CompactText &text = box->text();
    const qsizetype to = std::max(box->anchorPosition(), box->cursorPosition());
    QString piece;
    for (qsizetype at = std::min(box->anchorPosition(), box->cursorPosition()); at < to; ++at) {
        if (!(text[at] == u'\r' && at + 1 < to && text[at + 1] == u'\n'))
            piece += text[at];
        if (piece.size() >= 1 << 16 || at + 1 == to) {
            hash.addData(piece.toUtf8());
            piece.clear();
        }
    }
    return hash.result();
}

// Another program that reads the clipboard or the primary selection: xclip, run
// by a shell started while the bench was small. Started from here once the boxes
// hold gigabytes, each xclip would cost the bench's own fork, a copy of all its
// page tables, which is no stall of the window.
class ClipboardReader {
public:
    ClipboardReader() {
        shell_.start(QStringLiteral("sh"),
                     {"-c", "while read -r selection; do"
                            " xclip -o -selection \"$selection\" | sha256sum; done"});
        shell_.waitForStarted();
    }
    ~ClipboardReader() {
        shell_.closeWriteChannel();
        shell_.waitForFinished();
    }
    // Gives the longest stall while xclip reads, and checks what it got.
    double read(TextView *box, const char *selection) {
        shell_.write(QByteArray(selection) + '\n');
        StallMeter meter;
        const double stall = meter.waitFor([&] { return shell_.canReadLine(); });
        const QByteArray got = shell_.readLine().left(64);
        if (got != selectionHash(box).toHex())
            std::printf("  !! xclip -selection %s got other bytes than the selection\n", selection);
        return stall;
    }

private:
    QProcess shell_;
};

ClipboardReader *clipboardReader = nullptr;

void selectAndCopy(TextView *box, const char *name) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
    char what[64];
    std::snprintf(what, sizeof what, "%s: Ctrl+A", name);
    report(what, keyTime(box, Qt::Key_A, Qt::ControlModifier), kSelectAllGoal);
    std::snprintf(what, sizeof what, "%s: Ctrl+C", name);
    report(what, keyTime(box, Qt::Key_C, Qt::ControlModifier), kCopyGoal);
    if (!clipboardReader)
        return;
    // At once, as a clipboard manager reads every copy: the window waits for the
    // rest of the bytes a worker is making. A second later, at a person's pace.
    std::snprintf(what, sizeof what, "%s: longest stall, xclip reads at once", name);
    report(what, clipboardReader->read(box, "clipboard"), kStallGoal);
    settle(1000);
    std::snprintf(what, sizeof what, "%s: longest stall, xclip reads a second on", name);
    report(what, clipboardReader->read(box, "clipboard"), kStallGoal);
    std::snprintf(what, sizeof what, "%s: longest stall, xclip reads primary", name);
    report(what, clipboardReader->read(box, "primary"), kStallGoal);
}

// A drag from the top row down past the box, scrolling by itself for a while,
// released there.
void dragBelow(TextView *box, const char *name) {
    QWidget *view = box->viewport();
    QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(5, 5));
    const QPoint below(view->width() / 2, view->height() + 20);
    QMouseEvent move(QEvent::MouseMove, below, view->mapToGlobal(below), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(view, &move);
    const double scrolling = settle(1000);
    QTest::mouseRelease(view, Qt::LeftButton, {}, below);
    char what[64];
    std::snprintf(what, sizeof what, "%s: longest stall, drag scrolling", name);
    report(what, std::max(scrolling, settle(200)), kStallGoal);
}

void convert(int bytesPerLine) {
    Form1->bsknnumedt_byte_per_line->setValue(bytesPerLine);
    TextView *output = Form1->bsknrichedt_fmt;
    // A run empties the output box, then fills it.
    int changes = 0;
    const auto counter =
        QObject::connect(output, &TextView::textChanged, output, [&] { ++changes; });
    QTest::mouseClick(Form1->bsknbtn_format, Qt::LeftButton);
    StallMeter meter;
    const double stall = meter.waitFor([&] {
        return changes >= 2 && Form1->bsknbtn_format->text() == QStringLiteral("格式化") &&
               !output->isWrapping();
    });
    QObject::disconnect(counter);
    std::printf(" output at %d bytes a line: %lld rows\n", bytesPerLine,
                static_cast<long long>(output->rows().count()));
    report("longest stall, converting and wrapping the output", stall, kStallGoal);
}

// PageDown from the top, from the middle and before the end, a few hundred times each.
void page(TextView *output) {
    output->setFocus();
    double slowest = 0;
    long stuck = 0;
    QScrollBar *bar = output->verticalScrollBar();
    for (const int from :
         {0, bar->maximum() / 2, std::max(0, bar->maximum() - 300 * bar->pageStep())}) {
        bar->setValue(from);
        output->setCursorPosition(output->rows().start(output->firstVisibleRow()));
        for (int step = 0; step < 300 && output->firstVisibleRow() < bar->maximum(); ++step) {
            const qsizetype before = output->firstVisibleRow();
            slowest = std::max(slowest, keyTime(output, Qt::Key_PageDown));
            stuck += output->firstVisibleRow() <= before;
        }
    }
    report("slowest PageDown", slowest, kKeyGoal);
    if (stuck)
        std::printf("  !! %ld PageDowns showed no new rows\n", stuck);
}

// Word moves, erasing and undo, selections by keys and by a triple click, each of
// which offers the primary selection, in the middle of the input.
void textBoxMoves(TextView *input, qsizetype size) {
    input->setCursorPosition(size / 2);
    report("Ctrl+Right, Ctrl+Left: slowest",
           std::max(keyTime(input, Qt::Key_Right, Qt::ControlModifier),
                    keyTime(input, Qt::Key_Left, Qt::ControlModifier)),
           kKeyGoal);
    double erasing = 0;
    for (int key = 0; key < 20; ++key)
        erasing =
            std::max({erasing, keyTime(input, Qt::Key_Backspace), keyTime(input, Qt::Key_Delete)});
    report("Backspace, Delete: slowest", erasing, kKeyGoal);
    report("  undo of the run", keyTime(input, Qt::Key_Z, Qt::ControlModifier), kKeyGoal);
    report("Shift+Ctrl+End", keyTime(input, Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier),
           kKeyGoal);
    // Held down, the key repeats: the selection is offered as it is let go.
    double repeating = 0;
    for (int repeat = 0; repeat < 30; ++repeat) {
        repeating = std::max(repeating, millisecondsOf(input, [&] {
                                 QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::ShiftModifier,
                                                 QString(), repeat > 0);
                                 QApplication::sendEvent(input, &press);
                             }));
    }
    report("  held Shift+Up: slowest repeat", repeating, kKeyGoal);
    report("  let go",
           millisecondsOf(input,
                          [&] {
                              QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::ShiftModifier);
                              QApplication::sendEvent(input, &release);
                          }),
           kKeyGoal);
    QWidget *view = input->viewport();
    const QPoint middle = view->rect().center();
    input->setCursorPosition(size / 2);
    QTest::mouseDClick(view, Qt::LeftButton, {}, middle);
    report("triple click: the line",
           millisecondsOf(input, [&] { QTest::mouseClick(view, Qt::LeftButton, {}, middle); }),
           kTripleClickGoal);
    std::printf(
        "  (%lld characters selected)\n",
        static_cast<long long>(std::abs(input->cursorPosition() - input->anchorPosition())));
}

// What a screen reader asks at the caret in the middle of the input, as it reads on.
void readByAssistiveTechnology(TextView *input, qsizetype size) {
    input->setCursorPosition(size / 2);
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(input)->textInterface();
    double slowest = 0;
    int start = 0;
    int end = 0;
    qsizetype longest = 0;
    for (const auto boundary :
         {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
          QAccessible::LineBoundary, QAccessible::ParagraphBoundary}) {
        slowest = std::max(slowest, millisecondsOf(input, [&] {
                               longest = std::max(
                                   longest, text->textAtOffset(-2, boundary, &start, &end).size());
                           }));
    }
    report("screen reader: text at the caret, slowest", slowest, kKeyGoal);
    std::printf("  (at most %lld characters copied)\n", static_cast<long long>(longest));
    const int caret = text->cursorPosition();
    report("  a range, a character's place, the one at a point",
           millisecondsOf(input,
                          [&] {
                              (void)text->text(caret, caret + 100);
                              (void)text->offsetAtPoint(text->characterRect(caret).center());
                          }),
           kKeyGoal);
}

void measure(const char *name, const std::u16string &dump) {
    platform::Application::createForm(Form1);
    Form1->window()->show();
    (void)QTest::qWaitForWindowExposed(Form1->window());
    TextView *input = Form1->bsknrichedt_aob;
    input->setFocus();
    QGuiApplication::clipboard()->setText(QString::fromStdU16String(dump));
    std::printf("%s (%zu characters)\n", name, dump.size());
    report("paste", keyTime(input, Qt::Key_V, Qt::ControlModifier), 1000);
    report("longest stall after the paste", settle(300), kStallGoal);

    const char *places[] = {"start", "middle", "end"};
    const qsizetype size = input->text().size();
    int place = 0;
    for (const qsizetype at : {qsizetype(0), size / 2, size}) {
        input->setCursorPosition(at);
        char what[64];
        std::snprintf(what, sizeof what, "at the %s: a typed key", places[place++]);
        report(what, keyTime(input, Qt::Key_A), kKeyGoal);
        const double moves = std::max({keyTime(input, Qt::Key_End), keyTime(input, Qt::Key_Home),
                                       keyTime(input, Qt::Key_PageDown)});
        report("  slowest of End, Home, PageDown", moves, kKeyGoal);
    }
    report("undo of the last typing", keyTime(input, Qt::Key_Z, Qt::ControlModifier), kKeyGoal);
    textBoxMoves(input, size);
    readByAssistiveTechnology(input, size);
    selectAndCopy(input, "input");

    TextView *output = Form1->bsknrichedt_fmt;
    for (const int bytesPerLine : {1, 10, 0}) {
        convert(bytesPerLine);
        page(output);
        selectAndCopy(output, "output");
        dragBelow(output, "output");
    }

    const double resize = millisecondsOf(input, [&] {
        input->resize(input->width() - 40, input->height());
        output->resize(input->size());
    });
    const auto wrapped = [&] { return !input->isWrapping() && !output->isWrapping(); };
    report("rewrap both boxes, narrower", resize, kRewrapGoal);
    report("longest stall until both are wrapped", StallMeter().waitFor(wrapped), kStallGoal);
    QFont larger = input->font();
    larger.setPointSize(larger.pointSize() + 3);
    const double font = millisecondsOf(input, [&] {
        input->setFont(larger);
        output->setFont(larger);
    });
    report("rewrap both boxes, larger font", font, kRewrapGoal);
    report("longest stall until both are wrapped", StallMeter().waitFor(wrapped), kStallGoal);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    report("peak RSS", usage.ru_maxrss / 1024.0, kMemoryGoalMiB, "MiB");
    platform::SuspendableThread::stopAll();
    delete Form1->window();
    Form1 = nullptr;
    QGuiApplication::clipboard()->clear();
}

std::u16string oneLine(std::size_t units) {
    std::u16string line = makeHexDump(units * 3 / 2 + 64);
    std::erase_if(line, [](char16_t c) { return c == u' ' || c == u'\r' || c == u'\n'; });
    line.resize(units);
    return line;
}

} // namespace

int main(int argc, char **argv) {
    const bool externalClipboard = !qEnvironmentVariableIsEmpty("DISPLAY");
    if (!externalClipboard)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application application(argc, argv);
    std::unique_ptr<ClipboardReader> reader;
    if (externalClipboard)
        reader = std::make_unique<ClipboardReader>();
    clipboardReader = reader.get();
    platform::installFontSubstitutes();
    QStringList cases;
    for (int i = 1; i < argc; ++i)
        cases << QString::fromLocal8Bit(argv[i]);
    if (cases.isEmpty())
        cases = {"line16"};
    for (const QString &shape : cases) {
        const bool lines = shape.startsWith(QStringLiteral("lines"));
        const int mebibytes = shape.mid(lines ? 5 : 4).toInt();
        const std::size_t units = std::size_t(mebibytes) << 20;
        if (mebibytes <= 0) {
            std::fprintf(stderr, "unknown case %s\n", qPrintable(shape));
            return 2;
        }
        const QByteArray name = (lines ? QStringLiteral("%1 MiB at 32 pairs a line")
                                       : QStringLiteral("one line of %1 MiB"))
                                    .arg(mebibytes)
                                    .toUtf8();
        measure(name.constData(), lines ? makeHexDump(units) : oneLine(units));
    }
}
