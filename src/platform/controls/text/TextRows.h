// The rows a text is shown in: every line, wrapped at a width, as the sorted list
// of the positions where rows start. It is the one place that knows rows; the view
// scrolls, moves the caret and paints by it. A row ends after its line break, after
// the blanks that follow the last word that fits, or, in a word wider than the
// width, after the last character that fits. Blanks at a row's end may pass the
// width, as in any text box.
//
// An edit rewraps from the row before it until the rows meet the old ones again,
// so typing in a text of a million rows touches only the rows it changes. In a
// long line without blanks every row is full, as wide as the box, and the rows
// after an edit start where they did until near the end of the line: they are
// kept, and only the line's last rows are wrapped anew.
#pragma once

#include "controls/text/CharacterWidths.h"
#include "controls/text/CompactText.h"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace platform {

class TextRows {
public:
    TextRows(CharacterWidths widths, qreal width);

    // Wraps the whole of `text` anew.
    void wrap(TextSpan text);
    // The same a slice at a time: starts anew, then wraps at most `rows` more rows
    // at each call, and says whether the whole text is wrapped. Until it is, the
    // last row known runs to the end of the text.
    void startWrap();
    bool wrapFurther(TextSpan text, qsizetype rows);
    [[nodiscard]] bool complete() const { return complete_; }
    // After `removed` units at `position` were replaced by `inserted` ones, giving
    // `text`; the rows are complete. Throws std::bad_alloc and then keeps the rows
    // as they were.
    void update(TextSpan text, qsizetype position, qsizetype removed, qsizetype inserted);

    [[nodiscard]] qsizetype count() const {
        return std::visit([](const auto &starts) { return qsizetype(starts.size()); }, starts_);
    }
    [[nodiscard]] qsizetype start(qsizetype row) const {
        return std::visit([row](const auto &starts) { return positionOf(starts[row]); }, starts_);
    }
    // Where the row's shown text ends: before its line break (CR LF or LF).
    [[nodiscard]] qsizetype end(TextSpan text, qsizetype row) const;
    // The row `position` is in; a position where a row wraps is in the later row.
    [[nodiscard]] qsizetype rowOf(qsizetype position) const;
    [[nodiscard]] const CharacterWidths &widths() const { return widths_; }
    [[nodiscard]] qreal width() const { return qreal(width_) / CharacterWidths::kUnitsPerPixel; }

private:
    // A row start is kept with one bit more: whether the row before it is full, a
    // run of printable ASCII without blanks that fills the box in a fixed-pitch font.
    [[nodiscard]] static qsizetype entry(qsizetype position, bool afterFullRow) {
        return position * 2 + afterFullRow;
    }
    [[nodiscard]] static qsizetype positionOf(qsizetype entry) { return entry >> 1; }
    [[nodiscard]] static bool followsFullRow(qsizetype entry) { return entry & 1; }
    // The entries take four bytes each for a text of up to this many units, and
    // eight beyond: a text's rows then take half the memory they would.
    static constexpr qsizetype kLongestTextOfShortEntries = (qsizetype(1) << 31) - 1;
    using ShortEntries = std::vector<std::uint32_t>;
    using LongEntries = std::vector<qsizetype>;
    // The entries as wide as a text of `size` units needs; they widen, never narrow.
    void holdEntriesFor(qsizetype size);
    // Old rows `from` to `to` whose starts hold after an edit.
    struct KeptRows {
        std::size_t from;
        std::size_t to;
    };

    // Where the row that starts at `start` ends and the next one starts; `full` says
    // whether the row is full.
    template <class Unit>
    [[nodiscard]] qsizetype nextRowStart(std::span<const Unit> text, qsizetype start,
                                         bool &full) const;
    // The same for a row of printable ASCII in a fixed-pitch font, which is most of
    // what a dump holds; -1 where the row is not one.
    template <class Unit>
    [[nodiscard]] qsizetype nextAsciiRowStart(std::span<const Unit> text, qsizetype start,
                                              bool &full) const;
    // Appends the entries of the rows after the one at `start` to `rows`, until
    // `stop` says a row starting at a position is known; returns where that is, or
    // -1 at the end.
    template <class Entries, class Stop>
    qsizetype wrapFrom(TextSpan text, qsizetype start, Entries &rows, Stop &&stop) const;
    // After an edit that moved the text behind it by `delta`, where a new full row
    // ends at `start`, which starts an old row: the old rows from there that
    // the new rows keep, if any.
    template <class Entries>
    [[nodiscard]] std::optional<KeptRows> keptFullRows(const Entries &starts, qsizetype start,
                                                       qsizetype delta) const;
    // Replaces entries [from, to) by `with`, in room already reserved.
    template <class Entries>
    static void replaceEntries(Entries &starts, std::size_t from, std::size_t to,
                               const std::vector<qsizetype> &with);
    template <class Entries>
    void update(Entries &starts, TextSpan text, qsizetype position, qsizetype removed,
                qsizetype inserted);

    CharacterWidths widths_;
    CharacterWidths::Width width_;
    std::variant<ShortEntries, LongEntries> starts_{ShortEntries{0}};
    bool complete_ = true;
};

} // namespace platform
