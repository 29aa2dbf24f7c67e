// What a copy hands to other programs: the selected text with LF for every CR LF,
// in UTF-8 as the clipboard carries text on X11 and Wayland. It shares a read-only
// box's own text and makes its bytes a piece at a time as a reader takes them, so
// that a selection of hundreds of megabytes costs no second copy of it, and neither
// selecting, copying nor another program reading the clipboard holds up the window.
// Windows carries UTF-16 with CR LF, which the clipboard's owner writes from the
// text itself when a reader asks for it.
#pragma once

#include "controls/text/CompactText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QMimeData>
#include <QString>

#include <memory>
#include <vector>

namespace platform {

// Copies the units of `text` to `out` with LF for every CR LF, as the clipboard
// takes text, and returns where the copy ends. `after` is the unit that follows
// `text`, if any: the LF that may end a CR at its end.
template <class Unit>
Unit *copyWithLineFeeds(std::span<const Unit> text, char16_t after, Unit *out) {
    const Unit *const in = text.data();
    const auto last = qsizetype(text.size()) - 1;
    // Every unit is written, and the CR of a CR LF written over: no branch to
    // mispredict at every line of an array of a byte a line.
    for (qsizetype i = 0; i < last; ++i) {
        *out = in[i];
        out += in[i] != u'\r' || in[i + 1] != u'\n';
    }
    if (last >= 0) {
        *out = in[last];
        out += in[last] != u'\r' || after != u'\n';
    }
    return out;
}
// `text` with LF for every CR LF, at its own width.
[[nodiscard]] CompactText withLineFeeds(TextSpan text);
// The units of `text` with CR LF for every LF, and that copy written to `out` as
// UTF-16; a CR LF stays as it is.
[[nodiscard]] qsizetype sizeWithCrLf(TextSpan text);
char16_t *copyWithCrLf(TextSpan text, char16_t *out);

class ClipboardText {
    struct Kept;

public:
    // Whether the copy shares the box's text for as long as it lives, as a read-only
    // box's text never changes, or only until a thread of its own has copied the
    // selection: an edit of the box then costs no copy of the whole text there.
    enum class Sharing { Always, UntilCopied };

    ClipboardText(CompactText text, qsizetype from, qsizetype to, quint64 revision,
                  Sharing sharing = Sharing::Always);
    ~ClipboardText();
    ClipboardText(const ClipboardText &) = delete;
    ClipboardText &operator=(const ClipboardText &) = delete;

    // Whether this is the text of that selection of that revision of a text.
    [[nodiscard]] bool holds(qsizetype from, qsizetype to, quint64 revision) const {
        return from == from_ && to == to_ && revision == revision_;
    }
    [[nodiscard]] qsizetype size() const { return to_ - from_; }

    // The text, CR LF as it is, kept for as long as this is.
    class Held {
    public:
        [[nodiscard]] TextSpan text() const { return text_; }

    private:
        friend class ClipboardText;
        std::shared_ptr<const Kept> keeper_;
        TextSpan text_;
    };
    [[nodiscard]] Held held() const;
    // The text with LF for every CR LF, as a paste takes it.
    [[nodiscard]] CompactText withLineFeeds() const;
    // No fewer bytes than the UTF-8 has: a CR LF folds two units into one byte, and
    // every other unit is one byte or more.
    [[nodiscard]] qsizetype leastUtf8Size() const { return (size() + 1) / 2; }
    // All the bytes at once, for a copy small enough to have them made whole.
    [[nodiscard]] QByteArray utf8() const;

    // Reads the bytes a piece at a time, on one thread: an X11 reader takes them by
    // INCR, a Wayland one through a pipe.
    class Utf8Reader {
    public:
        // The room for a piece, `largestPiece` bytes and at least 8, is taken here: a
        // reader that cannot have it throws std::bad_alloc at once.
        Utf8Reader(const ClipboardText &text, qsizetype largestPiece);
        // The next bytes, at most largestPiece of them, valid until the next call;
        // empty once all are read. A surrogate pair is never cut apart.
        [[nodiscard]] QByteArrayView next();
        [[nodiscard]] bool atEnd() const { return position_ == held_.text().size(); }

    private:
        Held held_;
        qsizetype position_ = 0;
        QByteArray piece_;
        std::vector<char16_t> folded_;
    };

private:
    // Where the selected text is kept, and the copy that takes the place of the
    // box's text once made.
    struct Slot;

    std::shared_ptr<Slot> slot_;
    qsizetype from_;
    qsizetype to_;
    quint64 revision_;
};

// The clipboard's data for one ClipboardText: plain text, made when asked for.
class ClipboardMimeData : public QMimeData {
    Q_OBJECT
public:
    explicit ClipboardMimeData(std::shared_ptr<const ClipboardText> text);
    [[nodiscard]] QStringList formats() const override;

protected:
    [[nodiscard]] QVariant retrieveData(const QString &type, QMetaType preferred) const override;

private:
    std::shared_ptr<const ClipboardText> text_;
};

} // namespace platform
