// A text box for texts of any size and shape, editable or read-only: both of the
// window's text boxes are one. It keeps its text exactly as given (TextDocument),
// wraps it into rows at its width (TextRows) and lays out and paints only the rows
// in view, so that a dump of millions of characters on one line scrolls, edits and
// paints as fast as a short one. It scrolls by rows, drives two scroll bars beside
// it instead of its own, and edits as a plain text box does: typing, selection by
// mouse and keys, the clipboard and the X11 selection, undo and redo, a context
// menu and input methods. Assistive technology reads and edits it through
// TextViewAccessible, and hears of each change of its text, caret and selection.
#pragma once

#include "controls/FontDescription.h"
#include "controls/ScrollBarLink.h"
#include "controls/text/CaretMoves.h"
#include "controls/text/ClipboardText.h"
#include "controls/text/TextDocument.h"
#include "controls/text/TextRows.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QClipboard>

#include <memory>
#include <optional>

class QMenu;
class QTextLayout;

namespace platform {

class TextView : public QAbstractScrollArea {
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(QString horizontalScrollBarName READ horizontalScrollBarName WRITE
                   setHorizontalScrollBarName)
    Q_PROPERTY(
        QString verticalScrollBarName READ verticalScrollBarName WRITE setVerticalScrollBarName)

public:
    // Tab stops every half inch, as text boxes on Windows have them.
    static constexpr qreal kTabStop = 48;

    explicit TextView(QWidget *parent = nullptr);
    ~TextView() override;

    [[nodiscard]] bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);

    [[nodiscard]] QString horizontalScrollBarName() const { return linkedBars_.horizontalName(); }
    void setHorizontalScrollBarName(const QString &name) { linkedBars_.setHorizontalName(name); }
    [[nodiscard]] QString verticalScrollBarName() const { return linkedBars_.verticalName(); }
    void setVerticalScrollBarName(const QString &name) { linkedBars_.setVerticalName(name); }

    [[nodiscard]] FontDescription fontDescription() const { return fontDescriptionOf(*this); }
    void setFontDescription(const FontDescription &description) {
        applyFontDescription(*this, description);
    }

    // The text exactly as it was given and edited. Shared, not copied: another
    // thread may keep it while the box goes on editing its own.
    [[nodiscard]] const CompactText &text() const { return document_.text(); }
    void setText(CompactText text);
    void setText(QStringView text) { setText(CompactText(text)); }
    void clear() { setText(CompactText()); }
    [[nodiscard]] bool isEmpty() const { return text().isEmpty(); }

    [[nodiscard]] qsizetype cursorPosition() const { return document_.cursor(); }
    void setCursorPosition(qsizetype position);
    // Selects from `anchor` to `cursor`, the caret at `cursor`, and scrolls to it.
    void select(qsizetype anchor, qsizetype cursor);
    [[nodiscard]] qsizetype anchorPosition() const { return document_.anchor(); }
    [[nodiscard]] QString selectedText() const { return document_.selectedText(); }
    [[nodiscard]] const TextDocument &document() const { return document_; }
    // Replaces the text from `from` to `to` by `text`, one step for undo, the caret
    // after it, as a paste there would; a read-only box keeps its text.
    void replaceText(qsizetype from, qsizetype to, const QString &text);
    // The rows the text is wrapped into, the first one in view, and how many fit.
    [[nodiscard]] const TextRows &rows() const { return rows_; }
    // Whether rows are still being made, a slice between events: for a new large
    // text, or anew after a change of width or font.
    [[nodiscard]] bool isWrapping() const { return wrapTimer_.isActive(); }
    [[nodiscard]] qsizetype firstVisibleRow() const;
    [[nodiscard]] int rowsInView() const;
    // Scrolls the row of `position` into view.
    void ensureVisible(qsizetype position);
    // Where the character at `position` is drawn (at the end of the text, an empty
    // rectangle where the caret would be), and the character drawn at `point`, or -1:
    // in the viewport's coordinates.
    [[nodiscard]] QRect characterRect(qsizetype position) const;
    [[nodiscard]] qsizetype characterAt(QPoint point) const;

