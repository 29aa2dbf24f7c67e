// The text of a text view, kept exactly as it was given, unit for unit, with the
// caret and the undo history: everything the view edits, and nothing of how it
// is shown. Positions never fall inside a CR LF or a surrogate
// pair.
//
// Every edit goes through one replacement that either happens whole or, when
// memory runs out, throws std::bad_alloc and leaves text, selection and history
// as they were. A change observer (the view's rows, and what it announces to
// assistive technology) sees each replacement and may throw too, which undoes it;
// a new text as a whole is the view's to wrap.
#pragma once

#include "controls/text/CompactText.h"
#include "controls/text/TextCaret.h"

#include <QString>
#include <QStringView>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

class TextDocument {
public:
    // The undo history keeps the texts of its steps up to this many units, and the
    // latest step always: a few pastes of tens of megabytes would otherwise keep
    // every earlier text for the life of the box.
    static constexpr qsizetype kHistoryUnits = qsizetype(128) << 20;
    explicit TextDocument(qsizetype historyUnits = kHistoryUnits)
        : historyLimit_(historyUnits) {}

    // For undo, typing goes into the step of the typing just before it, and erasing
    // one character (Backspace, Delete) into the step of the erasing just before it
    // at the same place, until the caret moves. Erasing a selection or a line break
    // is a step of its own, as in Qt's text boxes.
    enum class Edit { Typing, Erasing, Other };
    // The texts removed and inserted are shared, not copied.
    using ChangeObserver = std::function<void(qsizetype position, const CompactText &removed,
                                              const CompactText &inserted)>;

    void setChangeObserver(ChangeObserver observer) { observer_ = std::move(observer); }

    [[nodiscard]] const CompactText &text() const { return text_; }
    [[nodiscard]] qsizetype size() const { return text_.size(); }
    // Counts the changes of the text, so that what was made of one text can tell
    // whether it still holds.
    [[nodiscard]] quint64 revision() const { return revision_; }
    // The memory the text and its history hold.
    [[nodiscard]] qsizetype bytesHeld() const;
    // A new text, caret at its start, history forgotten.
    void setText(CompactText text);

    [[nodiscard]] const TextCaret &caret() const { return caret_; }
    [[nodiscard]] qsizetype cursor() const { return caret_.position(); }
    [[nodiscard]] qsizetype anchor() const { return caret_.anchor(); }
    [[nodiscard]] qsizetype selectionStart() const { return caret_.selectionStart(); }
    [[nodiscard]] qsizetype selectionEnd() const { return caret_.selectionEnd(); }
    [[nodiscard]] bool hasSelection() const { return caret_.hasSelection(); }
    // The selected text with LF for every CR LF, as the clipboard takes it.
    [[nodiscard]] QString selectedText() const;
    // The caret's moves, at positions snapped to whole characters.
    void moveCursor(qsizetype position, bool extend = false, bool atRowEnd = false);
    void moveCursorKeepingX(qsizetype position, bool atRowEnd, bool extend, qreal x);
    void select(qsizetype anchor, qsizetype cursor);
    void selectAll() { select(0, size()); }

    // Replaces the selection by `text`; the caret goes after it. Where the selection
    // is the whole text, `roomy`, if it is withRoom(text), becomes the text as it
    // is: a large paste made ready on another thread costs no copy here.
    void insert(const CompactText &text, Edit kind = Edit::Other, CompactText roomy = {});
    // A copy of `text` with room to spare for at least `needed` units, as the text
    // is kept; made on any thread.
    [[nodiscard]] static CompactText withRoom(TextSpan text, qsizetype needed = 0) {
        return CompactText::withRoom(text, needed, text.isWide());
    }
    void removeSelection();
    // Removes the selection or, without one, from the caret to `position`.
    void removeTo(qsizetype position, Edit kind = Edit::Other);

    [[nodiscard]] bool canUndo() const { return !done_.empty(); }
    [[nodiscard]] bool canRedo() const { return !undone_.empty(); }
    void undo();
    void redo();

    // Neighbouring positions, a character apart (a CR LF or a surrogate pair is one).
    [[nodiscard]] qsizetype previousPosition(qsizetype position) const;
    [[nodiscard]] qsizetype nextPosition(qsizetype position) const;
    // Word moves, as Ctrl+Left and Ctrl+Right make them in Qt's text boxes: a word
    // is a run of punctuation or a run of other characters that are no blanks, so
    // that "0x41, 0x42" stops before and after the comma. Right goes past the word
    // and the blanks after it, Left back over blanks to the start of the word
    // before; a line break is a stop of its own. A move, or a double click, in a
    // word longer than kLongestWord (a dump without blanks is one word) stops that
    // far away, so that it answers at once.
    static constexpr qsizetype kLongestWord = qsizetype(1) << 16;
    [[nodiscard]] qsizetype previousWordStart(qsizetype position) const;
    [[nodiscard]] qsizetype nextWordStart(qsizetype position) const;
    // The word (letters and digits) around `position`, as a double click selects it.
    [[nodiscard]] std::pair<qsizetype, qsizetype> wordAt(qsizetype position) const;
    // The line around `position` with its line break, as a triple click selects it.
    [[nodiscard]] std::pair<qsizetype, qsizetype> lineAt(qsizetype position) const;
    // The nearest position at or before `position` that is not inside a character.
    [[nodiscard]] qsizetype snapped(qsizetype position) const;

private:
    // A replacement, and a step of the history. Of its two texts, a step kept keeps
    // only the one that is not in the document: done, what it removed; undone, what
    // it inserted. The other is taken from the document when the step is undone or
    // done again, so that a paste of many megabytes is held once, by the document.
    struct Step {
        qsizetype position;
        CompactText removed;
        CompactText inserted;
        TextCaret caretBefore;
        qsizetype removedUnits = removed.size();
        qsizetype insertedUnits = inserted.size();
    };
    void apply(Step step, Edit kind, CompactText roomy = {});
    // Whether `step` of `kind` goes into the step before it, `last`.
    [[nodiscard]] bool joins(const Step &last, const Step &step, Edit kind) const;
    [[nodiscard]] static qsizetype unitsOf(const Step &step) {
        return step.removed.size() + step.inserted.size();
    }
    // Replaces `removed` at `position` by `inserted`, or, given `roomy`, the whole
    // text by it.
    void replace(qsizetype position, const CompactText &removed, const CompactText &inserted,
                 CompactText roomy = {});
    [[nodiscard]] bool isWordUnit(qsizetype position) const;
    [[nodiscard]] bool isLineBreakAt(qsizetype position) const;
    // A blank inside a line: any space but a line break.
    [[nodiscard]] bool isBlankAt(qsizetype position) const;

    CompactText text_;
    TextCaret caret_;
    quint64 revision_ = 0;
    std::vector<Step> done_;
    std::vector<Step> undone_;
    qsizetype historyLimit_;
    qsizetype historyUnits_ = 0;
    // The kind of edit the latest step may take in; Other when none.
    Edit openRun_ = Edit::Other;
    ChangeObserver observer_;
};

} // namespace platform
