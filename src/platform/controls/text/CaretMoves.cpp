/*
 * Turns caret keys and clicks into cursor positions on the document, using the text's rows and a
 * measure of x along a row. The position where a wrapped row ends is also where the next row
 * starts. Each move therefore passes an atRowEnd flag along with the position, and caretRowOf
 * reads that flag back to tell which of the two rows the caret is drawn on.
 */
#include "controls/text/CaretMoves.h"

#include <algorithm>

namespace platform {

qsizetype caretRowOf(const TextDocument &document, const TextRows &rows) {
    const qsizetype cursor = document.cursor();
    const qsizetype row = rows.rowOf(cursor);
    // Example: "hello world" wrapped after "hello " has rows starting at 0 and 6, and a cursor at
    // 6 marked at row end shows at the end of row 0. After a '\n' the position belongs only to the
    // next row, so the flag is ignored there.
    if (document.caret().atRowEnd() && row > 0 && rows.start(row) == cursor &&
        document.text()[cursor - 1] != u'\n')
        return row - 1;
    return row;
}

CaretMoves::Place CaretMoves::rowEnd(qsizetype row) const {
    const qsizetype end = rows_.end(document_.text(), row);
    // The flag is set only when the next row starts right at this end, which is a wrap with no
    // newline between the rows. On the last row, or before a newline, it stays false.
    return {end, row + 1 < rows_.count() && rows_.start(row + 1) == end};
}

CaretMoves::Place CaretMoves::placeNear(qsizetype row, qreal x) const {
    row = std::clamp<qsizetype>(row, 0, rows_.count() - 1);
    const Place end = rowEnd(row);
    const qsizetype position =
        document_.snapped(std::min(end.position, measure_.positionAt(row, x)));
    return {position, end.atRowEnd && position == end.position};
}

void CaretMoves::placeOnRow(qsizetype row, qreal x, bool extend) {
    const Place place = placeNear(row, x);
    document_.moveCursor(place.position, extend, place.atRowEnd);
}

void CaretMoves::move(CaretMove move, bool extend, qsizetype pageRows) {
    const qsizetype cursor = document_.cursor();
    // Left and Right without Shift first end a selection, at its edge.
    const bool collapse = document_.hasSelection() && !extend;
    switch (move) {
    case CaretMove::PreviousChar:
        document_.moveCursor(
            collapse ? document_.selectionStart() : document_.previousPosition(cursor), extend);
        return;
    case CaretMove::NextChar:
        document_.moveCursor(collapse ? document_.selectionEnd() : document_.nextPosition(cursor),
                             extend);
        return;
    case CaretMove::PreviousWord:
        document_.moveCursor(document_.previousWordStart(cursor), extend);
        return;
    case CaretMove::NextWord:
        document_.moveCursor(document_.nextWordStart(cursor), extend);
        return;
    case CaretMove::PreviousRow:
    case CaretMove::NextRow:
    case CaretMove::PreviousPage:
    case CaretMove::NextPage: {
        const bool page = move == CaretMove::PreviousPage || move == CaretMove::NextPage;
        const bool down = move == CaretMove::NextRow || move == CaretMove::NextPage;
        const qsizetype row = caretRow();
        const qsizetype target = std::clamp<qsizetype>(
            row + (down ? 1 : -1) * (page ? pageRows : 1), 0, rows_.count() - 1);
        if (target == row) {
            // On the last row Shift+Down selects on to the end of the text, and on the
            // first Shift+Up to its start; any other move there keeps the caret and
            // the selection where they are, as in Qt's text boxes.
            if (extend && !page)
                document_.moveCursor(down ? document_.size() : 0, true);
            return;
        }
        // Successive up and down moves reuse the x kept from the first of them, so the caret
        // returns to its column after crossing a shorter row; otherwise the current x is used.
        const qreal x = document_.caret().keptX().value_or(caretX());
        const Place place = placeNear(target, x);
        document_.moveCursorKeepingX(place.position, place.atRowEnd, extend, x);
        return;
    }
    case CaretMove::RowStart:
        // caretRow puts a caret at a wrap's end on the earlier row, so Home goes to that row's
        // start.
        document_.moveCursor(rows_.start(caretRow()), extend);
        return;
    case CaretMove::RowEnd: {
        const Place end = rowEnd(caretRow());
        document_.moveCursor(end.position, extend, end.atRowEnd);
        return;
    }
    case CaretMove::DocumentStart:
        document_.moveCursor(0, extend);
        return;
    case CaretMove::DocumentEnd:
        document_.moveCursor(document_.size(), extend);
        return;
    }
}

} // namespace platform