    [[nodiscard]] std::unique_ptr<QMenu> createStandardContextMenu();
    [[nodiscard]] QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

public Q_SLOTS:
    void selectAll();
    void copy();
    void cut();
    void paste();
    void undo();
    void redo();
    // Removes the selection or, without one, the character after the caret.
    void deleteForward();

Q_SIGNALS:
    void textChanged();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void timerEvent(QTimerEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    struct Command;
    static const Command kCommands[];
    // A replacement in the text, its texts shared with the document's history.
    struct Change {
        qsizetype position;
        CompactText removed;
        CompactText inserted;
    };

    [[nodiscard]] std::unique_ptr<QTextLayout> layOutRow(qsizetype row) const;
    [[nodiscard]] int rowHeight() const;
    [[nodiscard]] qreal textWidth() const;
    // The caret's moves over this box's rows, measured by its layouts.
    [[nodiscard]] CaretMoves caretMoves();
    [[nodiscard]] qsizetype caretRow() const { return caretRowOf(document_, rows_); }
    // Where `position` is drawn in the layout of `row`: past the preedit's caret
    // when it is the caret's.
    [[nodiscard]] int shownColumn(qsizetype row, qsizetype position) const;
    [[nodiscard]] QRect caretRect() const;
    [[nodiscard]] qsizetype rowAt(QPoint point) const;
    void moveCaret(CaretMove move, bool extend);
    // A selection made with keys becomes the primary selection as one made with the
    // mouse does: at once, or, while a key repeats, when it is let go, so that
    // holding Shift+Down through a large text starts no copy at every row.
    void offerKeySelection(bool repeating);
    void placeCaret(QPoint point, bool extend);
    // Runs an edit of the text; when memory runs out, says so and keeps the text.
    template <class Edit> void edit(Edit &&change);
    // Where a paste goes: the selection when it was asked for, while the text has
    // not changed since; else the caret when the text arrives.
    struct PasteTarget {
        quint64 revision;
        qsizetype anchor;
        qsizetype cursor;
    };
    // Pastes from `mode`. Where the owner reads the clipboard on a thread of its
    // own, and for a large text, the text goes in when it arrives.
    void insertFrom(QClipboard::Mode mode);
    void insertPasted(const std::optional<CompactText> &pasted, PasteTarget target);
    void insertAt(PasteTarget target, const CompactText &text, CompactText roomy = {});
    // Copies the selection; says so and returns false when it cannot be held.
    bool copySelection();
    void deleteBackward();
    void deleteWordBackward();
    void deleteWordForward();
    void insertLineBreak();
    [[nodiscard]] bool canUndo() const { return document_.canUndo(); }
    [[nodiscard]] bool canRedo() const { return document_.canRedo(); }
    [[nodiscard]] bool hasSelection() const { return document_.hasSelection(); }
    [[nodiscard]] bool canPaste() const;
    [[nodiscard]] bool hasText() const { return !isEmpty(); }
    // The rows being made anew if there are, else the rows shown.
    [[nodiscard]] const TextRows &latestRows() const {
        return pendingRows_ ? *pendingRows_ : rows_;
    }
    // Takes its widths by value: they may be the pending rows' own, which it replaces.
    void rewrap(CharacterWidths widths);
    void continueWrap();
    void updateScrollRange();
    void ensureCaretVisible();
    void ensureRowVisible(qsizetype row);
    void showCaret();
    // Tells assistive technology of the last change of the text, and of the caret and
    // the selection where they moved since they were last told.
    void announceChange();
    void announceText(qsizetype position, const CompactText &removed, const CompactText &inserted);
    void announceCaret();
    void dragTo(QPoint point);
    [[nodiscard]] bool isTripleClick(QPoint point) const;
    // Offers the selection to `mode`; false when it is too large to hold.
    bool offerSelection(QClipboard::Mode mode);
    // Hands `text` to the clipboard's owner or, for a small one, to Qt's clipboard.
    void offer(QClipboard::Mode mode, std::shared_ptr<const ClipboardText> text);

    TextDocument document_;
    std::optional<Change> lastChange_;
    qsizetype announcedCursor_ = 0;
    std::pair<qsizetype, qsizetype> announcedSelection_{-1, -1};
    TextRows rows_;
    // The font the rows shown are wrapped for, which they are drawn in: after a
    // change of font, the old rows are shown in the old font until the new ones
    // are complete, so that a click meanwhile lands where it is drawn.
    QFont rowsFont_;
    // The rows at a new width or font, while they are made; the old ones are shown.
    std::optional<TextRows> pendingRows_;
    QFont pendingFont_;
    QBasicTimer wrapTimer_;
    // The last selection offered to another program, while the clipboard holds it:
    // Ctrl+C after Ctrl+A hands on the same copy.
    std::weak_ptr<const ClipboardText> offered_;
    bool readOnly_ = false;
    bool caretShown_ = true;
    bool selecting_ = false;
    bool keySelectionToOffer_ = false;
    // The line a triple click selected, while the button is held.
    std::optional<std::pair<qsizetype, qsizetype>> clickedLine_;
    QPoint tripleClickPoint_;
    QBasicTimer tripleClickTimer_;
    QString preedit_;
    int preeditCursor_ = 0;
    QPoint dragPoint_;
    QBasicTimer blinkTimer_;
    QBasicTimer autoScrollTimer_;
    LinkedScrollBars linkedBars_;
};

} // namespace platform
