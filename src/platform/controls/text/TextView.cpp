/*
 * A scrollable, editable text box that keeps its text in document_ and the rows it is wrapped in
 * in rows_, and lays out and paints only the rows in view, one QTextLayout per row. Every change
 * to the text goes through edit(), which runs the change, announces it to assistive technology,
 * and handles std::bad_alloc; the document's change observer keeps rows_ in step with each change.
 * A large text is wrapped a time slice at a time under wrapTimer_: either rows_ themselves for a
 * new text, or pendingRows_ for a new width or font, which replace rows_ once complete. Keys and
 * the context menu share kCommands, caret keys come from kCaretKeys, and clipboard text goes
 * through SelectionOwner where there is one, else through QClipboard.
 */
#include "controls/text/TextView.h"

#include "controls/ErrorBox.h"
#include "controls/text/SelectionOwner.h"
#include "controls/text/TextViewAccessible.h"
#include "threads/StartApart.h"
#include "threads/UiHandoff.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <utility>

namespace platform {

namespace {

// Blank pixels on each side of the viewport: textWidth() takes it off twice, rows are drawn from
// it, and rowAt() and placeCaret() subtract it from mouse points.
constexpr int kMargin = 4;
// A row longer than this holds only blanks or marks past the box's width; only
// its start is laid out.
constexpr qsizetype kLongestShownRow = 4096;
// Milliseconds between ticks of autoScrollTimer_ while a drag is above or below the viewport; each
// tick scrolls one row.
constexpr int kAutoScrollInterval = 50;
// Rows are made in slices of this many milliseconds between events, a few
// thousand rows a step, so that the window answers while a large text wraps.
constexpr qint64 kWrapSlice = 8;
// wrapForAWhile() reads the clock only between steps, so a slice can run past kWrapSlice by the
// time one step of this many rows takes.
constexpr qsizetype kRowsPerStep = 2048;
// A change is announced to assistive technology with at most this much of the text
// it removed and of the text it inserted: a paste of many megabytes, or a new text,
// is read from the box a piece at a time, not carried whole by an event.
constexpr qsizetype kLongestAnnouncement = qsizetype(1) << 16;

// A paste of at least this many units is made ready on a thread of its own.
constexpr qsizetype kLargePaste = qsizetype(1) << 20;

// Shown by edit(), insertFrom() and insertPasted() when the change or its preparation throws
// std::bad_alloc.
const QString kOutOfMemory =
    QStringLiteral("内存不足，无法容纳这么多数据。输入框中的数据保持不变。");
// Shown by copySelection() and cut() when the text for the clipboard cannot be built for lack of
// memory.
const QString kCopyOutOfMemory =
    QStringLiteral("内存不足，无法复制这么多数据。剪贴板中的数据保持不变。");
// Handed to SelectionOwner::offer() in offer() as the callback it runs when the offer fails.
const QString kClipboardBusyOnCopy =
    QStringLiteral("剪贴板正被其他程序占用，无法复制。剪贴板中的数据保持不变，请稍后再试。");
// Shown by insertPasted() when the text it is handed is std::nullopt.
const QString kClipboardBusyOnPaste =
    QStringLiteral("剪贴板正被其他程序占用，无法粘贴。请稍后再试。");

// The caret keys, as each platform names them.
struct CaretKey {
    QKeySequence::StandardKey key;
    CaretMove move;
    // True for the Select variants: the move keeps the anchor, and keyPressEvent() then offers the
    // selection.
    bool extend;
};
// Checked in order before kCommands in keyPressEvent(), and the first match wins, so a key bound
// both here and to a command moves the caret.
constexpr CaretKey kCaretKeys[] = {
    {QKeySequence::MoveToPreviousChar, CaretMove::PreviousChar, false},
    {QKeySequence::SelectPreviousChar, CaretMove::PreviousChar, true},
    {QKeySequence::MoveToNextChar, CaretMove::NextChar, false},
    {QKeySequence::SelectNextChar, CaretMove::NextChar, true},
    {QKeySequence::MoveToPreviousWord, CaretMove::PreviousWord, false},
    {QKeySequence::SelectPreviousWord, CaretMove::PreviousWord, true},
    {QKeySequence::MoveToNextWord, CaretMove::NextWord, false},
    {QKeySequence::SelectNextWord, CaretMove::NextWord, true},
    {QKeySequence::MoveToPreviousLine, CaretMove::PreviousRow, false},
    {QKeySequence::SelectPreviousLine, CaretMove::PreviousRow, true},
    {QKeySequence::MoveToNextLine, CaretMove::NextRow, false},
    {QKeySequence::SelectNextLine, CaretMove::NextRow, true},
    {QKeySequence::MoveToPreviousPage, CaretMove::PreviousPage, false},
    {QKeySequence::SelectPreviousPage, CaretMove::PreviousPage, true},
    {QKeySequence::MoveToNextPage, CaretMove::NextPage, false},
    {QKeySequence::SelectNextPage, CaretMove::NextPage, true},
    {QKeySequence::MoveToStartOfLine, CaretMove::RowStart, false},
    {QKeySequence::SelectStartOfLine, CaretMove::RowStart, true},
    {QKeySequence::MoveToEndOfLine, CaretMove::RowEnd, false},
    {QKeySequence::SelectEndOfLine, CaretMove::RowEnd, true},
    {QKeySequence::MoveToStartOfDocument, CaretMove::DocumentStart, false},
    {QKeySequence::SelectStartOfDocument, CaretMove::DocumentStart, true},
    {QKeySequence::MoveToEndOfDocument, CaretMove::DocumentEnd, false},
    {QKeySequence::SelectEndOfDocument, CaretMove::DocumentEnd, true},
};

// Qt's own texts for a text box's menu, in the language of Qt's loaded translation.
QString menuText(const char *text) {
    // The context names Qt's own text control, so the strings of kCommands find the translations
    // Qt ships for it; a string without one comes back as it is.
    return QCoreApplication::translate("QWidgetTextControl", text);
}

// Backspace with Shift deletes too, as in Qt's own text boxes: Shift is often
// still down from the character before.
bool isBackspace(const QKeyEvent *event) {
    // Only Shift and Keypad may be held besides Backspace; Ctrl+Backspace fails this test and is
    // matched earlier as DeleteStartOfWord in kCommands.
    return event->key() == Qt::Key_Backspace &&
           !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

// Wraps `rows` further for one slice of time; true when they are complete.
bool wrapForAWhile(TextRows &rows, TextSpan text) {
    QElapsedTimer clock;
    clock.start();
    // At least one step runs before the clock is read; the loop ends as soon as wrapFurther()
    // reports the whole text wrapped, or when the slice is used up.
    while (!rows.wrapFurther(text, kRowsPerStep))
        if (clock.elapsed() >= kWrapSlice)
            return false;
    return true;
}

// Ctrl+Y redoes everywhere, as it always did in these boxes, also where the
// platform's table names only Ctrl+Shift+Z (X11 without a desktop of its own).
bool isCtrlY(const QKeyEvent *event) {
    // Keypad is masked out, so Shift, Alt or Meta held with Ctrl+Y makes the comparison fail.
    return event->key() == Qt::Key_Y &&
           (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// Typing is non-empty text without Ctrl, Alt or Meta, every unit at or above 0x20 and not DEL:
// Shift is allowed, while a Tab key ("\t") fails here and is ignored.
bool isTyping(const QKeyEvent *event) {
    const QString text = event->text();
    if (text.isEmpty() ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() != 0x7f; });
}

} // namespace

// What the keys and the context menu both do: the menu's entries, in order, and
// the keys of the same name. An entry without a text is a key's alone.
struct TextView::Command {
    QKeySequence::StandardKey key;
    const char *menuText;
    // Called through this->* by keyPressEvent() and connected to the menu action by
    // createStandardContextMenu().
    void (TextView::*run)();
    // Read only by createStandardContextMenu(); null for the key-only entries, which never reach
    // the menu because their menuText is null.
    bool (TextView::*enabled)() const;
    // A command that edits is skipped in a read-only box: its key then falls through to
    // event->ignore(), and its menu entry is left out.
    bool edits;
    bool separatorAfter;
};

// Entries are matched in this order after kCaretKeys, and the ones with a text form the menu in
// this order; the Delete entry is enabled in the menu only with a selection, while its key also
// deletes the next character.
const TextView::Command TextView::kCommands[] = {
    {QKeySequence::Undo, "&Undo", &TextView::undo, &TextView::canUndo, true, false},
    {QKeySequence::Redo, "&Redo", &TextView::redo, &TextView::canRedo, true, true},
    {QKeySequence::Cut, "Cu&t", &TextView::cut, &TextView::hasSelection, true, false},
    {QKeySequence::Copy, "&Copy", &TextView::copy, &TextView::hasSelection, false, false},
    {QKeySequence::Paste, "&Paste", &TextView::paste, &TextView::canPaste, true, false},
    {QKeySequence::Delete, "Delete", &TextView::deleteForward, &TextView::hasSelection, true, true},
    {QKeySequence::SelectAll, "Select All", &TextView::selectAll, &TextView::hasText, false, false},
    {QKeySequence::DeleteStartOfWord, nullptr, &TextView::deleteWordBackward, nullptr, true, false},
    {QKeySequence::DeleteEndOfWord, nullptr, &TextView::deleteWordForward, nullptr, true, false},
    {QKeySequence::InsertParagraphSeparator, nullptr, &TextView::insertLineBreak, nullptr, true,
     false},
    {QKeySequence::InsertLineSeparator, nullptr, &TextView::insertLineBreak, nullptr, true, false},
};

TextView::TextView(QWidget *parent)
    : QAbstractScrollArea(parent)
    , rows_(CharacterWidths::of(font(), kTabStop), 1)
    , rowsFont_(font()) {
    // Neither bar is shown, but the vertical bar's value is the first shown row and drives all
    // scrolling, one unit per row.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    // The panel behind shows through; the text is drawn on it.
    viewport()->setAutoFillBackground(false);
    document_.setChangeObserver(
        [this](qsizetype position, const CompactText &removed, const CompactText &inserted) {
            // The whole text is new when the change starts at 0 and the inserted text is as long
            // as the document: a paste of 5 units over a 10-unit text gives position 0 and 5
            // inserted in a 5-unit document.
            if (position == 0 && inserted.size() == document_.size()) {
                // A new text as a whole, as a paste over everything makes it: wrapped a
                // slice at a time, as setText() wraps it.
                TextRows fresh(rows_.widths(), rows_.width());
                fresh.startWrap();
                if (!wrapForAWhile(fresh, text()))
                    wrapTimer_.start(0, this);
                rows_ = std::move(fresh);
            } else if (rows_.complete()) {
                // TextRows::update() needs complete rows, which is why the other two branches
                // rebuild them instead.
                rows_.update(text(), position, removed.size(), inserted.size());
            } else {
                // A new text still being wrapped is wrapped whole before it is edited.
                TextRows whole(rows_.widths(), rows_.width());
                whole.wrap(text());
                rows_ = std::move(whole);
            }
            // Pending rows for a new width or font were made from the old text, so they restart
            // and wrap the edited text from its start.
            if (pendingRows_)
                pendingRows_->startWrap();
            // Announced once the edit is done, with the caret where it then is.
            lastChange_ = Change{position, removed, inserted};
        });
    // rows_ start at a width of one pixel; this builds rows at the real text width and font, and
    // continueWrap() puts them in place at once for an ordinary text.
    rewrap(CharacterWidths::of(font(), kTabStop));
    installTextViewAccessibility();
}

TextView::~TextView() = default;

void TextView::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    // A read-only box takes no input method, so inputMethodEvent() is not reached for composing.
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
}

void TextView::setText(CompactText text) {
    // The old text is kept only while assistive technology is active; otherwise announceText()
    // returns at once and an empty one is enough.
    const CompactText before = QAccessible::isActive() ? this->text() : CompactText();
    TextRows rows(latestRows().widths(), textWidth());
    rows.startWrap();
    const bool complete = wrapForAWhile(rows, text);
    // The text is moved into the document only after wrapForAWhile() has read it, and the old rows
    // are replaced right after, so they never describe another text.
    document_.setText(std::move(text));
    rows_ = std::move(rows);
    // These rows replace any pending rewrap, which is dropped; its font becomes rowsFont_ so rows
    // are measured and painted with the same font.
    if (pendingRows_)
        rowsFont_ = pendingFont_;
    pendingRows_.reset();
    if (complete)
        wrapTimer_.stop();
    else
        wrapTimer_.start(0, this);
    verticalScrollBar()->setValue(0);
    updateScrollRange();
    viewport()->update();
    // The whole old text is announced as removed at 0 and the new one as inserted.
    announceText(0, before, this->text());
    announceCaret();
    Q_EMIT textChanged();
}

void TextView::setCursorPosition(qsizetype position) {
    document_.moveCursor(position);
    ensureCaretVisible();
    showCaret();
}

void TextView::select(qsizetype anchor, qsizetype cursor) {
    document_.select(anchor, cursor);
    ensureCaretVisible();
    showCaret();
}

void TextView::replaceText(qsizetype from, qsizetype to, const QString &text) {
    // A read-only box ignores the call; otherwise selecting [from, to) and inserting replaces that
    // range in one edit.
    if (readOnly_)
        return;
    edit([&] {
        document_.select(from, to);
        document_.insert(CompactText(text));
    });
}

template <class Edit> void TextView::edit(Edit &&change) {
    bool failed = false;
    try {
        // The change may throw std::bad_alloc; TextRows::update() keeps its rows as they were when
        // it throws.
        change();
    } catch (const std::bad_alloc &) {
        failed = true;
    }
    // Runs even after a failure, so a change the observer did record is still announced, once,
    // before the error box.
    announceChange();
    if (failed) {
        // A failed edit leaves the scroll range, caret and textChanged alone.
        showErrorBox(kOutOfMemory);
        return;
    }
    updateScrollRange();
    ensureCaretVisible();
    showCaret();
    Q_EMIT textChanged();
}

// Rows

int TextView::rowHeight() const {
    // At least one pixel, so rowsInView() and rowAt() never divide by zero; it measures rowsFont_,
    // the font the rows in place were wrapped for, not a pending one.
    return std::max(1, QFontMetrics(rowsFont_).lineSpacing());
}

qreal TextView::textWidth() const {
    // A viewport 6 pixels wide gives 6 - 8 = -2, which becomes 1, so rows are never wrapped at a
    // width below one pixel.
    return std::max(1, viewport()->width() - 2 * kMargin);
}

int TextView::rowsInView() const {
    // A viewport 408 pixels high with rows of 20 gives (408 - 8) / 20 = 20 rows; a smaller one
    // still counts one.
    return std::max(1, (viewport()->height() - 2 * kMargin) / rowHeight());
}

qsizetype TextView::firstVisibleRow() const {
    // The scroll value may outrun the rows for a moment, as when rows_ are replaced, so it is
    // capped at the last row.
    return std::min<qsizetype>(verticalScrollBar()->value(), rows_.count() - 1);
}

void TextView::rewrap(CharacterWidths widths) {
    // The new rows keep being built while rows_ stay in use; pendingFont_ records the font so
    // rowsFont_ changes together with the rows.
    pendingRows_.emplace(std::move(widths), textWidth());
    pendingRows_->startWrap();
    pendingFont_ = font();
    // The timer starts before the first slice, and continueWrap() stops it when that slice already
    // finishes the text.
    wrapTimer_.start(0, this);
    // A text of ordinary size is done at once.
    continueWrap();
}

void TextView::continueWrap() {
    // Without a rewrap pending, it is rows_ themselves, a new text, that are wrapped further, and
    // scrolling and painting follow each slice.
    if (!pendingRows_) {
        if (wrapForAWhile(rows_, text()))
            wrapTimer_.stop();
        updateScrollRange();
        viewport()->update();
        return;
    }
    // Returning with the timer running lets events be handled before the next slice.
    if (!wrapForAWhile(*pendingRows_, text()))
        return;
    // The position at the top is taken from the old rows before they go, and its row in the new
    // ones is scrolled to: a top row starting at unit 12000 stays on top even where the new width
    // puts 12000 in another row.
    const qsizetype firstShown = rows_.start(firstVisibleRow());
    rows_ = std::move(*pendingRows_);
    rowsFont_ = pendingFont_;
    pendingRows_.reset();
    wrapTimer_.stop();
    updateScrollRange();
    verticalScrollBar()->setValue(static_cast<int>(rows_.rowOf(firstShown)));
    viewport()->update();
}

void TextView::updateScrollRange() {
    QScrollBar *bar = verticalScrollBar();
    // The last value leaves a full page in view: 1000 rows with 20 in view scroll to at most 980.
    const qsizetype last = std::max<qsizetype>(0, rows_.count() - rowsInView());
    bar->setPageStep(rowsInView());
    bar->setSingleStep(1);
    // The bar holds an int, so rows past INT_MAX cannot be scrolled to the top.
    bar->setRange(0, static_cast<int>(std::min<qsizetype>(last, INT_MAX)));
    horizontalScrollBar()->setRange(0, 0);
}

std::unique_ptr<QTextLayout> TextView::layOutRow(qsizetype row) const {
    const qsizetype start = rows_.start(row);
    // A row of 100000 blanks lays out only its first 4096 units; shownColumn() caps columns the
    // same way.
    const qsizetype end = std::min(rows_.end(text(), row), start + kLongestShownRow);
    QString shown = text().span().sliced(start, end - start).toString();
    // Each unit is drawn as CharacterWidths shows it, so the layout's glyphs match what the rows
    // were measured with.
    for (QChar &c : shown)
        c = CharacterWidths::shownAs(c.unicode());
    auto layout = std::make_unique<QTextLayout>(shown, rowsFont_);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    // The same kTabStop the CharacterWidths were made with, so tabs end where wrapping counted
    // them.
    option.setTabStopDistance(kTabStop);
    layout->setTextOption(option);
    // The uncommitted input method text is shown inside the caret's row, at the caret's offset
    // from the row start.
    if (!preedit_.isEmpty() && row == caretRow())
        layout->setPreeditArea(static_cast<int>(document_.cursor() - start), preedit_);
    layout->beginLayout();
    // NoWrap and a single line: QTextLayout never wraps here; TextRows alone decides where rows
    // break.
    layout->createLine().setPosition(QPointF(0, 0));
    layout->endLayout();
    return layout;
}

int TextView::shownColumn(qsizetype row, qsizetype position) const {
    // Past the layout cap the column stays at the cap; at the caret during composing it moves by
    // preeditCursor_: caret at 10 in a row from 4 with the preedit cursor at 2 gives column 8.
    const auto column = static_cast<int>(std::min(position - rows_.start(row), kLongestShownRow));
    const bool atPreedit =
        !preedit_.isEmpty() && position == document_.cursor() && row == caretRow();
    return column + (atPreedit ? preeditCursor_ : 0);
}

CaretMoves TextView::caretMoves() {
    // The two functions CaretMoves is given map a position on a row to an x, and an x on a row to
    // a position; each lays the row out anew.
    return CaretMoves(document_, rows_,
                      {[this](qsizetype row, qsizetype position) {
                           return layOutRow(row)->lineAt(0).cursorToX(shownColumn(row, position));
                       },
                       [this](qsizetype row, qreal x) {
                           return rows_.start(row) + layOutRow(row)->lineAt(0).xToCursor(x);
                       }});
}

QRect TextView::caretRect() const {
    const qsizetype row = caretRow();
    // Relative to the first shown row, so it is negative or below the viewport when the caret's
    // row is scrolled out of view.
    const int top = kMargin + static_cast<int>(row - firstVisibleRow()) * rowHeight();
    const qreal x = layOutRow(row)->lineAt(0).cursorToX(shownColumn(row, document_.cursor()));
    return QRect(kMargin + static_cast<int>(x), top, 1, rowHeight());
}

qsizetype TextView::rowAt(QPoint point) const {
    // Floor keeps rows above the first exact: y = 2 with rows of 20 gives floor(-0.1) = -1, the
    // row before the first shown.
    return firstVisibleRow() +
           static_cast<qsizetype>(std::floor(qreal(point.y() - kMargin) / rowHeight()));
}

void TextView::placeCaret(QPoint point, bool extend) {
    caretMoves().placeOnRow(rowAt(point), point.x() - kMargin, extend);
}

void TextView::moveCaret(CaretMove move, bool extend) {
    if (move == CaretMove::PreviousPage || move == CaretMove::NextPage) {
        QScrollBar *bar = verticalScrollBar();
        // The view scrolls a page first, then the caret moves as many rows; the scroll bar clamps
        // the value at either end.
        bar->setValue(bar->value() + (move == CaretMove::NextPage ? rowsInView() : -rowsInView()));
    }
    caretMoves().move(move, extend, rowsInView());
    ensureCaretVisible();
    showCaret();
}

void TextView::ensureVisible(qsizetype position) {
    // A position out of the text is clamped into [0, size] before its row is found.
    ensureRowVisible(rows_.rowOf(std::clamp<qsizetype>(position, 0, document_.size())));
}

QRect TextView::characterRect(qsizetype position) const {
    position = document_.snapped(position);
    const qsizetype row = rows_.rowOf(position);
    const auto layout = layOutRow(row);
    const QTextLine line = layout->lineAt(0);
    const qsizetype start = rows_.start(row);
    // The laid-out end: the row's shown end, or start + kLongestShownRow for a row cut short.
    const qsizetype shownEnd = start + layout->text().size();
    const qreal left = line.cursorToX(shownColumn(row, position));
    const qsizetype next = document_.nextPosition(position);
    qreal right = left;
    // Where the next position is the same one, at the text's end, right stays equal to left and
    // the rectangle has no width.
    if (next > shownEnd)
        // A line break, drawn as wide as a blank where it is selected.
        right = left + QFontMetrics(rowsFont_).horizontalAdvance(u' ');
    else if (next > position)
        right = line.cursorToX(shownColumn(row, next));
    const int top = kMargin + static_cast<int>(row - firstVisibleRow()) * rowHeight();
    return {kMargin + qRound(left), top, qRound(right) - qRound(left), rowHeight()};
}

qsizetype TextView::characterAt(QPoint point) const {
    const qsizetype row = rowAt(point);
    // -1 means no character: outside the viewport, above the first row or below the last.
    if (!viewport()->rect().contains(point) || row < 0 || row >= rows_.count())
        return -1;
    const auto layout = layOutRow(row);
    const QTextLine line = layout->lineAt(0);
    const qreal x = point.x() - kMargin;
    if (x < 0)
        return -1;
    // Within the row's text the character under x is taken, not the nearer gap between characters.
    if (x < line.naturalTextWidth())
        return document_.snapped(rows_.start(row) +
                                 line.xToCursor(x, QTextLine::CursorOnCharacter));
    // Past the row's text, its line break where it has one, as characterRect() puts it.
    const qsizetype shownEnd = rows_.end(text(), row);
    const qsizetype next = row + 1 < rows_.count() ? rows_.start(row + 1) : document_.size();
    // A row ends in a line break where the next row starts after its shown end and that end is not
    // the text's end: "ab\n" from 0 has its end at 2 and the next row at 3, so its break is at 2.
    const bool lineBreak = next > shownEnd && shownEnd < document_.size();
    return lineBreak && point.x() <= characterRect(shownEnd).right() ? shownEnd : -1;
}

void TextView::ensureCaretVisible() {
    ensureRowVisible(caretRow());
}

void TextView::ensureRowVisible(qsizetype row) {
    QScrollBar *bar = verticalScrollBar();
    // A row above the view becomes the top row, and one below becomes the bottom one: with the
    // view at 100 and 20 rows in view, row 130 scrolls it to 111.
    if (row < bar->value())
        bar->setValue(static_cast<int>(row));
    else if (row >= bar->value() + rowsInView())
        bar->setValue(static_cast<int>(row - rowsInView() + 1));
}

void TextView::showCaret() {
    // The caret shows at once and its blink starts over, so it does not vanish while the user
    // types or moves; a flash time of 0, or no focus, leaves it steady.
    caretShown_ = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0)
        blinkTimer_.start(flash / 2, this);
    else
        blinkTimer_.stop();
    viewport()->update();
    announceCaret();
}

// Assistive technology

void TextView::announceChange() {
    // exchange() clears the stored change, so each change is announced at most once.
    if (const std::optional<Change> change = std::exchange(lastChange_, std::nullopt))
        announceText(change->position, change->removed, change->inserted);
}

void TextView::announceText(qsizetype position, const CompactText &removed,
                            const CompactText &inserted) {
    if (!QAccessible::isActive())
        return;
    const auto piece = [](const CompactText &text) {
        // Only the first kLongestAnnouncement units of each side travel in the event.
        return text.span().first(std::min(text.size(), kLongestAnnouncement)).toString();
    };
    const int at = static_cast<int>(position);
    const auto announce = [this](QAccessibleTextCursorEvent &&event) {
        // Each event carries the caret where it is after the edit, not where the edit began.
        event.setCursorPosition(static_cast<int>(document_.cursor()));
        QAccessible::updateAccessibility(&event);
    };
    // Pure insertion, pure removal or replacement; a change that removed and inserted nothing is
    // not announced.
    if (removed.isEmpty() && !inserted.isEmpty())
        announce(QAccessibleTextInsertEvent(this, at, piece(inserted)));
    else if (inserted.isEmpty() && !removed.isEmpty())
        announce(QAccessibleTextRemoveEvent(this, at, piece(removed)));
    else if (!removed.isEmpty())
        announce(QAccessibleTextUpdateEvent(this, at, piece(removed), piece(inserted)));
}

void TextView::announceCaret() {
    const qsizetype cursor = document_.cursor();
    const auto selection = document_.hasSelection()
                               ? std::pair(document_.selectionStart(), document_.selectionEnd())
                               : std::pair<qsizetype, qsizetype>(-1, -1);
    // The remembered caret and selection are updated even while assistive technology is off, so
    // turning it on later does not announce old moves; no selection is kept as (-1, -1).
    const bool moved = std::exchange(announcedCursor_, cursor) != cursor;
    const bool reselected = std::exchange(announcedSelection_, selection) != selection;
    if (!QAccessible::isActive())
        return;
    if (moved) {
        QAccessibleTextCursorEvent event(this, static_cast<int>(cursor));
        QAccessible::updateAccessibility(&event);
    }
    if (reselected) {
        QAccessibleTextSelectionEvent event(this, static_cast<int>(selection.first),
                                            static_cast<int>(selection.second));
        event.setCursorPosition(static_cast<int>(cursor));
        QAccessible::updateAccessibility(&event);
    }
}

// Painting

void TextView::paintEvent(QPaintEvent *) {
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const qsizetype selectionStart = document_.selectionStart();
    const qsizetype selectionEnd = document_.selectionEnd();
    const qsizetype first = firstVisibleRow();
    // The caret is drawn only with focus and in the shown half of its blink; -1 matches no row.
    const qsizetype caret = hasFocus() && caretShown_ ? caretRow() : -1;
    const int height = rowHeight();
    for (qsizetype row = first; row < rows_.count(); ++row) {
        const int top = kMargin + static_cast<int>(row - first) * height;
        // Rows are drawn from the first shown one until a row would start below the viewport.
        if (top >= viewport()->height())
            break;
        const auto layout = layOutRow(row);
        const qsizetype start = rows_.start(row);
        const qsizetype end = start + layout->text().size();
        QList<QTextLayout::FormatRange> selection;
        if (selectionStart < end && selectionEnd > start) {
            QTextLayout::FormatRange range;
            // Selection 5 to 50 over a row laid out from 20 to 40 gives a range starting at 0 with
            // length 20.
            range.start = static_cast<int>(std::max(selectionStart, start) - start);
            range.length = static_cast<int>(std::min(selectionEnd, end) - start) - range.start;
            range.format.setBackground(palette().brush(QPalette::Highlight));
            range.format.setForeground(palette().brush(QPalette::HighlightedText));
            selection << range;
        }
        const QPointF origin(kMargin, top);
        layout->draw(&painter, origin, selection);
        // A selected line break shows as a blank's width of selection.
        const qsizetype shownEnd = rows_.end(text(), row);
        const qsizetype next = row + 1 < rows_.count() ? rows_.start(row + 1) : text().size();
        // A line break counts as selected when the selection covers it all, from the shown end to
        // the next row's start.
        if (next > shownEnd && selectionStart <= shownEnd && selectionEnd >= next)
            painter.fillRect(QRectF(kMargin + layout->lineAt(0).naturalTextWidth(), top,
                                    QFontMetrics(rowsFont_).horizontalAdvance(u' '), height),
                             palette().brush(QPalette::Highlight));
        if (row == caret)
            layout->drawCursor(&painter, origin, shownColumn(row, document_.cursor()));
    }
}

// Keys

void TextView::keyPressEvent(QKeyEvent *event) {
    for (const CaretKey &key : kCaretKeys) {
        if (event->matches(key.key)) {
            moveCaret(key.move, key.extend);
            // A selection made by keys is offered as the primary selection; during auto-repeat it
            // is held back until the key is released.
            if (key.extend)
                offerKeySelection(event->isAutoRepeat());
            return;
        }
    }
    for (const Command &command : kCommands) {
        // An editing command in a read-only box is passed over, so its key ends at
        // event->ignore().
        if (event->matches(command.key) && !(command.edits && readOnly_)) {
            (this->*command.run)();
            return;
        }
    }
    if (!readOnly_ && isCtrlY(event))
        redo();
    else if (!readOnly_ && isBackspace(event))
        deleteBackward();
    else if (!readOnly_ && isTyping(event))
        edit([this, typed = CompactText(event->text())] {
            document_.insert(typed, TextDocument::Edit::Typing);
        });
    else
        // Typing into a read-only box and keys it has no use for go on to the
        // window (Alt+F4, say).
        event->ignore();
}

void TextView::keyReleaseEvent(QKeyEvent *event) {
    // A release that is not part of auto-repeat offers the selection held back while the key
    // repeated, once.
    if (!event->isAutoRepeat() && std::exchange(keySelectionToOffer_, false))
        offerSelection(QClipboard::Selection);
    QAbstractScrollArea::keyReleaseEvent(event);
}

void TextView::offerKeySelection(bool repeating) {
    // Remembers only a repeating key's selection; a single press offers it now.
    keySelectionToOffer_ = repeating;
    if (!repeating)
        offerSelection(QClipboard::Selection);
}

// Clipboard and history

void TextView::selectAll() {
    document_.selectAll();
    // The whole text becomes the primary selection where the platform has one.
    offerSelection(QClipboard::Selection);
    viewport()->update();
    announceCaret();
}

void TextView::copy() {
    if (document_.hasSelection())
        copySelection();
}

bool TextView::copySelection() {
    // offerSelection() fails only when the clipboard text cannot be built for memory.
    if (offerSelection(QClipboard::Clipboard))
        return true;
    showErrorBox(kCopyOutOfMemory);
    return false;
}

void TextView::cut() {
    if (readOnly_ || !document_.hasSelection())
        return;
    // The cut text is a copy of its own, offered once it is removed: a cut that
    // memory does not allow leaves the clipboard as it was.
    const qsizetype from = document_.selectionStart();
    const qsizetype to = document_.selectionEnd();
    std::shared_ptr<const ClipboardText> text;
    try {
        text = std::make_shared<ClipboardText>(document_.text().mid(from, to - from), 0, to - from,
                                               document_.revision());
    } catch (const std::bad_alloc &) {
        showErrorBox(kCopyOutOfMemory);
        return;
    }
    // deleteForward() removes the selection through edit(); an unchanged revision means it failed,
    // and the clipboard is then left as it was.
    const quint64 before = document_.revision();
    deleteForward();
    if (document_.revision() == before)
        return;
    // The shared text offered for the old selection is let go, since the document no longer holds
    // it.
    offered_.reset();
    offer(QClipboard::Clipboard, std::move(text));
}

void TextView::paste() {
    insertFrom(QClipboard::Clipboard);
}

void TextView::insertFrom(QClipboard::Mode mode) {
    if (readOnly_)
        return;
    // The revision, anchor and cursor at the time of the request, so a text that arrives later
    // replaces this selection only if nothing was edited meanwhile.
    const PasteTarget target{document_.revision(), document_.anchor(), document_.cursor()};
    SelectionOwner *const owner = SelectionOwner::instance();
    try {
        // Where SelectionOwner takes the request, the text arrives through the callback; otherwise
        // Qt's clipboard is read here.
        if (owner &&
            owner->fetch(mode, this, [this, target](const std::optional<CompactText> &pasted) {
                insertPasted(pasted, target);
            }))
            return;
        insertPasted(CompactText::fromUtf16(QGuiApplication::clipboard()->text(mode)), target);
    } catch (const std::bad_alloc &) {
        showErrorBox(kOutOfMemory);
    }
}

void TextView::insertPasted(const std::optional<CompactText> &pasted, PasteTarget target) {
    // std::nullopt, rather than an empty text, is what reports the clipboard as busy.
    if (!pasted) {
        showErrorBox(kClipboardBusyOnPaste);
        return;
    }
    if (readOnly_ || pasted->isEmpty())
        return;
    // True when the paste is to replace everything, as after Select All, and no edit happened
    // since the request.
    const bool overTheWholeText = document_.revision() == target.revision &&
                                  std::min(target.anchor, target.cursor) == 0 &&
                                  std::max(target.anchor, target.cursor) == document_.size();
    // A small paste, or one into part of the text, is narrowed and inserted here at once.
    if (pasted->size() < kLargePaste || !overTheWholeText) {
        insertAt(target, pasted->narrowed());
        return;
    }
    // The text as the box keeps it, at one byte a character where it can be, is made
    // on a thread of its own: a paste of hundreds of megabytes over the whole text
    // then copies nothing on this one.
    try {
        startApart("hexloom-paste",
                   [pasted = *pasted, viewer = QPointer<QObject>(this), this, target] {
                       // When narrowing or the roomy copy runs out of memory, the text as pasted
                       // is inserted with an empty roomy one, and the insertion itself reports any
                       // failure.
                       CompactText text = pasted;
                       CompactText roomy;
                       try {
                           text = pasted.narrowed();
                           roomy = TextDocument::withRoom(text);
                       } catch (const std::bad_alloc &) {
                           // The box then copies the text itself, and says if it cannot.
                       }
                       // viewer, a QPointer to this box, is handed along with the insertion to run
                       // on the interface thread.
                       UiHandoff::postUnlessGone(
                           viewer, [this, target, text, roomy = std::move(roomy)]() mutable {
                               insertAt(target, text, std::move(roomy));
                           });
                   });
    } catch (const std::bad_alloc &) {
        showErrorBox(kOutOfMemory);
    }
}

void TextView::insertAt(PasteTarget target, const CompactText &text, CompactText roomy) {
    if (readOnly_)
        return;
    // The target's selection is restored only if the document is at the same revision; otherwise
    // the text goes over the current selection.
    if (document_.revision() == target.revision)
        document_.select(target.anchor, target.cursor);
    edit([&] { document_.insert(text, TextDocument::Edit::Other, std::move(roomy)); });
}

void TextView::deleteForward() {
    if (!readOnly_)
        edit([this] {
            document_.removeTo(document_.nextPosition(document_.cursor()),
                               TextDocument::Edit::Erasing);
        });
}

void TextView::deleteBackward() {
    // No read-only test of its own: keyPressEvent() calls it only in an editable box.
    edit([this] {
        document_.removeTo(document_.previousPosition(document_.cursor()),
                           TextDocument::Edit::Erasing);
    });
}

void TextView::deleteWordBackward() {
    // Called only through kCommands, whose entries that edit are passed over in a read-only box.
    edit([this] { document_.removeTo(document_.previousWordStart(document_.cursor())); });
}

void TextView::deleteWordForward() {
    edit([this] { document_.removeTo(document_.nextWordStart(document_.cursor())); });
}

void TextView::insertLineBreak() {
    // Enter inserts LF alone, never CR LF.
    edit([this] { document_.insert(CompactText(u"\n")); });
}

void TextView::undo() {
    // Checking canUndo() first keeps edit() from emitting textChanged when there is nothing to
    // undo; redo() does the same.
    if (!readOnly_ && document_.canUndo())
        edit([this] { document_.undo(); });
}

void TextView::redo() {
    if (!readOnly_ && document_.canRedo())
        edit([this] { document_.redo(); });
}

bool TextView::canPaste() const {
    // Text offered through SelectionOwner counts as pastable even when Qt's clipboard shows no
    // text.
    if (SelectionOwner *owner = SelectionOwner::instance();
        owner && owner->offered(QClipboard::Clipboard))
        return true;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

bool TextView::offerSelection(QClipboard::Mode mode) {
    QClipboard *clipboard = QGuiApplication::clipboard();
    // True, nothing offered, when there is no selection or the platform has no primary selection.
    if (!document_.hasSelection() ||
        (mode == QClipboard::Selection && !clipboard->supportsSelection()))
        return true;
    const qsizetype from = document_.selectionStart();
    const qsizetype to = document_.selectionEnd();
    // The text already offered is reused while it still holds this range at this revision, so
    // copying the same selection twice builds it once.
    std::shared_ptr<const ClipboardText> text = offered_.lock();
    try {
        if (!text || !text->holds(from, to, document_.revision())) {
            // How the clipboard text shares the document depends on whether the box can edit it.
            text = std::make_shared<ClipboardText>(document_.text(), from, to, document_.revision(),
                                                   readOnly_ ? ClipboardText::Sharing::Always
                                                             : ClipboardText::Sharing::UntilCopied);
            offered_ = text;
        }
    } catch (const std::bad_alloc &) {
        return false;
    }
    offer(mode, std::move(text));
    return true;
}

void TextView::offer(QClipboard::Mode mode, std::shared_ptr<const ClipboardText> text) {
    SelectionOwner *const owner = SelectionOwner::instance();
    // The owner takes texts of at least smallestCopy() units, and any text for a mode it already
    // offers, so its older offer is replaced.
    if (owner && (text->size() >= owner->smallestCopy() || owner->offered(mode))) {
        owner->offer(mode, std::move(text), this, [this] { showErrorBox(kClipboardBusyOnCopy); });
        return;
    }
    // QClipboard takes ownership of the QMimeData it is given.
    QGuiApplication::clipboard()->setMimeData(new ClipboardMimeData(std::move(text)), mode);
}

std::unique_ptr<QMenu> TextView::createStandardContextMenu() {
    auto menu = std::make_unique<QMenu>(this);
    for (const Command &command : kCommands) {
        // Key-only entries and, in a read-only box, editing entries are left out of the menu.
        if (!command.menuText || (command.edits && readOnly_))
            continue;
        QAction *action = menu->addAction(menuText(command.menuText), this, command.run);
        // The shortcut is shown in the menu; the keys themselves are handled by keyPressEvent().
        action->setShortcut(command.key);
        action->setEnabled((this->*command.enabled)());
        if (command.separatorAfter)
            menu->addSeparator();
    }
    return menu;
}

void TextView::contextMenuEvent(QContextMenuEvent *event) {
    // exec() returns once the menu closes, and the menu is destroyed with its unique_ptr.
    createStandardContextMenu()->exec(event->globalPos());
}

// Input methods

void TextView::inputMethodEvent(QInputMethodEvent *event) {
    if (readOnly_) {
        event->ignore();
        return;
    }
    // Only committed text or a replacement changes the document; a preedit-only event just updates
    // what is shown.
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        edit([this, event] {
            if (event->replacementLength() > 0) {
                // The replacement start is relative to the caret, so the range is selected and
                // then overwritten by the committed text.
                const qsizetype from = document_.cursor() + event->replacementStart();
                document_.select(from, from + event->replacementLength());
            }
            document_.insert(CompactText(event->commitString()), TextDocument::Edit::Typing);
        });
    }
    preedit_ = event->preeditString();
    // The preedit cursor defaults to the preedit's end unless a Cursor attribute places it.
    preeditCursor_ = static_cast<int>(preedit_.size());
    for (const QInputMethodEvent::Attribute &attribute : event->attributes())
        if (attribute.type == QInputMethodEvent::Cursor)
            preeditCursor_ = attribute.start;
    ensureCaretVisible();
    showCaret();
}

QVariant TextView::inputMethodQuery(Qt::InputMethodQuery query) const {
    const qsizetype row = caretRow();
    const qsizetype rowStart = rows_.start(row);
    switch (query) {
    case Qt::ImEnabled:
        return !readOnly_;
    case Qt::ImCursorRectangle:
        return caretRect().translated(viewport()->pos());
    case Qt::ImFont:
        return font();
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    case Qt::ImSurroundingText:
        // The input method sees only the caret's row, and the positions below are relative to its
        // start.
        return text().span().sliced(rowStart, rows_.end(text(), row) - rowStart).toString();
    case Qt::ImCursorPosition:
        return int(document_.cursor() - rowStart);
    case Qt::ImAnchorPosition:
        // The anchor is clamped into the caret's row, as the surrounding text holds only that row.
        return int(std::clamp(document_.anchor(), rowStart, rows_.end(text(), row)) - rowStart);
    case Qt::ImCurrentSelection:
        // A selection longer than kLongestShownRow units is reported as empty.
        return document_.selectionEnd() - document_.selectionStart() <= kLongestShownRow
                   ? document_.selectedText()
                   : QString();
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// Mouse

void TextView::mousePressEvent(QMouseEvent *event) {
    // Every press stays here: none falls through to the window behind.
    event->accept();
    const QPoint at = event->position().toPoint();
    clickedLine_.reset();
    // A left click soon after a double click, and near it, selects the whole line under it.
    if (event->button() == Qt::LeftButton && isTripleClick(at)) {
        tripleClickTimer_.stop();
        placeCaret(at, false);
        clickedLine_ = document_.lineAt(document_.cursor());
        document_.select(clickedLine_->first, clickedLine_->second);
        showCaret();
        selecting_ = true;
    } else if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        // Shift with a left click extends the selection from the anchor.
        placeCaret(at, event->modifiers() & Qt::ShiftModifier);
        ensureCaretVisible();
        showCaret();
        selecting_ = true;
    } else if (event->button() == Qt::MiddleButton && !readOnly_ &&
               QGuiApplication::clipboard()->supportsSelection()) {
        setFocus(Qt::MouseFocusReason);
        placeCaret(at, false);
        insertFrom(QClipboard::Selection);
    }
}

void TextView::mouseMoveEvent(QMouseEvent *event) {
    event->accept();
    if (!selecting_ || !(event->buttons() & Qt::LeftButton))
        return;
    dragPoint_ = event->position().toPoint();
    // Only y matters: the test point uses the viewport's horizontal center, and autoscroll runs
    // while the drag is above or below.
    if (viewport()->rect().contains(QPoint(viewport()->width() / 2, dragPoint_.y())))
        autoScrollTimer_.stop();
    else if (!autoScrollTimer_.isActive())
        autoScrollTimer_.start(kAutoScrollInterval, this);
    dragTo(dragPoint_);
}

bool TextView::isTripleClick(QPoint point) const {
    // Within the double-click interval started by mouseDoubleClickEvent(), and closer than the
    // drag distance measured as Manhattan length.
    return tripleClickTimer_.isActive() && (point - tripleClickPoint_).manhattanLength() <
                                               QGuiApplication::styleHints()->startDragDistance();
}

void TextView::dragTo(QPoint point) {
    placeCaret(point, true);
    if (clickedLine_) {
        // After a triple click the selection grows by whole lines.
        const auto [first, end] = *clickedLine_;
        const qsizetype cursor = document_.cursor();
        // Within the clicked line the selection is that line; below it, it runs from the line's
        // start to the end of the cursor's line; above it, from the line's end back to the start
        // of the cursor's line.
        if (cursor >= first && cursor < end)
            document_.select(first, end);
        else if (cursor >= end)
            document_.select(first, document_.lineAt(cursor).second);
        else
            document_.select(end, document_.lineAt(cursor).first);
    }
    showCaret();
}

void TextView::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    // Only the left button ends a selection drag; the selection is then offered as the primary
    // one.
    if (event->button() != Qt::LeftButton || !selecting_)
        return;
    selecting_ = false;
    clickedLine_.reset();
    autoScrollTimer_.stop();
    offerSelection(QClipboard::Selection);
}

void TextView::mouseDoubleClickEvent(QMouseEvent *event) {
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    placeCaret(event->position().toPoint(), false);
    // A double click selects the word at the clicked position and arms the triple-click timer.
    const auto [begin, end] = document_.wordAt(document_.cursor());
    document_.select(begin, end);
    selecting_ = false;
    offerSelection(QClipboard::Selection);
    showCaret();
    tripleClickPoint_ = event->position().toPoint();
    tripleClickTimer_.start(QGuiApplication::styleHints()->mouseDoubleClickInterval(), this);
}

void TextView::timerEvent(QTimerEvent *event) {
    if (event->timerId() == blinkTimer_.timerId()) {
        caretShown_ = !caretShown_;
        // Only the caret's rectangle is repainted, widened by 2 pixels on each side.
        viewport()->update(caretRect().adjusted(-2, 0, 2, 0));
    } else if (event->timerId() == wrapTimer_.timerId()) {
        continueWrap();
    } else if (event->timerId() == tripleClickTimer_.timerId()) {
        tripleClickTimer_.stop();
    } else if (event->timerId() == autoScrollTimer_.timerId()) {
        QScrollBar *bar = verticalScrollBar();
        // One row a tick, up when the drag is above the viewport, down otherwise; dragTo() then
        // extends the selection to the point.
        bar->setValue(bar->value() + (dragPoint_.y() < 0 ? -1 : 1));
        dragTo(dragPoint_);
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

// The box itself

bool TextView::event(QEvent *event) {
    // Polished before it is first shown: the layout is complete by then.
    if (event->type() == QEvent::Polish)
        linkedBars_.link(this);
    return QAbstractScrollArea::event(event);
}

void TextView::focusInEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusInEvent(event);
    showCaret();
}

void TextView::focusOutEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusOutEvent(event);
    blinkTimer_.stop();
    autoScrollTimer_.stop();
    // Losing focus ends a drag and offers any selection held back during key repeat.
    selecting_ = false;
    clickedLine_.reset();
    if (std::exchange(keySelectionToOffer_, false))
        offerSelection(QClipboard::Selection);
    viewport()->update();
}

void TextView::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    // Only a change of text width rewraps, keeping the same widths; a height change just resets
    // the scroll range.
    if (textWidth() != latestRows().width())
        rewrap(latestRows().widths());
    else
        updateScrollRange();
}

void TextView::changeEvent(QEvent *event) {
    QAbstractScrollArea::changeEvent(event);
    // A new font needs new character widths, so all rows are rebuilt for it.
    if (event->type() == QEvent::FontChange)
        rewrap(CharacterWidths::of(font(), kTabStop));
}

void TextView::scrollContentsBy(int, int) {
    // Rows are painted from firstVisibleRow(), so scrolling only needs a repaint.
    viewport()->update();
}

} // namespace platform
