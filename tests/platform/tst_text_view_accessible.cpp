// The text view as assistive technology reads it, through the interface Qt hands
// a screen reader: its text by range and by boundary, caret, selection and the
// geometry of its characters in boxes from empty to 64 MiB, edits in the input box
// and none in the output box, and the events that announce each change.
#include "controls/text/TextView.h"
#include "controls/text/TextViewAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QTextBoundaryFinder>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

using platform::TextView;
using platform::TextViewAccessible;

namespace {

// The longest piece of text the interface hands back for one query. A word, sentence or paragraph
// in the 64 MiB text is cut to kPiece units on each side of the offset, and a large insert is
// announced by its first kPiece units. The whole-text read text(0, -1) is only checked when the
// text is shorter than kPiece.
constexpr qsizetype kPiece = TextViewAccessible::kLongestPiece;

// A dump on one line of 64 MiB, made once: the worst case for words and lines.
const QString &largeText() {
    // The static lambda builds the string on the first call only, so every test and data row
    // shares one 67,108,864-unit text. Cycling through sixteen digits and letters leaves no space,
    // punctuation or line break, so by Unicode's rules the whole string is a single word, sentence
    // and paragraph.
    static const QString text = [] {
        // Qt::Uninitialized skips filling 64 Mi units that the loop overwrites at once.
        QString digits(qsizetype(64) << 20, Qt::Uninitialized);
        for (qsizetype i = 0; i < digits.size(); ++i)
            digits[i] = QLatin1Char("0123456789abcdef"[i % 16]);
        return digits;
    }();
    return text;
}

enum Side { Before, At, After };

// "at 3 [3,4) a": what one query answered.
QString describe(Side side, int offset, qsizetype start, qsizetype end, const QString &found) {
    // A found text longer than 20 units is printed as its length, e.g. "63 units", so a failing
    // comparison on the large text stays readable.
    return QStringLiteral("%1 %2 [%3,%4) %5")
        .arg(QStringList{"before", "at", "after"}[side])
        .arg(offset)
        .arg(start)
        .arg(end)
        .arg(found.size() > 20 ? QStringLiteral("%1 units").arg(found.size()) : found);
}

// The same items read plainly: every edge of the whole text listed first, then the
// item looked up among them.
class PlainItems {
public:
    // Builds edges_ as every boundary strictly inside the text, between the 0 from the field
    // initializer and size_ appended last; toNextBoundary's -1 at the end stops the loop. For
    // words, only boundaries that start or end a word are kept, so punctuation and spaces between
    // two words form one item. In "0x41, 0x42" the boundary at 5 between "," and " " is dropped,
    // leaving edges {0,4,6,10} and the item [4,6) ", ".
    PlainItems(QTextBoundaryFinder::BoundaryType type, const QString &text)
        : size_(text.size()) {
        QTextBoundaryFinder finder(type, text);
        for (qsizetype edge = finder.toNextBoundary(); edge > 0 && edge < size_;
             edge = finder.toNextBoundary())
            if (type != QTextBoundaryFinder::Word ||
                finder.boundaryReasons() &
                    (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem))
                edges_ << edge;
        edges_ << size_;
    }
    // An offset outside [0,size] answers [-1,-1) with empty text, as the row "past the end"
    // expects. atOrBefore is the last edge not above offset; after(p) is the first edge above p,
    // which exists whenever p < size_ because size_ is the last edge. With edges {0,4,6,10}:
    // Before at 7 gives end 6 and start 4, the edge below 6; After at 0 gives start 4 and end 6.
    QString answer(Side side, int offset, const QString &text) const {
        qsizetype start = -1;
        qsizetype end = -1;
        if (offset >= 0 && offset <= size_) {
            const qsizetype atOrBefore =
                *(std::upper_bound(edges_.begin(), edges_.end(), offset) - 1);
            const auto after = [&](qsizetype position) {
                return *std::upper_bound(edges_.begin(), edges_.end(), position);
            };
            // At or after the end there is nothing left to read, so the answer is the empty range
            // at size_.
            if (offset == size_ && side != Before) {
                start = end = size_;
            } else if (side == Before) {
                end = atOrBefore;
                start = end == 0 ? 0 : *(std::lower_bound(edges_.begin(), edges_.end(), end) - 1);
            } else if (side == At) {
                start = atOrBefore;
                end = after(offset);
            } else {
                start = after(offset);
                end = start == size_ ? size_ : after(start);
            }
        }
        return describe(side, offset, start, end,
                        start < 0 ? QString() : text.mid(start, end - start));
    }

private:
    // The text's length in UTF-16 units.
    qsizetype size_;
    // Sorted ascending, always starting at 0 and ending at size_.
    QList<qsizetype> edges_{0};
};

// Sends one query to the interface's before, at or after method. After drops out of the switch to
// the last return, so every path returns a value without a default label.
QString near(QAccessibleTextInterface *text, Side side, int offset,
             QAccessible::TextBoundaryType boundary, int *start, int *end) {
    switch (side) {
    case Before:
        return text->textBeforeOffset(offset, boundary, start, end);
    case At:
        return text->textAtOffset(offset, boundary, start, end);
    case After:
        break;
    }
    return text->textAfterOffset(offset, boundary, start, end);
}

// start and end begin at -2 so that an out-parameter the interface leaves unset shows up as -2 in
// the description.
QString answer(QAccessibleTextInterface *text, Side side, int offset,
               QAccessible::TextBoundaryType boundary) {
    int start = -2;
    int end = -2;
    const QString found = near(text, side, offset, boundary, &start, &end);
    return describe(side, offset, start, end, found);
}

// What the box announced, one line an event, as a screen reader would hear of it.
QStringList announced;
// Only events from this object are recorded. init sets it to the fresh box; cleanup clears it
// before deleting the box, so events raised while the box is destroyed are ignored.
QObject *announcer = nullptr;

// Receives every accessibility event Qt raises once installed in initTestCase. It appends one line
// for each text, caret or selection event of the box and ignores all other types.
void record(QAccessibleEvent *event) {
    if (event->object() != announcer)
        return;
    // The same 20-unit cut as describe, so a 64 MiB insert reads as "insert 0 N units".
    const auto cut = [](const QString &text) {
        return text.size() > 20 ? QStringLiteral("%1 units").arg(text.size()) : text;
    };
    switch (event->type()) {
    case QAccessible::TextInserted: {
        // The cast is sound because the event's type was matched first.
        const auto *inserted = static_cast<QAccessibleTextInsertEvent *>(event);
        announced << QStringLiteral("insert %1 %2")
                         .arg(inserted->changePosition())
                         .arg(cut(inserted->textInserted()));
        break;
    }
    case QAccessible::TextRemoved: {
        const auto *removed = static_cast<QAccessibleTextRemoveEvent *>(event);
        announced << QStringLiteral("remove %1 %2")
                         .arg(removed->changePosition())
                         .arg(cut(removed->textRemoved()));
        break;
    }
    case QAccessible::TextUpdated: {
        const auto *updated = static_cast<QAccessibleTextUpdateEvent *>(event);
        announced << QStringLiteral("update %1 %2 -> %3")
                         .arg(updated->changePosition())
                         .arg(cut(updated->textRemoved()), cut(updated->textInserted()));
        break;
    }
    case QAccessible::TextCaretMoved:
        announced << QStringLiteral("caret %1")
                         .arg(static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition());
        break;
    case QAccessible::TextSelectionChanged: {
        const auto *selected = static_cast<QAccessibleTextSelectionEvent *>(event);
        announced << QStringLiteral("selection %1 %2")
                         .arg(selected->selectionStart())
                         .arg(selected->selectionEnd());
        break;
    }
    default:
        break;
    }
}

} // namespace

