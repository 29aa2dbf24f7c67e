/*
 * Lets assistive technology read, select and edit a TextView through Qt's accessibility
 * interfaces. installTextViewAccessibility registers a factory once, and the factory wraps each
 * TextView in a TextViewAccessible. Reads go to the view's document, rows and text. Edits go
 * through the view's replaceText, so they share its undo and its read-only rule. Lines,
 * paragraphs, words and sentences are found only in a piece of bounded size around the offset, so
 * a huge one-line text stays cheap to query.
 */
#include "controls/text/TextViewAccessible.h"

#include "controls/text/TextView.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace platform {

namespace {

// The items of one kind (characters, words or sentences, by Unicode's rules) in a
// piece of a text: a word is a run of letters and digits, or what lies between two
// such runs, as in Qt's own text boxes. Qt's default text interface finds them in
// the whole text, and in Qt 6.4 loops for ever where no word follows the offset (a
// text that ends in a line break): this works on a piece around the offset.
class Items {
public:
    // The finder walks only the piece, and all positions given to and returned by the methods
    // below are relative to it.
    Items(QTextBoundaryFinder::BoundaryType type, const QString &piece)
        : finder_(type, piece)
        , words_(type == QTextBoundaryFinder::Word)
        , size_(piece.size()) {}

    // The item that holds `position`, the one before it and the one after it; an
    // empty one at the end.
    [[nodiscard]] std::pair<qsizetype, qsizetype> at(qsizetype position) {
        // Example with Word and the piece "ab cd" (boundaries at 0, 2, 3, 5): position 1 is no
        // edge, so the item is {0, 2}, "ab"; position 2 is an edge, so the item is {2, 3}, the
        // blank.
        if (position >= size_)
            return {size_, size_};
        return {isEdge(position) ? position : edgeBefore(position), edgeAfter(position)};
    }
    [[nodiscard]] std::pair<qsizetype, qsizetype> before(qsizetype position) {
        // The item before ends where the item holding `position` starts. In "ab cd", position 4
        // gives end 3 and start 2: the blank.
        const qsizetype end =
            position >= size_ || isEdge(position) ? position : edgeBefore(position);
        return {end == 0 ? 0 : edgeBefore(end), end};
    }
    [[nodiscard]] std::pair<qsizetype, qsizetype> after(qsizetype position) {
        if (position >= size_)
            return {size_, size_};
        // The item after starts at the next edge. In "ab cd", position 1 gives {2, 3}.
        const qsizetype start = edgeAfter(position);
        return {start, start == size_ ? size_ : edgeAfter(start)};
    }

private:
    // Where an item starts or ends: every boundary of characters and sentences; of
    // words, those next to a letter or a digit.
    [[nodiscard]] bool isCurrentEdge() const {
        // Word boundaries with neither reason are skipped, so a run of blanks or punctuation
        // between two words stays a single item.
        return !words_ || (finder_.boundaryReasons() &
                           (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem));
    }
    [[nodiscard]] bool isEdge(qsizetype position) {
        // The piece's own ends always count as edges, without moving the finder.
        if (position <= 0 || position >= size_)
            return true;
        finder_.setPosition(position);
        return finder_.isAtBoundary() && isCurrentEdge();
    }
    [[nodiscard]] qsizetype edgeBefore(qsizetype position) {
        finder_.setPosition(position);
        for (;;) {
            const qsizetype edge = finder_.toPreviousBoundary();
            // The finder returns -1 when no boundary precedes, which also ends the search at 0.
            if (edge <= 0)
                return 0;
            if (isCurrentEdge())
                return edge;
        }
    }
    [[nodiscard]] qsizetype edgeAfter(qsizetype position) {
        finder_.setPosition(position);
        for (;;) {
            const qsizetype edge = finder_.toNextBoundary();
            // Running off the end, or reaching it, gives the piece's size, so the loop always
            // ends.
            if (edge < 0 || edge >= size_)
                return size_;
            if (isCurrentEdge())
                return edge;
        }
    }

    QTextBoundaryFinder finder_;
    bool words_;
    qsizetype size_;
};

// Enough of a text around an offset to hold the grapheme cluster there.
constexpr qsizetype kLongestCharacter = 64;

// Any other class gets null, which leaves it to other factories and Qt's defaults.
QAccessibleInterface *createAccessible(const QString &className, QObject *object) {
    if (className == QLatin1String(TextView::staticMetaObject.className()))
        return new TextViewAccessible(static_cast<TextView *>(object));
    return nullptr;
}

} // namespace

