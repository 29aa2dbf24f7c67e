// The caret keys' moves, worked out on the text and its rows alone: the view hands
// in how it measures x along a row, and so do the tests. A move sets the document's
// caret; the view only scrolls to it and draws it.
#pragma once

#include "controls/text/TextDocument.h"
#include "controls/text/TextRows.h"

#include <functional>

namespace platform {

enum class CaretMove {
    PreviousChar,
    NextChar,
    PreviousWord,
    NextWord,
    PreviousRow,
    NextRow,
    PreviousPage,
    NextPage,
    RowStart,
    RowEnd,
    DocumentStart,
    DocumentEnd,
};

// Where a position is drawn along its row, and the position nearest an x on a row.
struct RowMeasure {
    std::function<qreal(qsizetype row, qsizetype position)> xOf;
    std::function<qsizetype(qsizetype row, qreal x)> positionAt;
};

// The row the caret shows in: at a wrap, the one before when it sits at its end.
[[nodiscard]] qsizetype caretRowOf(const TextDocument &document, const TextRows &rows);

class CaretMoves {
public:
    CaretMoves(TextDocument &document, const TextRows &rows, RowMeasure measure)
        : document_(document)
        , rows_(rows)
        , measure_(std::move(measure)) {}

    [[nodiscard]] qsizetype caretRow() const { return caretRowOf(document_, rows_); }
    [[nodiscard]] qreal caretX() const { return measure_.xOf(caretRow(), document_.cursor()); }
    // Puts the caret where a click at `x` on `row` does.
    void placeOnRow(qsizetype row, qreal x, bool extend);
    // Moves the caret as a key does; a page is `pageRows` rows.
    void move(CaretMove move, bool extend, qsizetype pageRows);

private:
    struct Place {
        qsizetype position;
        bool atRowEnd;
    };
    [[nodiscard]] Place placeNear(qsizetype row, qreal x) const;
    [[nodiscard]] Place rowEnd(qsizetype row) const;

    TextDocument &document_;
    const TextRows &rows_;
    RowMeasure measure_;
};

} // namespace platform
