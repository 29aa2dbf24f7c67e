// What a copy hands to other programs. On X11 that is the selected text with LF
// for every CR LF, in UTF-8, as the clipboard carries text there: a selection of
// hundreds of megabytes is offered at once, its bytes made on a worker thread from
// a shared copy of the text, so that neither selecting, copying nor another
// program reading the clipboard holds up the window. Windows carries UTF-16 with
// CR LF, which the clipboard's owner writes from the text itself when a reader
// asks for it.
#pragma once

#include <QMimeData>
#include <QString>

#include <memory>

namespace platform {

// Copies `text` to `out` with LF for every CR LF, as the clipboard takes text, and
// returns where the copy ends. `after` is the unit that follows `text`, if any: the
// LF that may end a CR at its end.
char16_t *copyWithLineFeeds(QStringView text, char16_t after, char16_t *out);
[[nodiscard]] QString withLineFeeds(QStringView text);
// The units of `text` with CR LF for every LF, and that copy written to `out`; a
// CR LF stays as it is.
[[nodiscard]] qsizetype sizeWithCrLf(QStringView text);
char16_t *copyWithCrLf(QStringView text, char16_t *out);

class ClipboardText {
public:
#ifdef Q_OS_WIN
    static constexpr bool kKeepsText = true;
#else
    static constexpr bool kKeepsText = false;
#endif

    // Starts making the bytes of `text` from `from` to `to`. Their room is taken
    // here, so that a text too large to copy throws std::bad_alloc at once.
    ClipboardText(QString text, qsizetype from, qsizetype to, quint64 revision);
    ~ClipboardText();
    ClipboardText(const ClipboardText &) = delete;
    ClipboardText &operator=(const ClipboardText &) = delete;

    // Whether this is the text of that selection of that revision of a text.
    [[nodiscard]] bool holds(qsizetype from, qsizetype to, quint64 revision) const {
        return from == from_ && to == to_ && revision == revision_;
    }
    [[nodiscard]] qsizetype size() const { return to_ - from_; }
    // The text itself, where it is kept (kKeepsText).
    [[nodiscard]] QStringView text() const;
    // The bytes, once they are made; where the text is kept, made when first asked.
    [[nodiscard]] QByteArray utf8() const;

    struct Work;

private:
    std::shared_ptr<Work> work_;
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
