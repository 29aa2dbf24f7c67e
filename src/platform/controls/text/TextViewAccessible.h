// What assistive technology (a screen reader, a magnifier) sees of a TextView: a
// text box, named after its label, whose text it reads by range, character, word,
// sentence, line or paragraph, whose caret and selection it reads and sets, and,
// in the input box, whose text it edits. A box may hold 64 MiB: every query copies
// only the range it answers with, and a word, sentence, line or paragraph is looked
// for no further than kLongestPiece from the offset asked about.
#pragma once

#include <QAccessibleWidget>

namespace platform {

class TextView;

class TextViewAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    static constexpr qsizetype kLongestPiece = qsizetype(1) << 16;

    explicit TextViewAccessible(TextView *view);

    void *interface_cast(QAccessible::InterfaceType type) override;
    [[nodiscard]] QAccessible::State state() const override;
    // The text is the box's whole content: no child (viewport, scroll bars) of its own.
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] QAccessibleInterface *child(int) const override { return nullptr; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    [[nodiscard]] QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    [[nodiscard]] int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    [[nodiscard]] int cursorPosition() const override;
    void setCursorPosition(int position) override;
    using QAccessibleWidget::text;
    [[nodiscard]] QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int *startOffset, int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int *startOffset, int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    [[nodiscard]] int characterCount() const override;
    [[nodiscard]] QRect characterRect(int offset) const override;
    [[nodiscard]] int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // QAccessibleEditableTextInterface: the input box only.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    enum class Side { Before, At, After };
    struct Range {
        qsizetype start;
        qsizetype end;
    };
    [[nodiscard]] TextView *view() const;
    [[nodiscard]] QString textNear(int offset, QAccessible::TextBoundaryType boundaryType,
                                   Side side, int *startOffset, int *endOffset) const;
    // The line or the paragraph around `position` with its line break.
    [[nodiscard]] Range rowAround(qsizetype position) const;
    [[nodiscard]] Range paragraphAround(qsizetype position) const;
};

// Makes every TextView answer assistive technology through a TextViewAccessible.
void installTextViewAccessibility();

} // namespace platform