// Each test gets a new shown and focused box from init, which cleanup deletes.
class tst_TextViewAccessible : public QObject {
    Q_OBJECT

    TextView *box = nullptr;

    // The interface is looked up on each call, so a test sees its state after the box changes,
    // such as becoming read-only.
    QAccessibleInterface *accessible() const { return QAccessible::queryAccessibleInterface(box); }
    QAccessibleTextInterface *text() const { return accessible()->textInterface(); }

private slots:
    void initTestCase() {
        // As Qt's own tests do: without an assistive technology running, Qt keeps
        // its accessibility off and announces nothing.
        QPlatformAccessibility *platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility();
        // Qt's platform integration must provide accessibility for the events under test to be
        // raised at all.
        QVERIFY(platform);
        platform->setActive(true);
        QVERIFY(QAccessible::isActive());
        // Installed after activation and kept for the whole run; record's filter on announcer
        // decides what counts.
        QAccessible::installUpdateHandler(record);
    }

    // The fixed size and monospace font fix where the long line of linesAndParagraphs wraps. The
    // box is shown and exposed so that characters have screen rectangles, and it is focused so
    // that the state reports focused. announced is cleared last, so events raised during setup
    // never count.
    void init() {
        box = new TextView;
        box->setAccessibleName(QStringLiteral("原始数据"));
        box->resize(465, 155);
        box->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 9));
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        box->setFocus();
        announcer = box;
        announced.clear();
    }
    void cleanup() {
        announcer = nullptr;
        delete box;
    }

    // The interface Qt returns for the box is the TextViewAccessible type, with no children. An
    // editable-text interface is offered only while the box is writable; after setReadOnly the
    // plain text interface remains.
    void isANamedTextBox() {
        QAccessibleInterface *iface = accessible();
        QVERIFY(dynamic_cast<TextViewAccessible *>(iface));
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("原始数据"));
        QCOMPARE(iface->childCount(), 0);
        QVERIFY(iface->state().editable && iface->state().multiLine && iface->state().focused);
        QVERIFY(iface->editableTextInterface());
        box->setReadOnly(true);
        QVERIFY(iface->state().readOnly && !iface->state().editable);
        QVERIFY(!iface->editableTextInterface());
        QVERIFY(iface->textInterface());
    }

    // What a screen reader first asks of a box: how long its text is, a range of
    // it, the character at the caret and where that character is drawn.
    void readsWhatTheBoxHolds_data() {
        QTest::addColumn<QString>("text");
        // A character that takes two units, at the caret, or -1.
        QTest::addColumn<int>("wideCharacter");
        // wideCharacter -1 puts the caret in the middle of the text; otherwise it is the offset of
        // a two-unit character: the CR of CR LF at 5 or the emoji at 1.
        QTest::newRow("empty") << QString() << -1;
        QTest::newRow("short") << QStringLiteral("de ad be ef") << -1;
        QTest::newRow("CR LF") << QStringLiteral("0x41,\r\n\t0x42") << 5;
        QTest::newRow("surrogate pair") << QStringLiteral("a😀b") << 1;
        QTest::newRow("64 MiB on one line") << largeText() << -1;
    }
    // Ranges are clamped to the text: text(-3, 2) gives the first two units and an end past size
    // gives the tail. For the empty row every range reads as empty.
    void readsWhatTheBoxHolds() {
        QFETCH(QString, text);
        QFETCH(int, wideCharacter);
        box->setText(text);
        // Waits until the box has stopped laying out rows, so the offsets and rectangles below
        // come from the finished layout.
        QTRY_VERIFY(!box->isWrapping());
        QAccessibleTextInterface *iface = this->text();
        // The interface speaks in int; 64 Mi units still fit.
        const int size = static_cast<int>(text.size());
        QCOMPARE(iface->characterCount(), size);
        const int middle = size / 2;
        QCOMPARE(iface->text(middle, std::min(size, middle + 5)), text.mid(middle, 5));
        QCOMPARE(iface->text(-3, 2), text.first(std::min(size, 2)));
        QCOMPARE(iface->text(std::max(0, size - 2), size + 10), text.right(2));
        if (size < kPiece)
            QCOMPARE(iface->text(0, -1), text);

        const int caret = wideCharacter >= 0 ? wideCharacter : middle;
        box->setCursorPosition(caret);
        QCOMPARE(iface->cursorPosition(), caret);
        int start = -2;
        int end = -2;
        // Offset -2 stands for the caret. At a CR LF at 5 the answer is [5,7); in an empty box it
        // is [0,0).
        const QString character = iface->textAtOffset(-2, QAccessible::CharBoundary, &start, &end);
        QCOMPARE(start, caret);
        QCOMPARE(end, size == 0 ? 0 : caret + (wideCharacter >= 0 ? 2 : 1));
        QCOMPARE(character, text.mid(start, end - start));
        // Offset -1 stands for the end of the text: no character there, and start is the text's
        // size.
        QCOMPARE(iface->textAtOffset(-1, QAccessible::CharBoundary, &start, &end), QString());
        QCOMPARE(start, size);

        // An empty box has no character to measure.
        if (size == 0)
            return;
        // The character's rectangle on the screen, and the character at its centre.
        const QRect rect = iface->characterRect(caret);
        QVERIFY2(rect.width() > 0 && rect.height() > 0, qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                       .arg(rect.x())
                                                                       .arg(rect.y())
                                                                       .arg(rect.width())
                                                                       .arg(rect.height())));
        // The caret's character must lie inside the visible viewport, which for the 64 MiB row
        // means the box has scrolled to the middle of the text.
        QVERIFY(box->viewport()->rect().contains(box->viewport()->mapFromGlobal(rect.center())));
        // Hitting the centre of a two-unit character gives its first unit, the caret.
        QCOMPARE(iface->offsetAtPoint(rect.center()), caret);
        // A point above and left of the viewport hits no character.
        QCOMPARE(iface->offsetAtPoint(box->viewport()->mapToGlobal(QPoint(-5, -5))), -1);
        // The end of the text has a position but no character, so its rectangle has no width.
        QCOMPARE(iface->characterRect(size).width(), 0);
    }

    // Characters, words and sentences by Unicode's rules, as QTextBoundaryFinder
    // finds them: a word is a run of letters and digits, or what lies between two.
    void boundaries_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("boundary");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("answer");
        // Columns are int, so the enums are stored as int and cast back in boundaries.
        const auto word = int(QAccessible::WordBoundary);
        const auto character = int(QAccessible::CharBoundary);
        QTest::newRow("the word at a comma")
            << "0x41, 0x42" << word << int(At) << 5 << "at 5 [4,6) , ";
        QTest::newRow("the word before a word")
            << "0x41, 0x42" << word << int(Before) << 7 << "before 7 [4,6) , ";
        QTest::newRow("the word after the first")
            << "0x41, 0x42" << word << int(After) << 0 << "after 0 [4,6) , ";
        // The boundaries between ",", "\r" and "\n" neither start nor end a word, so ",\r\n" is
        // one item [4,7).
        QTest::newRow("no word after the offset") << "0x41,\r\n"
                                                  << word << int(At) << 5 << "at 5 [4,7) ,\r\n";
        // Offset 3 lies between CR and LF, and the character containing it is the whole pair
        // [2,4).
        QTest::newRow("a CR LF is one character")
            << "ab\r\ncd" << character << int(At) << 3 << "at 3 [2,4) \r\n";
        QTest::newRow("a surrogate pair is one character")
            << QStringLiteral("a😀b") << character << int(After) << 0
            << QStringLiteral("after 0 [1,3) 😀");
        QTest::newRow("a sentence") << "One two. Three? Four" << int(QAccessible::SentenceBoundary)
                                    << int(At) << 10 << "at 10 [9,16) Three? ";
        // Offset 3 lies past the end of "ab", so there is no range at all, not an empty one at the
        // end.
        QTest::newRow("past the end") << "ab" << word << int(At) << 3 << "at 3 [-1,-1) ";
    }
    void boundaries() {
        QFETCH(QString, text);
        QFETCH(int, boundary);
        QFETCH(int, side);
        QFETCH(int, offset);
        box->setText(text);
        // QTEST compares the described answer with the "answer" column of the current row.
        QTEST(answer(this->text(), Side(side), offset, QAccessible::TextBoundaryType(boundary)),
              "answer");
    }

    // At every offset, before, at and after: what a plain reading of the whole text
    // gives.
    void boundariesEverywhere_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("short") << QStringLiteral("de ad, be.ef");
        QTest::newRow("CR LF") << QStringLiteral("0x41,\r\n\t0x42\r\n");
        QTest::newRow("surrogate pairs") << QStringLiteral("a😀b 😀 c");
        QTest::newRow("sentences") << QStringLiteral("One two. Three? Four!\nFive");
    }
    // Each text is checked at every offset from 0 through its size, on all three sides, against
    // PlainItems built from QTextBoundaryFinder. Lines and paragraphs are left to
    // linesAndParagraphs, whose answers come from the box's rows.
    void boundariesEverywhere() {
        QFETCH(QString, text);
        box->setText(text);
        const struct {
            QAccessible::TextBoundaryType boundary;
            QTextBoundaryFinder::BoundaryType type;
        } kinds[] = {{QAccessible::CharBoundary, QTextBoundaryFinder::Grapheme},
                     {QAccessible::WordBoundary, QTextBoundaryFinder::Word},
                     {QAccessible::SentenceBoundary, QTextBoundaryFinder::Sentence}};
        for (const auto &kind : kinds) {
            // Built once per kind and reused for every side and offset.
            const PlainItems plain(kind.type, text);
            for (const Side side : {Before, At, After})
                for (int offset = 0; offset <= text.size(); ++offset)
                    QCOMPARE(answer(this->text(), side, offset, kind.boundary),
                             plain.answer(side, offset, text));
        }
    }

    // Lines are the rows the box shows, paragraphs what lies between line breaks;
    // each with its line break.
    void linesAndParagraphs_data() {
        QTest::addColumn<int>("boundary");
        QTest::addColumn<int>("offset");
        // Three answers per row, in the order before, at, after.
        QTest::addColumn<QStringList>("answers");
        // Rows: "ab", "cd", "", "ef gh " x 20 wrapped into two rows at 71, "end".
        const auto line = QAccessible::LineBoundary;
        const auto paragraph = QAccessible::ParagraphBoundary;
        // Offset 2 lies on the CR; the line runs through its line break to 4.
        QTest::newRow("line at a CR LF")
            << int(line) << 2
            << QStringList{"before 2 [0,0) ", "at 2 [0,4) ab\r\n", "after 2 [4,7) cd\n"};
        // The text laid out: "ab\r\n" [0,4), "cd\n" [4,7), "\n" [7,8), twenty "ef gh " [8,128)
        // wrapped into [8,71) and [71,130) with the CR LF, "end" [130,133).
        QTest::newRow("line at an empty line")
            << int(line) << 7
            << QStringList{"before 7 [4,7) cd\n", "at 7 [7,8) \n", "after 7 [8,71) 63 units"};
        QTest::newRow("line at the end")
            << int(line) << 133
            << QStringList{"before 133 [71,130) 59 units", "at 133 [130,133) end",
                           "after 133 [133,133) "};
        // A paragraph ignores wrapping: the long line is one paragraph [8,130), 122 units with its
        // CR LF.
        QTest::newRow("paragraph in a wrapped line")
            << int(paragraph) << 100
            << QStringList{"before 100 [7,8) \n", "at 100 [8,130) 122 units",
                           "after 100 [130,133) end"};
        QTest::newRow("paragraph at the start")
            << int(paragraph) << 0
            << QStringList{"before 0 [0,0) ", "at 0 [0,4) ab\r\n", "after 0 [4,7) cd\n"};
        // After setText the caret is at 0, so -2 gives the same ranges as offset 0.
        QTest::newRow("the caret's line, by -2")
            << int(line) << -2
            << QStringList{"before -2 [0,0) ", "at -2 [0,4) ab\r\n", "after -2 [4,7) cd\n"};
    }
    void linesAndParagraphs() {
        QFETCH(int, boundary);
        QFETCH(int, offset);
        box->setText(QStringLiteral("ab\r\ncd\n\n") + QStringLiteral("ef gh ").repeated(20) +
                     QStringLiteral("\r\nend"));
        // The rows are the font's: where its widths wrap the long line elsewhere (the
        // Windows build's fonts under wine), the rows in the table do not hold.
        if (boundary == int(QAccessible::LineBoundary) && box->rows().start(4) != 71)
            QSKIP("this platform's font wraps the long line at another place");
        QStringList answers;
        for (const Side side : {Before, At, After})
            answers << answer(text(), side, offset, QAccessible::TextBoundaryType(boundary));
        QTEST(answers, "answers");
    }

    // In a dump of 64 MiB on one line, a query answers with a piece around the
    // offset: a word or a paragraph of it, as long as its neighbourhood allows.
    void aLargeTextIsReadAPieceAtATime() {
        // middle is 33,554,432. The caps below are kPiece on each side of it, well inside the
        // text.
        box->setText(largeText());
        QTRY_VERIFY(!box->isWrapping());
        const int middle = static_cast<int>(largeText().size() / 2);
        const int piece = static_cast<int>(kPiece);
        int start = -2;
        int end = -2;
        // Each of these items would be the whole 64 MiB string; the interface returns only the
        // piece [middle - kPiece, middle + kPiece).
        for (const auto boundary : {QAccessible::WordBoundary, QAccessible::SentenceBoundary,
                                    QAccessible::ParagraphBoundary}) {
            const QString found = text()->textAtOffset(middle, boundary, &start, &end);
            QCOMPARE(start, middle - piece);
            QCOMPARE(end, middle + piece);
            QCOMPARE(found, largeText().mid(start, end - start));
        }
        // A line is the row the box shows, taken from its own row table rather than capped.
        const QString row = text()->textAtOffset(middle, QAccessible::LineBoundary, &start, &end);
        const qsizetype shown = box->rows().rowOf(middle);
        QCOMPARE(start, box->rows().start(shown));
        QCOMPARE(end, box->rows().start(shown + 1));
        QCOMPARE(row, largeText().mid(start, end - start));
        // Character after is the single unit at middle + 1.
        QCOMPARE(text()->textAfterOffset(middle, QAccessible::CharBoundary, &start, &end),
                 largeText().mid(middle + 1, 1));
        // A new text of 64 MiB is announced by its start.
        QCOMPARE(announced, (QStringList{QStringLiteral("insert 0 %1 units").arg(piece)}));
    }

    void caretAndSelectionAreSet() {
        // Offsets: a 0, b 1, CR 2, LF 3, c 4, d 5, the emoji 6 and 7; the size is 8.
        box->setText(QStringLiteral("ab\r\ncd😀"));
        QAccessibleTextInterface *iface = text();
        // The caret goes to the second offset given, here 5. The selected text shows the CR LF as
        // a single "\n".
        iface->setSelection(0, 1, 5);
        QCOMPARE(iface->selectionCount(), 1);
        int start = -2;
        int end = -2;
        iface->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(1, 5));
        QCOMPARE(iface->cursorPosition(), 5);
        QCOMPARE(box->selectedText(), QStringLiteral("b\nc"));
        // Backwards, and inside a CR LF or a surrogate pair: whole characters.
        iface->setSelection(0, 7, 3);
        iface->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(2, 6));
        QCOMPARE(iface->cursorPosition(), 2);
        iface->removeSelection(0);
        QCOMPARE(iface->selectionCount(), 0);
        QCOMPARE(iface->cursorPosition(), 2);
        iface->addSelection(0, 8);
        QCOMPARE(box->selectedText(), QStringLiteral("ab\ncd😀"));
        // Setting the caret through the interface drops the selection.
        iface->setCursorPosition(1);
        QCOMPARE(box->cursorPosition(), 1);
        QVERIFY(!box->document().hasSelection());
    }

    // The input box takes edits, each a step of its own for undo; the output box
    // none.
    void editsThroughTheInterface_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("result");
        // insertText(2, "--") puts the dashes before the CR LF.
        QTest::newRow("insert") << false << "insert"
                                << "ab--\r\ncd";
        QTest::newRow("delete") << false << "delete"
                                << "a\r\ncd";
        // replaceText(2, 4, "--") replaces the whole CR LF.
        QTest::newRow("replace a CR LF") << false << "replace"
                                         << "ab--cd";
        // The read-only rows expect the text unchanged.
        QTest::newRow("read-only: insert") << true << "insert"
                                           << "ab\r\ncd";
        QTest::newRow("read-only: delete") << true << "delete"
                                           << "ab\r\ncd";
    }
    void editsThroughTheInterface() {
        QFETCH(bool, readOnly);
        QFETCH(QString, edit);
        const QString original = QStringLiteral("ab\r\ncd");
        box->setText(original);
        box->setReadOnly(readOnly);
        // An assistive technology may hold the interface from before the box became
        // read-only.
        auto *editable = static_cast<TextViewAccessible *>(accessible());
        if (edit == QStringLiteral("insert"))
            editable->insertText(2, QStringLiteral("--"));
        else if (edit == QStringLiteral("delete"))
            editable->deleteText(1, 2);
        else
            editable->replaceText(2, 4, QStringLiteral("--"));
        QTEST(box->text().toString(), "result");
        // One undo must restore the original, so each edit is a single undo step; in a read-only
        // box nothing changed and the undo leaves it so.
        box->undo();
        QCOMPARE(box->text().toString(), original);
    }

    // Each change of text, caret and selection, with only the text it changed.
    void announcesEachChange_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("events");
        // The text is "ab\r\ncd" with the caret at 2, before the CR.
        QTest::newRow("typing") << "type" << QStringList{"insert 2 x", "caret 3"};
        QTest::newRow("Backspace") << "backspace" << QStringList{"remove 1 b", "caret 1"};
        // Delete takes the whole CR LF; the caret stays at 2, so no caret event follows.
        QTest::newRow("Delete") << "delete" << QStringList{"remove 2 \r\n"};
        QTest::newRow("Shift+Right") << "select" << QStringList{"caret 4", "selection 2 4"};
        // Shift+Right first selects the CR LF [2,4). Typing replaces it in one update event, and
        // the cleared selection is announced as -1 -1.
        QTest::newRow("typing over a selection")
            << "type over" << QStringList{"update 2 \r\n -> x", "caret 3", "selection -1 -1"};
        // A Backspace first removes "b" with the caret at 1; Ctrl+Z puts it back at 1.
        QTest::newRow("undo") << "undo" << QStringList{"insert 1 b", "caret 2"};
        QTest::newRow("a new text") << "set" << QStringList{"update 0 ab\r\ncd -> new", "caret 0"};
        // Inserting at the end through the interface leaves the caret at 8, after the dashes.
        QTest::newRow("edit through the interface")
            << "interface" << QStringList{"insert 6 --", "caret 8"};
        QTest::newRow("select all") << "select all" << QStringList{"caret 6", "selection 0 6"};
        // The insert is announced by its first kPiece units, and the caret lands after all 64 Mi
        // units.
        QTest::newRow("a large paste, by its start")
            << "paste"
            << QStringList{QStringLiteral("insert 2 %1 units").arg(kPiece),
                           QStringLiteral("caret %1").arg(2 + largeText().size())};
    }
    void announcesEachChange() {
        QFETCH(QString, action);
        box->setText(QStringLiteral("ab\r\ncd"));
        box->setCursorPosition(2);
        if (action == QStringLiteral("type over"))
            QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
        if (action == QStringLiteral("undo"))
            QTest::keyClick(box, Qt::Key_Backspace);
        // Events from setup and from the preparing key press are dropped, so only the action's
        // events are compared.
        announced.clear();
        if (action.startsWith(QStringLiteral("type")))
            QTest::keyClicks(box, QStringLiteral("x"));
        else if (action == QStringLiteral("backspace"))
            QTest::keyClick(box, Qt::Key_Backspace);
        else if (action == QStringLiteral("delete"))
            QTest::keyClick(box, Qt::Key_Delete);
        else if (action == QStringLiteral("select"))
            QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
        else if (action == QStringLiteral("undo"))
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        else if (action == QStringLiteral("set"))
            box->setText(QStringLiteral("new"));
        else if (action == QStringLiteral("interface"))
            static_cast<TextViewAccessible *>(accessible())->insertText(6, QStringLiteral("--"));
        else if (action == QStringLiteral("select all"))
            box->selectAll();
        else if (action == QStringLiteral("paste"))
            box->replaceText(2, 2, largeText());
        QTEST(announced, "events");
    }
};

QTEST_MAIN(tst_TextViewAccessible)
#include "tst_text_view_accessible.moc"
