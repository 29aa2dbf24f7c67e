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
bool isPunctuation(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'!' && u <= u'/') || (u >= u':' && u <= u'@') ||
           (u >= u'[' && u <= u'`' && u != u'_') || (u >= u'{' && u <= u'~');
}

// Whether `c` belongs to a word of punctuation or, if not, to a word of the rest.
bool isWordOf(bool punctuation, QChar c) {
    return punctuation ? isPunctuation(c) : !c.isSpace() && !isPunctuation(c);
}

} // namespace

void TextDocument::setText(QString text) {
    std::swap(text_, text);
    caret_ = TextCaret();
    ++revision_;
    done_.clear();
    undone_.clear();
    historyUnits_ = 0;
    openRun_ = Edit::Other;
}

QString TextDocument::selectedText() const {
    const qsizetype length = selectionEnd() - selectionStart();
    QString selected(length, Qt::Uninitialized);
    auto *const begin = reinterpret_cast<char16_t *>(selected.data());
    // A selection never ends inside a CR LF: no LF after it ends a CR of its own.
    const char16_t *const copied =
        copyWithLineFeeds(QStringView(text_).sliced(selectionStart(), length), 0, begin);
    selected.truncate(copied - begin);
    return selected;
}

qsizetype TextDocument::snapped(qsizetype position) const {
    position = std::clamp<qsizetype>(position, 0, size());
    if (position > 0 && position < size()) {
        const char16_t before = text_[position - 1].unicode();
        const char16_t at = text_[position].unicode();
        if ((before == u'\r' && at == u'\n') ||
            (QChar::isHighSurrogate(before) && QChar::isLowSurrogate(at)))
            --position;
    }
    return position;
}