void installTextViewAccessibility() {
    // A function-local static is initialised once, even across threads, so repeated calls never
    // install the factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(createAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

// The role stays EditableText even for a read-only box; state() and interface_cast() report
// whether it can be edited.
TextViewAccessible::TextViewAccessible(TextView *view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

TextView *TextViewAccessible::view() const {
    return static_cast<TextView *>(widget());
}

// The editable interface is checked on every cast, so a box made read-only stops offering edits at
// the next query.
void *TextViewAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface && !view()->isReadOnly())
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TextViewAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.multiLine = true;
    state.selectableText = true;
    state.readOnly = view()->isReadOnly();
    state.editable = !view()->isReadOnly();
    return state;
}

// Selection and caret

void TextViewAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const {
    const TextDocument &document = view()->document();
    // There is at most one selection, so any other index, or no selection, reports the empty range
    // 0..0.
    const bool exists = selectionIndex == 0 && document.hasSelection();
    *startOffset = exists ? static_cast<int>(document.selectionStart()) : 0;
    *endOffset = exists ? static_cast<int>(document.selectionEnd()) : 0;
}

int TextViewAccessible::selectionCount() const {
    return view()->document().hasSelection() ? 1 : 0;
}

void TextViewAccessible::addSelection(int startOffset, int endOffset) {
    // One selection only: a new one replaces it.
    setSelection(0, startOffset, endOffset);
}

void TextViewAccessible::removeSelection(int selectionIndex) {
    // Putting the caret where it already is collapses the selection without moving the caret.
    if (selectionIndex == 0)
        view()->setCursorPosition(view()->cursorPosition());
}

void TextViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    // The start offset becomes the anchor and the end offset the caret, and the view scrolls to
    // the caret.
    if (selectionIndex == 0)
        view()->select(startOffset, endOffset);
}

int TextViewAccessible::cursorPosition() const {
    return static_cast<int>(view()->cursorPosition());
}

void TextViewAccessible::setCursorPosition(int position) {
    view()->setCursorPosition(position);
}

// Text

int TextViewAccessible::characterCount() const {
    return static_cast<int>(view()->document().size());
}

QString TextViewAccessible::text(int startOffset, int endOffset) const {
    const qsizetype size = view()->document().size();
    // The end is clamped to no less than the start, so a reversed range gives an empty string.
    // Example: size 10, text(8, 3) gives start 8, end 8, "".
    const qsizetype start = std::clamp<qsizetype>(startOffset, 0, size);
    // -1 for the end, as AT-SPI asks for all of a text.
    const qsizetype end = endOffset < 0 ? size : std::clamp<qsizetype>(endOffset, start, size);
    return view()->text().span().sliced(start, end - start).toString();
}

QString TextViewAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int *startOffset, int *endOffset) const {
    return textNear(offset, boundaryType, Side::Before, startOffset, endOffset);
}

QString TextViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int *startOffset, int *endOffset) const {
    return textNear(offset, boundaryType, Side::At, startOffset, endOffset);
}

QString TextViewAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int *startOffset, int *endOffset) const {
    return textNear(offset, boundaryType, Side::After, startOffset, endOffset);
}

QString TextViewAccessible::textNear(int offset, QAccessible::TextBoundaryType boundaryType,
                                     Side side, int *startOffset, int *endOffset) const {
    const TextDocument &document = view()->document();
    const TextSpan text = document.text();
    const qsizetype size = document.size();
    const auto mid = [&](qsizetype position, qsizetype units) {
        return text.sliced(position, units).toString();
    };
    // Qt's conventions: -2 is the caret, -1 the end of the text.
    const qsizetype at = offset == -2 ? document.cursor() : offset == -1 ? size : offset;
    *startOffset = *endOffset = -1;
    // An offset outside the text gives -1 for both offsets and no text.
    if (at < 0 || at > size)
        return {};
    // In an empty text every boundary type yields the empty range 0..0.
    if (size == 0) {
        *startOffset = *endOffset = 0;
        return {};
    }

    // NoBoundary hands over the whole text, however large.
    if (boundaryType == QAccessible::NoBoundary) {
        *startOffset = 0;
        *endOffset = static_cast<int>(size);
        return text.toString();
    }
    if (boundaryType == QAccessible::LineBoundary ||
        boundaryType == QAccessible::ParagraphBoundary) {
        const auto around = [&](qsizetype position) {
            return boundaryType == QAccessible::LineBoundary ? rowAround(position)
                                                             : paragraphAround(position);
        };
        // Before takes the line or paragraph ending where this one starts, and After the one
        // starting where this one ends. Example: "ab\ncd" at 4 gives paragraph {3, 5}; Before
        // gives {0, 3}, "ab\n".
        Range range = around(at);
        if (side == Side::Before)
            range =
                range.start == 0 ? Range{0, 0} : Range{around(range.start - 1).start, range.start};
        else if (side == Side::After)
            range = range.end == size ? Range{size, size} : Range{range.end, around(range.end).end};
        *startOffset = static_cast<int>(range.start);
        *endOffset = static_cast<int>(range.end);
        return mid(range.start, range.end - range.start);
    }

    // Characters, words and sentences, in a piece around the offset.
    const qsizetype reach =
        boundaryType == QAccessible::CharBoundary ? kLongestCharacter : kLongestPiece;
    // The piece reaches further for words and sentences than for a single grapheme cluster, and
    // its ends go through document.snapped.
    const qsizetype from = document.snapped(at - reach);
    const qsizetype to = document.snapped(std::min(size, at + reach));
    Items items(boundaryType == QAccessible::CharBoundary   ? QTextBoundaryFinder::Grapheme
                : boundaryType == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                            : QTextBoundaryFinder::Sentence,
                mid(from, to - from));
    // The finder works in piece offsets, so `from` is added back to both ends of the result.
    const qsizetype inPiece = at - from;
    const auto [start, end] = side == Side::Before ? items.before(inPiece)
                              : side == Side::At   ? items.at(inPiece)
                                                   : items.after(inPiece);
    *startOffset = static_cast<int>(from + start);
    *endOffset = static_cast<int>(from + end);
    return mid(from + start, end - start);
}

