#include "controls/text/ClipboardText.h"

#include "threads/StartApart.h"

#include <QStringEncoder>

#include <algorithm>

namespace platform {

namespace {

const QString kPlainText = QStringLiteral("text/plain");
const QString kUtf8Text = QStringLiteral("text/plain;charset=utf-8");
// The text is folded and encoded this many units at a time.
constexpr qsizetype kChunk = 1 << 16;
// A text of at least this many units is freed on a thread of its own.
constexpr qsizetype kLargeText = 1 << 20;
constexpr const char *kThreadName = "hexloom-copy";

} // namespace

char16_t *copyWithLineFeeds(QStringView text, char16_t after, char16_t *out) {
    const char16_t *const in = text.utf16();
    const qsizetype last = text.size() - 1;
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

qsizetype sizeWithCrLf(QStringView text) {
    qsizetype size = text.size();
    for (qsizetype i = 0; i < text.size(); ++i)
        size += text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r');
    return size;
}

char16_t *copyWithCrLf(QStringView text, char16_t *out) {
    const char16_t *const in = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        *out = u'\r';
        out += in[i] == u'\n' && (i == 0 || in[i - 1] != u'\r');
        *out++ = in[i];
    }
    return out;
}

QString withLineFeeds(QStringView text) {
    QString folded(text.size(), Qt::Uninitialized);
    char16_t *const begin = reinterpret_cast<char16_t *>(folded.data());
    folded.truncate(copyWithLineFeeds(text, 0, begin) - begin);
    return folded;
}

ClipboardText::ClipboardText(QString text, qsizetype from, qsizetype to, quint64 revision)
    : source_(std::move(text))
    , from_(from)
    , to_(to)
    , revision_(revision) {}

ClipboardText::~ClipboardText() {
    // A text that an edit of the box has left to this alone may be hundreds of
    // megabytes: another thread hands it back to the system, so that the next
    // selection does not wait for it. Without one, it is freed here.
    if (source_.size() < kLargeText || !source_.isDetached())
        return;
    try {
        startApart(kThreadName, [text = std::move(source_)] {});
    } catch (const std::bad_alloc &) {
    }
}

QStringView ClipboardText::text() const {
    return QStringView(source_).sliced(from_, to_ - from_);
}

char *ClipboardText::writeUtf8(qsizetype *position, char *out, qsizetype room,
                               std::vector<char16_t> &folded) const {
    const QStringView source(source_);
    const char *const end = out + room;
    qsizetype at = *position;
    // A unit takes three bytes at most (a surrogate pair four for its two): each
    // round writes what surely fits in the room left, until a unit may not.
    while (at < to_) {
        qsizetype units =
            std::min<qsizetype>({to_ - at, (end - out) / 3, qsizetype(folded.size())});
        if (units > 0 && at + units < to_ && source[at + units - 1].isHighSurrogate() &&
            source[at + units].isLowSurrogate())
            --units;
        if (units == 0)
            break;
        const char16_t after = at + units < to_ ? source[at + units].unicode() : 0;
        const char16_t *const foldedEnd =
            copyWithLineFeeds(source.sliced(at, units), after, folded.data());
        QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        out = utf8.appendToBuffer(out, QStringView(folded.data(), foldedEnd - folded.data()));
        at += units;
    }
    *position = at;
    return out;
}

QByteArray ClipboardText::utf8() const {
    QByteArray bytes(size() * 3, Qt::Uninitialized);
    std::vector<char16_t> folded(kChunk);
    qsizetype position = from_;
    bytes.truncate(writeUtf8(&position, bytes.data(), bytes.size(), folded) - bytes.data());
    bytes.squeeze();
    return bytes;
}

ClipboardText::Utf8Reader::Utf8Reader(std::shared_ptr<const ClipboardText> text,
                                      qsizetype largestPiece)
    : text_(std::move(text))
    , position_(text_->from_)
    , piece_(std::max<qsizetype>(largestPiece, 8), Qt::Uninitialized)
    , folded_(kChunk) {}

QByteArrayView ClipboardText::Utf8Reader::next() {
    char *const begin = piece_.data();
    const char *const end = text_->writeUtf8(&position_, begin, piece_.size(), folded_);
    return QByteArrayView(begin, end - begin);
}

ClipboardMimeData::ClipboardMimeData(std::shared_ptr<const ClipboardText> text)
    : text_(std::move(text)) {}

QStringList ClipboardMimeData::formats() const {
    return {kPlainText, kUtf8Text};
}

QVariant ClipboardMimeData::retrieveData(const QString &type, QMetaType preferred) const {
    if (type != kPlainText && type != kUtf8Text)
        return {};
    if (preferred.id() == QMetaType::QString)
        return withLineFeeds(text_->text());
    return text_->utf8();
}

} // namespace platform