void TextDocument::moveCursor(qsizetype position, bool extend, bool atRowEnd) {
    caret_.moveTo(snapped(position), extend, atRowEnd);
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

void TextDocument::insert(const QString &text, Edit kind, QString roomy) {
    const qsizetype start = selectionStart();
    if (start != 0 || selectionEnd() != size() || roomy.size() != text.size())
        roomy = QString();
    apply({start, text_.mid(start, selectionEnd() - start), text, caret_}, kind, std::move(roomy));
}

void TextDocument::removeSelection() {
    insert(QString());
}

void TextDocument::removeTo(qsizetype position, Edit kind) {
    if (hasSelection()) {
        insert(QString(), Edit::Other);
        return;
    }
    // Undone, the caret goes back where it was, selecting nothing.
    const qsizetype from = std::min(snapped(position), cursor());
    const qsizetype to = std::max(snapped(position), cursor());
    apply({from, text_.mid(from, to - from), QString(), caret_}, kind);
}

bool TextDocument::joins(const Step &last, const Step &step, Edit kind) const {
    if (kind != openRun_)
        return false;
    switch (kind) {
    case Edit::Typing:
        return step.removed.isEmpty() && last.position + last.inserted.size() == step.position;
    case Edit::Erasing:
        // Backspace erases just before the run, Delete where it is.
        return step.inserted.isEmpty() && last.inserted.isEmpty() &&
               (step.position + step.removed.size() == last.position ||
                step.position == last.position);
    case Edit::Other:
        break;
    }
    return false;
}

void TextDocument::apply(Step step, Edit kind, QString roomy) {
    if (step.removed.isEmpty() && step.inserted.isEmpty())
        return;
    if (kind == Edit::Erasing && step.removed.contains(u'\n'))
        kind = Edit::Other;
    // Everything that allocates comes before the change of the text.
    std::optional<Step> joined;
    if (!done_.empty() && joins(done_.back(), step, kind)) {
        const Step &last = done_.back();
        if (kind == Edit::Typing)
            joined =
                Step{last.position, last.removed, last.inserted + step.inserted, last.caretBefore};
        else if (step.position < last.position)
            joined = Step{step.position, step.removed + last.removed, {}, last.caretBefore};
        else
            joined = Step{last.position, last.removed + step.removed, {}, last.caretBefore};
    } else {
        done_.reserve(done_.size() + 1);
    }
    replace(step.position, step.removed, step.inserted, std::move(roomy));
    caret_.moveTo(step.position + step.inserted.size());
    historyUnits_ += unitsOf(step);
    if (joined)
        done_.back() = std::move(*joined);
    else
        done_.push_back(std::move(step));
    for (const Step &forgotten : undone_)
        historyUnits_ -= unitsOf(forgotten);
    undone_.clear();
    std::size_t dropped = 0;
    while (historyUnits_ > historyLimit_ && dropped + 1 < done_.size())
        historyUnits_ -= unitsOf(done_[dropped++]);
    done_.erase(done_.begin(), done_.begin() + static_cast<std::ptrdiff_t>(dropped));
    openRun_ = kind;
}

void TextDocument::replace(qsizetype position, const QString &removed, const QString &inserted,
                           QString roomy) {
    const bool whole = !roomy.isNull();
    if (whole) {
        text_.swap(roomy);
    } else {
        makeRoom(inserted.size() - removed.size());
        splice(position, removed.size(), inserted);
    }
    if (observer_) {
        try {
            observer_(position, removed, inserted);
        } catch (...) {
            if (whole)
                text_.swap(roomy);
            else
                splice(position, inserted.size(), removed);
            throw;
        }
    }
    ++revision_;
}

void TextDocument::makeRoom(qsizetype growth) {
    const qsizetype needed = std::max(size(), size() + growth);
    if (text_.isDetached() && needed <= text_.capacity())
        return;
    QString roomy = withRoom(text_, needed);
    text_.swap(roomy);
}

QString TextDocument::withRoom(QStringView text, qsizetype needed) {
    needed = std::max(needed, text.size());
    // Room to spare at both ends, so that typing into a large text does not copy it
    // at every key, wherever the caret is (see splice()).
    const qsizetype room = std::max<qsizetype>(needed / 8, 64);
    QString roomy(room + needed + room + 1, Qt::Uninitialized);
    roomy.truncate(room);
    roomy.append(text);
    // Qt moves a string's start forward when its first units are removed: the room
    // stays in front of the text, where prepend() takes it. Removing them all would
    // truncate instead, so one unit more stands behind the text meanwhile.
    roomy.append(QChar());
    roomy.remove(0, room);
    roomy.chop(1);
    return roomy;
}

void TextDocument::splice(qsizetype position, qsizetype removedUnits, QStringView inserted) {
    const qsizetype growth = inserted.size() - removedUnits;
    const qsizetype unitsAfter = size() - position - removedUnits;
    if (growth == 0 || position >= unitsAfter) {
        text_.replace(position, removedUnits, inserted.data(), inserted.size());
        return;
    }
    // Fewer units lie before the change than after it: those before move, into the
    // room in front of the text or out of the way of a shorter insertion, and a
    // typed key at the start of a long line costs no more than one at its end.
    if (growth > 0) {
        text_.prepend(inserted.first(growth));
        char16_t *const units = reinterpret_cast<char16_t *>(text_.data());
        std::memmove(units, units + growth, std::size_t(position) * sizeof(char16_t));
        std::copy(inserted.utf16(), inserted.utf16() + inserted.size(), units + position);
    } else {
        char16_t *const units = reinterpret_cast<char16_t *>(text_.data());
        std::memmove(units - growth, units, std::size_t(position) * sizeof(char16_t));
        std::copy(inserted.utf16(), inserted.utf16() + inserted.size(), units - growth + position);
        text_.remove(0, -growth);
    }
}

void TextDocument::undo() {
    if (done_.empty())
        return;
    undone_.reserve(undone_.size() + 1);
    Step &step = done_.back();
    replace(step.position, step.inserted, step.removed);
    caret_.select(step.caretBefore.anchor(), step.caretBefore.position());
    undone_.push_back(std::move(step));
    done_.pop_back();
    openRun_ = Edit::Other;
}

void TextDocument::redo() {
    if (undone_.empty())
        return;
    done_.reserve(done_.size() + 1);
    Step &step = undone_.back();
    replace(step.position, step.removed, step.inserted);
    caret_.moveTo(step.position + step.inserted.size());
    done_.push_back(std::move(step));
    undone_.pop_back();
    openRun_ = Edit::Other;
}

qsizetype TextDocument::previousPosition(qsizetype position) const {
    return position <= 0 ? 0 : snapped(position - 1);
}

qsizetype TextDocument::nextPosition(qsizetype position) const {
    if (position >= size())
        return size();
    const char16_t at = text_[position].unicode();
    const char16_t after = position + 1 < size() ? text_[position + 1].unicode() : 0;
    const bool twoUnits = (at == u'\r' && after == u'\n') ||
                          (QChar::isHighSurrogate(at) && QChar::isLowSurrogate(after));
    return position + (twoUnits ? 2 : 1);
}

bool TextDocument::isWordUnit(qsizetype position) const {
    return text_[position].isLetterOrNumber() || text_[position] == u'_';
}

bool TextDocument::isLineBreakAt(qsizetype position) const {
    return text_[position] == u'\n' ||
           (text_[position] == u'\r' && position + 1 < size() && text_[position + 1] == u'\n');
}

bool TextDocument::isBlankAt(qsizetype position) const {
    return text_[position].isSpace() && !isLineBreakAt(position);
}

qsizetype TextDocument::previousWordStart(qsizetype position) const {
    if (position <= 0)
        return 0;
    if (text_[position - 1] == u'\n')
        return previousPosition(position);
    const qsizetype limit = std::max<qsizetype>(0, position - kLongestWord);
    while (position > limit && isBlankAt(position - 1))
        --position;
    const bool punctuation = position > limit && isPunctuation(text_[position - 1]);
    while (position > limit && isWordOf(punctuation, text_[position - 1]))
        --position;
    return snapped(position);
}

qsizetype TextDocument::nextWordStart(qsizetype position) const {
    if (position >= size())
        return size();
    if (isLineBreakAt(position))
        return nextPosition(position);
    const qsizetype limit = std::min(size(), position + kLongestWord);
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
    if (begin == end)
        end = nextPosition(position);
    return {begin, end};
}

std::pair<qsizetype, qsizetype> TextDocument::lineAt(qsizetype position) const {
    position = snapped(position);
    const QStringView text(text_);
    // Qt searches forward eight units at a time but backward one at a time: backward
    // goes piece by piece, each searched forward, so that a triple click in a dump
    // of many megabytes on one line answers at once.
    constexpr qsizetype kPiece = qsizetype(1) << 16;
    qsizetype start = 0;
    for (qsizetype end = position; end > 0; end -= kPiece) {
        const QStringView piece =
            text.sliced(std::max<qsizetype>(0, end - kPiece), std::min(end, kPiece));
        if (piece.contains(u'\n')) {
            start = end - piece.size() + piece.lastIndexOf(u'\n') + 1;
            break;
        }
    }
    const qsizetype lineFeedAfter = text.indexOf(u'\n', position);
    return {start, lineFeedAfter < 0 ? size() : lineFeedAfter + 1};
}

} // namespace platform
