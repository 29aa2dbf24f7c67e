/*
 * Holds an editable text, its caret and its undo history, and carries out every edit and caret
 * move on them. insert and removeTo build a Step and hand it to apply, which merges it into the
 * latest step when joins allows it and reserves history room before calling replace. replace
 * changes the text, tells the observer, and puts the text back if the observer throws. undo and
 * redo trade the text a step keeps for the one the document holds, so each kept step holds only
 * the text that is not in the document. Caret moves, undo and redo reset openRun_, so the next
 * edit starts a step of its own. Positions are snapped to whole characters, and word and line
 * searches are bounded so they stay quick on very long lines.
 */
#include "controls/text/TextDocument.h"

#include "controls/text/ClipboardText.h"

#include <QChar>

#include <algorithm>
#include <cstring>
#include <optional>

namespace platform {

namespace {

// ASCII punctuation but the underscore, which C names are made of: Qt's text boxes
// stop word moves at these.
bool isPunctuation(char16_t u) {
    return (u >= u'!' && u <= u'/') || (u >= u':' && u <= u'@') ||
           (u >= u'[' && u <= u'`' && u != u'_') || (u >= u'{' && u <= u'~');
}

// Whether `c` belongs to a word of punctuation or, if not, to a word of the rest.
bool isWordOf(bool punctuation, char16_t c) {
    return punctuation ? isPunctuation(c) : !QChar(c).isSpace() && !isPunctuation(c);
}

} // namespace

void TextDocument::setText(CompactText text) {
    // The old text leaves in `text` and is freed as setText returns; no observer is called here,
    // but revision_ still rises.
    std::swap(text_, text);
    caret_ = TextCaret();
    ++revision_;
    done_.clear();
    undone_.clear();
    historyUnits_ = 0;
    openRun_ = Edit::Other;
}

qsizetype TextDocument::bytesHeld() const {
    qsizetype bytes = text_.bytesHeld();
    for (const auto *steps : {&done_, &undone_})
        for (const Step &step : *steps)
            bytes += step.removed.bytesHeld() + step.inserted.bytesHeld();
    return bytes;
}

QString TextDocument::selectedText() const {
    // A selection never ends inside a CR LF: no LF after it ends a CR of its own.
    return withLineFeeds(text_.span().sliced(selectionStart(), selectionEnd() - selectionStart()))
        .toString();
}

qsizetype TextDocument::snapped(qsizetype position) const {
    // Clamped first, so -5 gives 0 and anything past the end gives size(). A position between CR
    // and LF or inside a surrogate pair moves back one: in "a\r\nb", 2 becomes 1.
    position = std::clamp<qsizetype>(position, 0, size());
    if (position > 0 && position < size()) {
        const char16_t before = text_[position - 1];
        const char16_t at = text_[position];
        if ((before == u'\r' && at == u'\n') ||
            (QChar::isHighSurrogate(before) && QChar::isLowSurrogate(at)))
            --position;
    }
    return position;
}

void TextDocument::moveCursor(qsizetype position, bool extend, bool atRowEnd) {
    caret_.moveTo(snapped(position), extend, atRowEnd);
    // Any caret move closes the open run, so typing after a click starts a new undo step.
    openRun_ = Edit::Other;
}

void TextDocument::moveCursorKeepingX(qsizetype position, bool atRowEnd, bool extend, qreal x) {
    caret_.moveKeepingX(snapped(position), atRowEnd, extend, x);
    openRun_ = Edit::Other;
}

void TextDocument::select(qsizetype anchor, qsizetype cursor) {
    caret_.select(snapped(anchor), snapped(cursor));
    openRun_ = Edit::Other;
}

void TextDocument::insert(const CompactText &text, Edit kind, CompactText roomy) {
    const qsizetype start = selectionStart();
    // roomy is used only when it replaces the whole text and is exactly as long as `text`;
    // otherwise it is dropped and the selection is spliced in place.
    if (start != 0 || selectionEnd() != size() || roomy.size() != text.size())
        roomy = CompactText();
    // The removed text is read before anything changes, and the caret as it stands becomes the
    // step's caretBefore for undo.
    apply({start, text_.mid(start, selectionEnd() - start), text, caret_}, kind, std::move(roomy));
}

void TextDocument::removeSelection() {
    insert(CompactText());
}

void TextDocument::removeTo(qsizetype position, Edit kind) {
    if (hasSelection()) {
        // With a selection, `kind` is ignored, so erasing a selection never joins a run.
        insert(CompactText(), Edit::Other);
        return;
    }
    // Undone, the caret goes back where it was, selecting nothing.
    const qsizetype from = std::min(snapped(position), cursor());
    const qsizetype to = std::max(snapped(position), cursor());
    // Ordering the snapped ends lets `position` lie on either side of the caret; in "a\r\nb" with
    // the caret at 1, removeTo(3) takes both units of the CR LF.
    apply({from, text_.mid(from, to - from), CompactText(), caret_}, kind);
}

bool TextDocument::joins(const Step &last, const Step &step, Edit kind) const {
    // Only a run of the same kind that apply left open can join, and Other never joins.
    if (kind != openRun_)
        return false;
    switch (kind) {
    case Edit::Typing:
        // Typing joins when it removes nothing and starts where the last insertion ended: a last
        // step at 5 that inserted 3 units takes in typing at 8.
        return step.removedUnits == 0 && last.position + last.insertedUnits == step.position;
    // With a run at 10, Backspace removing 1 unit at 9 joins, and so does Delete removing at 10.
    case Edit::Erasing:
        // Backspace erases just before the run, Delete where it is.
        return step.insertedUnits == 0 && last.insertedUnits == 0 &&
               (step.position + step.removedUnits == last.position ||
                step.position == last.position);
    case Edit::Other:
        break;
    }
    return false;
}

void TextDocument::apply(Step step, Edit kind, CompactText roomy) {
    // An empty replacement changes nothing and leaves history, revision and the open run as they
    // were.
    if (step.removed.isEmpty() && step.inserted.isEmpty())
        return;
    // Erasing a line break is treated as Other, so it neither joins the run before it nor opens a
    // run for the next erase.
    if (kind == Edit::Erasing && step.removed.span().contains(u'\n'))
        kind = Edit::Other;
    // Everything that allocates comes before the change of the text.
    std::optional<Step> joined;
    // A joined step keeps the first step's caretBefore, so undo puts the caret back where the run
    // began. Backspace's text goes before the run's text and Delete's goes after it. A joined
    // typing step only adds to insertedUnits, because the inserted text stays in the document.
    if (!done_.empty() && joins(done_.back(), step, kind)) {
        const Step &last = done_.back();
        if (kind == Edit::Typing)
            joined =
                Step{last.position,    last.removed,      {},
                     last.caretBefore, last.removedUnits, last.insertedUnits + step.insertedUnits};
        else if (step.position < last.position)
            joined = Step{step.position, step.removed + last.removed, {}, last.caretBefore};
        else
            joined = Step{last.position, last.removed + step.removed, {}, last.caretBefore};
    } else {
        // Without a join, the push_back below needs a free slot; reserving it now means it cannot
        // throw once the text has changed.
        done_.reserve(done_.size() + 1);
    }
    // If replace throws, the text is as it was and nothing below has run, so the history is
    // untouched.
    replace(step.position, step.removed, step.inserted, std::move(roomy));
    caret_.moveTo(step.position + step.insertedUnits);
    step.inserted = CompactText();
    // Counted after inserted is dropped, so only removed units add to the history size; for a
    // joined step only the newly removed part is added, because the earlier part was counted
    // already.
    historyUnits_ += unitsOf(step);
    if (joined)
        done_.back() = std::move(*joined);
    else
        done_.push_back(std::move(step));
    // A new edit forgets the redo steps and their units.
    for (const Step &forgotten : undone_)
        historyUnits_ -= unitsOf(forgotten);
    undone_.clear();
    std::size_t dropped = 0;
    // Oldest steps go first, but the latest is never dropped. With a limit of 100 and steps of 80
    // and 50 units, the 80 goes and the 50 stays; a single step of 300 stays alone.
    while (historyUnits_ > historyLimit_ && dropped + 1 < done_.size())
        historyUnits_ -= unitsOf(done_[dropped++]);
    done_.erase(done_.begin(), done_.begin() + static_cast<std::ptrdiff_t>(dropped));
    // The kind is left open, so the next edit of the same kind may join this step.
    openRun_ = kind;
}

void TextDocument::replace(qsizetype position, const CompactText &removed,
                           const CompactText &inserted, CompactText roomy) {
    // A null roomy means a splice at `position`; a given one replaces the whole text by swapping.
    const bool whole = !roomy.isNull();
    // Both texts at the width the text will have, made before it changes: a wider
    // character widens the whole text, and what an observer's failure puts back
    // must fit it without another allocation.
    const bool wide = text_.isWide() || inserted.isWide();
    const CompactText insertedHere = CompactText::atWidth(inserted, wide);
    const CompactText removedHere = CompactText::atWidth(removed, wide);
    if (whole) {
        // The old text is now held in roomy, ready to be swapped back if the observer throws.
        text_.swap(roomy);
    } else {
        text_.makeRoom(inserted.size() - removed.size(), wide);
        text_.splice(position, removed.size(), insertedHere);
    }
    if (observer_) {
        try {
            // The observer gets the texts as given, not the copies widened for the document.
            observer_(position, removed, inserted);
        } catch (...) {
            // Putting the text back uses only what was made before the change, so the text is
            // restored and the exception reaches the caller with revision_ unchanged.
            if (whole)
                text_.swap(roomy);
            else
                text_.splice(position, inserted.size(), removedHere);
            throw;
        }
    }
    // Raised only once the observer has accepted the change.
    ++revision_;
}

void TextDocument::undo() {
    if (done_.empty())
        return;
    // Reserved first, so moving the step over cannot fail after the text has changed.
    undone_.reserve(undone_.size() + 1);
    Step &step = done_.back();
    // Over the whole text, the text taken back is the document's own, shared.
    const bool whole = step.position == 0 && step.insertedUnits == size();
    // The text the step inserted is read back from the document and becomes the step's inserted
    // text, so redo can put it in again.
    CompactText inserted = text_.mid(step.position, step.insertedUnits);
    replace(step.position, inserted, step.removed, whole ? withRoom(step.removed) : CompactText());
    // The caret and selection return to what they were before the step, with no kept x and no
    // row-end flag.
    caret_.select(step.caretBefore.anchor(), step.caretBefore.position());
    // The step now holds the inserted text instead of the removed one, and the count follows.
    historyUnits_ += inserted.size() - step.removed.size();
    step.inserted = std::move(inserted);
    step.removed = CompactText();
    undone_.push_back(std::move(step));
    done_.pop_back();
    // Undo closes the run, so typing after it starts a fresh step.
    openRun_ = Edit::Other;
}

void TextDocument::redo() {
    if (undone_.empty())
        return;
    done_.reserve(done_.size() + 1);
    Step &step = undone_.back();
    // This mirrors undo: the text to remove comes from the document and is kept for the next undo,
    // and the caret lands after the inserted units.
    const bool whole = step.position == 0 && step.removedUnits == size();
    CompactText removed = text_.mid(step.position, step.removedUnits);
    replace(step.position, removed, step.inserted, whole ? withRoom(step.inserted) : CompactText());
    caret_.moveTo(step.position + step.insertedUnits);
    historyUnits_ += removed.size() - step.inserted.size();
    step.removed = std::move(removed);
    step.inserted = CompactText();
    done_.push_back(std::move(step));
    undone_.pop_back();
    openRun_ = Edit::Other;
}

qsizetype TextDocument::previousPosition(qsizetype position) const {
    // Stepping back one unit and snapping treats a CR LF or a surrogate pair as one character: in
    // "a\r\nb", 3 gives 1.
    return position <= 0 ? 0 : snapped(position - 1);
}

qsizetype TextDocument::nextPosition(qsizetype position) const {
    if (position >= size())
        return size();
    const char16_t at = text_[position];
    // Past the end, `after` is 0, which is neither LF nor a low surrogate, so the last unit moves
    // by one.
    const char16_t after = position + 1 < size() ? text_[position + 1] : 0;
    const bool twoUnits = (at == u'\r' && after == u'\n') ||
                          (QChar::isHighSurrogate(at) && QChar::isLowSurrogate(after));
    return position + (twoUnits ? 2 : 1);
}

bool TextDocument::isWordUnit(qsizetype position) const {
    const QChar c(text_[position]);
    // Only double clicks use this; word moves go by isWordOf instead.
    return c.isLetterOrNumber() || c == u'_';
}

bool TextDocument::isLineBreakAt(qsizetype position) const {
    // A lone CR is no line break, so isBlankAt counts it as a blank; only the CR of a CR LF is
    // part of a break.
    return text_[position] == u'\n' ||
           (text_[position] == u'\r' && position + 1 < size() && text_[position + 1] == u'\n');
}

bool TextDocument::isBlankAt(qsizetype position) const {
    return QChar(text_[position]).isSpace() && !isLineBreakAt(position);
}

qsizetype TextDocument::previousWordStart(qsizetype position) const {
    if (position <= 0)
        return 0;
    // Right after an LF, the move goes back over the break only, taking CR LF as one.
    if (text_[position - 1] == u'\n')
        return previousPosition(position);
    const qsizetype limit = std::max<qsizetype>(0, position - kLongestWord);
    while (position > limit && isBlankAt(position - 1))
        --position;
    // The kind of word is set by the character just before the blanks; a line break belongs to
    // neither kind, so the scan stops after it. In "0x41, 0x42" from 6, the blank is skipped, the
    // comma is a word of its own, and the move ends at 4.
    const bool punctuation = position > limit && isPunctuation(text_[position - 1]);
    while (position > limit && isWordOf(punctuation, text_[position - 1]))
        --position;
    // Snapping keeps a limit that falls inside a pair from splitting it.
    return snapped(position);
}

qsizetype TextDocument::nextWordStart(qsizetype position) const {
    if (position >= size())
        return size();
    if (isLineBreakAt(position))
        return nextPosition(position);
    const qsizetype limit = std::min(size(), position + kLongestWord);
    // A blank at `position` belongs to neither kind, so only the blanks are skipped. From 0 in
    // "0x41, 0x42" the move stops at 4, before the comma; from 4 it goes past the comma and the
    // blank to 6.
    const bool punctuation = isPunctuation(text_[position]);
    while (position < limit && isWordOf(punctuation, text_[position]))
        ++position;
    while (position < limit && isBlankAt(position))
        ++position;
    return snapped(position);
}

std::pair<qsizetype, qsizetype> TextDocument::wordAt(qsizetype position) const {
    position = snapped(position);
    qsizetype begin = position, end = position;
    const qsizetype first = std::max<qsizetype>(0, position - kLongestWord);
    const qsizetype last = std::min(size(), position + kLongestWord);
    while (begin > first && isWordUnit(begin - 1))
        --begin;
    while (end < last && isWordUnit(end))
        ++end;
    // Off any word, the result is the one character at `position`, so a double click on a comma
    // selects the comma; at the end of the text the range is empty.
    if (begin == end)
        end = nextPosition(position);
    return {begin, end};
}

std::pair<qsizetype, qsizetype> TextDocument::lineAt(qsizetype position) const {
    position = snapped(position);
    const TextSpan text = text_.span();
    // Qt searches forward eight units at a time but backward one at a time: backward
    // goes piece by piece, each searched forward, so that a triple click in a dump
    // of many megabytes on one line answers at once.
    constexpr qsizetype kPiece = qsizetype(1) << 16;
    qsizetype start = 0;
    // Each piece is at most kPiece units ending at `end`; start stays 0 when no LF lies before
    // `position`.
    for (qsizetype end = position; end > 0; end -= kPiece) {
        const TextSpan piece =
            text.sliced(std::max<qsizetype>(0, end - kPiece), std::min(end, kPiece));
        if (piece.contains(u'\n')) {
            // In "ab\ncd\nef" at 4, the piece is [0, 4) and its last LF is at 2, so start is 3.
            start = end - piece.size() + piece.lastIndexOf(u'\n') + 1;
            break;
        }
    }
    // The LF at or after `position` ends the line and is included; without one the line runs to
    // the end of the text, so from 4 the result is {3, 6}.
    const qsizetype lineFeedAfter = text.indexOf(u'\n', position);
    return {start, lineFeedAfter < 0 ? size() : lineFeedAfter + 1};
}

} // namespace platform