TextViewAccessible::Range TextViewAccessible::rowAround(qsizetype position) const {
    // rows() are the rows shown; a text still being wrapped may leave a long stretch in its last
    // row.
    const TextRows &rows = view()->rows();
    const qsizetype size = view()->document().size();
    const qsizetype row = rows.rowOf(position);
    // The last row runs to the end of the text.
    const qsizetype end = row + 1 < rows.count() ? rows.start(row + 1) : size;
    // A row is short but for a run of blanks or a text still being wrapped.
    return {std::max(rows.start(row), position - kLongestPiece),
            std::min(end, std::max(position, rows.start(row)) + kLongestPiece)};
}

// A paragraph runs from just past the previous line break to just past its own, so it includes its
// trailing break. Each side looks no further than kLongestPiece from the position.
TextViewAccessible::Range TextViewAccessible::paragraphAround(qsizetype position) const {
    const TextSpan text = view()->text();
    const qsizetype from = std::max<qsizetype>(0, position - kLongestPiece);
    const qsizetype to = std::min(text.size(), position + kLongestPiece);
    // The index is relative to `from`, hence `from + before + 1` below.
    const qsizetype before = text.sliced(from, position - from).lastIndexOf(u'\n');
    const qsizetype after = text.sliced(position, to - position).indexOf(u'\n');
    return {before < 0 ? from : from + before + 1, after < 0 ? to : position + after + 1};
}

QString TextViewAccessible::attributes(int offset, int *startOffset, int *endOffset) const {
    // One font for the whole text, as Qt's text boxes describe theirs.
    const qsizetype size = view()->document().size();
    // Offset equal to the size is valid: the caret's place after the last character.
    if (offset < 0 || offset > size) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = 0;
    *endOffset = static_cast<int>(size);
    // The run always spans the whole text, since every character is drawn in the view's one font.
    const QFont font = view()->font();
    return QStringLiteral("font-family:\"%1\";font-size:%2pt;font-weight:%3;font-style:%4;")
        .arg(font.family())
        .arg(font.pointSizeF())
        .arg(font.bold() ? QStringLiteral("bold") : QStringLiteral("normal"),
             font.italic() ? QStringLiteral("italic") : QStringLiteral("normal"));
}

// Geometry

QRect TextViewAccessible::characterRect(int offset) const {
    // An offset equal to the size is allowed: the view gives the empty rectangle where the caret
    // would stand at the end.
    if (offset < 0 || offset > view()->document().size())
        return {};
    const QRect inView = view()->characterRect(offset);
    // The view answers in viewport coordinates; Qt's accessibility expects screen coordinates,
    // hence the mapping.
    return {view()->viewport()->mapToGlobal(inView.topLeft()), inView.size()};
}

int TextViewAccessible::offsetAtPoint(const QPoint &point) const {
    // The point is mapped from the screen into the viewport, and the view's -1 for no character
    // passes through as is.
    return static_cast<int>(view()->characterAt(view()->viewport()->mapFromGlobal(point)));
}

// Only the start is scrolled into view; the end index goes unused.
void TextViewAccessible::scrollToSubstring(int startIndex, int) {
    view()->ensureVisible(startIndex);
}

// Editing

void TextViewAccessible::deleteText(int startOffset, int endOffset) {
    // Deleting, inserting and replacing all go through one replaceText call: a single undo step,
    // with the caret after it.
    view()->replaceText(startOffset, endOffset, QString());
}

void TextViewAccessible::insertText(int offset, const QString &text) {
    view()->replaceText(offset, offset, text);
}

void TextViewAccessible::replaceText(int startOffset, int endOffset, const QString &text) {
    view()->replaceText(startOffset, endOffset, text);
}

} // namespace platform
