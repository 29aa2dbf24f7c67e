// What a copy hands to other programs: the selected text with LF for every CR LF,
// in UTF-8, as the clipboard carries text. A selection of hundreds of megabytes is
// offered at once: its bytes are made on a worker thread from a shared copy of the
// text, so that neither selecting, copying nor another program reading the
// clipboard holds up the window.
#pragma once

#include <QMimeData>
#include <QString>

#include <memory>

namespace platform {

// Copies `text` to `out` with LF for every CR LF, as the clipboard takes text, and
// returns where the copy ends. `after` is the unit that follows `text`, if any: the
// LF that may end a CR at its end.
char16_t *copyWithLineFeeds(QStringView text, char16_t after, char16_t *out);

class ClipboardText {
public:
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
    // The bytes, once they are made.
    [[nodiscard]] QByteArray utf8() const;

private:
    struct Work;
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
