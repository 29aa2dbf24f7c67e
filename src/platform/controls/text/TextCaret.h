// Where the caret is and what it selects: the position, the anchor the selection
// runs from, whether the caret shows at the end of a row rather than at the start
// of the next (a position where a row wraps is both), and the x that Up, Down and
// the page keys keep through shorter rows. Every other move forgets that x, so no
// caller has to.
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <optional>

namespace platform {

class TextCaret {
public:
    [[nodiscard]] qsizetype position() const { return position_; }
    [[nodiscard]] qsizetype anchor() const { return anchor_; }
    [[nodiscard]] qsizetype selectionStart() const { return std::min(anchor_, position_); }
    [[nodiscard]] qsizetype selectionEnd() const { return std::max(anchor_, position_); }
    [[nodiscard]] bool hasSelection() const { return anchor_ != position_; }
    [[nodiscard]] bool atRowEnd() const { return atRowEnd_; }
    [[nodiscard]] std::optional<qreal> keptX() const { return keptX_; }

    // Puts the caret at `position`; with `extend` the selection runs on from the
    // anchor, else there is none.
    void moveTo(qsizetype position, bool extend = false, bool atRowEnd = false) {
        position_ = position;
        if (!extend)
            anchor_ = position;
        atRowEnd_ = atRowEnd;
        keptX_.reset();
    }
    // A move up or down the rows, which keeps `x` for the next one.
    void moveKeepingX(qsizetype position, bool atRowEnd, bool extend, qreal x) {
        moveTo(position, extend, atRowEnd);
        keptX_ = x;
    }
    void select(qsizetype anchor, qsizetype position) {
        moveTo(position);
        anchor_ = anchor;
    }

private:
    qsizetype anchor_ = 0;
    qsizetype position_ = 0;
    bool atRowEnd_ = false;
    std::optional<qreal> keptX_;
};

} // namespace platform
