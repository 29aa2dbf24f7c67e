// The caret keys' moves without a widget: by character, word, row, page and
// document, with and without Shift, and the x that Up and Down keep through
// shorter rows.
#include "controls/text/CaretMoves.h"

#include <QTest>

using platform::CaretMove;
using platform::CaretMoves;
using platform::CharacterWidths;
using platform::TextDocument;
using platform::TextRows;

// Registers the list of moves as a metatype so that it can be a QTest data column.
Q_DECLARE_METATYPE(QList<CaretMove>)

namespace {

// At four cells a row: "ab " | "cd\n" | "efgh" | "ijkl\n" | "mn", starting at
// 0, 3, 6, 10 and 15; the third row wraps inside a word, with no line break.
const QString kText = QStringLiteral("ab cd\nefghijkl\nmn");

} // namespace

class tst_TextCaret : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the anchor, the cursor, and whether the caret stands at the end of a wrapped
    // row rather than at the next row's start. It then gives the moves, whether Shift is held, and
    // the anchor, cursor and flag expected afterwards.
    void moves_data() {
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<bool>("atRowEnd");
        QTest::addColumn<QList<CaretMove>>("moves");
        QTest::addColumn<bool>("extend");
        QTest::addColumn<int>("anchorAfter");
        QTest::addColumn<int>("cursorAfter");
        QTest::addColumn<bool>("atRowEndAfter");
        using M = CaretMove;
        QTest::newRow("next char")
            << 0 << 0 << false << QList{M::NextChar} << false << 1 << 1 << false;
        QTest::newRow("previous char at the start")
            << 0 << 0 << false << QList{M::PreviousChar} << false << 0 << 0 << false;
        // Without Shift, a character move on a selection only collapses it, here to its larger end
        // 4.
        QTest::newRow("next char ends a selection at its end")
            << 1 << 4 << false << QList{M::NextChar} << false << 4 << 4 << false;
        QTest::newRow("previous char ends a selection at its start")
            << 4 << 1 << false << QList{M::PreviousChar} << false << 1 << 1 << false;
        QTest::newRow("shift keeps the anchor")
            << 1 << 1 << false << QList{M::NextChar, M::NextChar} << true << 1 << 3 << false;
        // From 0 the next word starts after the blank, at 3; from 8 the previous one starts at 6,
        // after the line break.
        QTest::newRow("next word")
            << 0 << 0 << false << QList{M::NextWord} << false << 3 << 3 << false;
        QTest::newRow("previous word")
            << 8 << 8 << false << QList{M::PreviousWord} << false << 6 << 6 << false;
        // Position 10 is both row 2's end and row 3's start; the flag tells them apart.
        QTest::newRow("row end where the row wraps")
            << 7 << 7 << false << QList{M::RowEnd} << false << 10 << 10 << true;
        // 14 lies before the line break, so it belongs to row 3 alone and takes no flag.
        QTest::newRow("row end before a line break")
            << 11 << 11 << false << QList{M::RowEnd} << false << 14 << 14 << false;
        QTest::newRow("row start of a wrapped row")
            << 12 << 12 << false << QList{M::RowStart} << false << 10 << 10 << false;
        // With the flag, 10 is row 2's end, so Row start goes to 6, not 10.
        QTest::newRow("row start from a wrap's end")
            << 10 << 10 << true << QList{M::RowStart} << false << 6 << 6 << false;
        // Position 1 is x 1 on row 0; Down gives row 1's start 3 plus 1, which is 4.
        QTest::newRow("down keeps x")
            << 1 << 1 << false << QList{M::NextRow} << false << 4 << 4 << false;
        // Position 13 is x 3 on row 3; the last row is shorter, but the kept x brings Up back to
        // 13.
        QTest::newRow("down to a shorter row, and back up to x")
            << 13 << 13 << false << QList{M::NextRow, M::PreviousRow} << false << 13 << 13 << false;
        QTest::newRow("x is kept through two short rows")
            << 9 << 9 << false << QList{M::PreviousRow, M::PreviousRow, M::NextRow, M::NextRow}
            << false << 9 << 9 << false;
        // Down lands at 17 and Previous char at 16, so Up goes from x 1 to 10 + 1 = 11.
        QTest::newRow("another move forgets x")
            << 13 << 13 << false << QList{M::NextRow, M::PreviousChar, M::PreviousRow} << false
            << 11 << 11 << false;
        // At row 2's end x is 4; row 1 is "cd\n", so 3 + 4 = 7 is cut back to its line break at 5.
        QTest::newRow("up from a wrap's end")
            << 10 << 10 << true << QList{M::PreviousRow} << false << 5 << 5 << false;
        // Position 14 is x 4; Up gives 6 + 4 = 10, which is row 2's end, so the flag is set.
        QTest::newRow("up onto a wrap's end")
            << 14 << 14 << false << QList{M::PreviousRow} << false << 10 << 10 << true;
        QTest::newRow("down from the last row stays on it")
            << 16 << 16 << false << QList{M::NextRow} << false << 16 << 16 << false;
        QTest::newRow("up from the first row stays on it")
            << 2 << 2 << false << QList{M::PreviousRow} << false << 2 << 2 << false;
        // At the edges, as in QPlainTextEdit: Shift+Down and Shift+Up select on to the
        // end or the start, and other moves keep the selection.
        QTest::newRow("down on the last row keeps the selection")
            << 15 << 16 << false << QList{M::NextRow} << false << 15 << 16 << false;
        QTest::newRow("shift+down on the last row selects to the end")
            << 15 << 16 << false << QList{M::NextRow} << true << 15 << 17 << false;
        QTest::newRow("up on the first row keeps the selection")
            << 1 << 2 << false << QList{M::PreviousRow} << false << 1 << 2 << false;
        QTest::newRow("shift+up on the first row selects to the start")
            << 2 << 2 << false << QList{M::PreviousRow} << true << 2 << 0 << false;
        // Shift+Down takes the cursor to 17, at x 2 on the last row; Up then gives 10 + 2 = 12.
        QTest::newRow("shift+up after the end goes up from the end's x")
            << 16 << 16 << false << QList{M::NextRow, M::PreviousRow} << true << 16 << 12 << false;
        QTest::newRow("page down on the last row keeps the selection")
            << 15 << 16 << false << QList{M::NextPage} << false << 15 << 16 << false;
        QTest::newRow("shift+page down on the last row stays")
            << 16 << 16 << false << QList{M::NextPage} << true << 16 << 16 << false;
        // A page is two rows here: x 1 on row 0 becomes 6 + 1 = 7 on row 2.
        QTest::newRow("page down")
            << 1 << 1 << false << QList{M::NextPage} << false << 7 << 7 << false;
        QTest::newRow("page up selects")
            << 16 << 16 << false << QList{M::PreviousPage} << true << 16 << 7 << false;
        QTest::newRow("document end")
            << 2 << 2 << false << QList{M::DocumentEnd} << false << 17 << 17 << false;
        QTest::newRow("document start selects")
            << 9 << 9 << false << QList{M::DocumentStart} << true << 9 << 0 << false;
    }
    // Wraps the text at four one-cell characters a row, then sets up the selection and the row-end
    // flag before the moves.
    void moves() {
        QFETCH(int, anchor);
        QFETCH(int, cursor);
        QFETCH(bool, atRowEnd);
        QFETCH(QList<CaretMove>, moves);
        QFETCH(bool, extend);
        TextDocument document;
        document.setText(platform::CompactText(kText));
        TextRows rows(CharacterWidths([](QStringView) { return 1.0; }, 4), 4);
        rows.wrap(document.text());
        // The cases count on the five rows described above.
        QCOMPARE(rows.count(), 5);
        document.select(anchor, cursor);
        // Placed again on the same cursor so that the caret takes the row-end flag from the data.
        document.moveCursor(cursor, true, atRowEnd);
        // One cell a character, as the rows are wrapped.
        CaretMoves caret(
            document, rows,
            {[&](qsizetype row, qsizetype position) { return qreal(position - rows.start(row)); },
             [&](qsizetype row, qreal x) { return rows.start(row) + std::max(0, qRound(x)); }});
        // The last argument is the page size, two rows, which the page cases rely on.
        for (const CaretMove move : moves)
            caret.move(move, extend, 2);
        QTEST(int(document.anchor()), "anchorAfter");
        QTEST(int(document.cursor()), "cursorAfter");
        QTEST(document.caret().atRowEnd(), "atRowEndAfter");
    }
};

// Runs the test without a GUI application.
QTEST_GUILESS_MAIN(tst_TextCaret)
#include "tst_text_caret.moc"
