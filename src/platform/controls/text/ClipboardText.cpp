#include "controls/text/ClipboardText.h"

#include "threads/StartApart.h"

#include <QStringEncoder>

#include <algorithm>
#include <atomic>
#include <mutex>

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

qsizetype sizeWithCrLf(TextSpan text) {
    return text.visit([](auto in) {
        auto size = qsizetype(in.size());
        for (std::size_t i = 0; i < in.size(); ++i)
            size += in[i] == u'\n' && (i == 0 || in[i - 1] != u'\r');
        return size;
    });
}

char16_t *copyWithCrLf(TextSpan text, char16_t *out) {
    return text.visit([out](auto in) mutable {
        for (std::size_t i = 0; i < in.size(); ++i) {
            *out = u'\r';
            out += in[i] == u'\n' && (i == 0 || in[i - 1] != u'\r');
            *out++ = in[i];
        }
        return out;
    });
}

CompactText withLineFeeds(TextSpan text) {
    if (text.isWide()) {
        QString folded(text.size(), Qt::Uninitialized);
        char16_t *const begin = reinterpret_cast<char16_t *>(folded.data());
        folded.truncate(
            copyWithLineFeeds(std::span(text.utf16(), std::size_t(text.size())), 0, begin) - begin);
        return CompactText::fromUtf16(std::move(folded));
    }
    QByteArray folded(text.size(), Qt::Uninitialized);
    auto *const begin = reinterpret_cast<uchar *>(folded.data());
    folded.truncate(
        copyWithLineFeeds(std::span(text.latin1(), std::size_t(text.size())), 0, begin) - begin);
    return CompactText::fromLatin1(std::move(folded));
}

// The text a copy reads, never changed once made.
struct ClipboardText::Kept {
    CompactText text;
    // Where the selection starts in `text`.
    qsizetype start;
};

struct ClipboardText::Slot {
    std::mutex mutex;
    std::shared_ptr<const Kept> kept;
    std::atomic<bool> cancelled = false;
};

namespace {

// Writes the UTF-8 of `text` from `*position` on, up to `room` bytes of it, to
// `out`; moves `*position` past the units written and returns the bytes' end.
char *writeUtf8(QStringView text, qsizetype *position, char *out, qsizetype room,
                std::vector<char16_t> &folded) {
    const char *const end = out + room;
    qsizetype at = *position;
    // A unit takes three bytes at most (a surrogate pair four for its two): each
    // round writes what surely fits in the room left, until a unit may not.
    while (at < text.size()) {
        qsizetype units =
            std::min<qsizetype>({text.size() - at, (end - out) / 3, qsizetype(folded.size())});
        if (units > 0 && at + units < text.size() && text[at + units - 1].isHighSurrogate() &&
            text[at + units].isLowSurrogate())
            --units;
        if (units == 0)
            break;
        const char16_t after = at + units < text.size() ? text[at + units].unicode() : 0;
        const char16_t *const foldedEnd = copyWithLineFeeds(
            std::span(text.utf16() + at, std::size_t(units)), after, folded.data());
        QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        out = utf8.appendToBuffer(out, QStringView(folded.data(), foldedEnd - folded.data()));
        at += units;
    }
    *position = at;
    return out;
}

// The same for Latin-1, a byte or two a character, folded and encoded in one pass.
char *writeUtf8(std::span<const uchar> text, qsizetype *position, char *out, qsizetype room) {
    const auto size = qsizetype(text.size());
    qsizetype at = *position;
    const qsizetype units = std::min(size - at, room / 2);
    const uchar *in = text.data() + at;
    const uchar *const stop = in + units;
    for (; in != stop; ++in) {
        const uchar c = *in;
        if (c == '\r' && (in + 1 != text.data() + size) && in[1] == '\n')
            continue;
        if (c < 0x80) {
            *out++ = char(c);
        } else {
            *out++ = char(0xc0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3f));
        }
    }
    *position = at + units;
    return out;
}

char *writeUtf8(TextSpan text, qsizetype *position, char *out, qsizetype room,
                std::vector<char16_t> &folded) {
    if (text.isWide())
        return writeUtf8(QStringView(text.utf16(), text.size()), position, out, room, folded);
    return writeUtf8(std::span(text.latin1(), std::size_t(text.size())), position, out, room);
}

} // namespace

ClipboardText::ClipboardText(CompactText text, qsizetype from, qsizetype to, quint64 revision,
                             Sharing sharing)
    : slot_(std::make_shared<Slot>())
    , from_(from)
    , to_(to)
    , revision_(revision) {
    if (sharing == Sharing::UntilCopied && to - from < kLargeText) {
        slot_->kept = std::make_shared<const Kept>(Kept{text.mid(from, to - from), 0});
        return;
    }
    slot_->kept = std::make_shared<const Kept>(Kept{std::move(text), from});
    if (sharing == Sharing::Always)
        return;
    startApart(kThreadName, [slot = slot_, shared = slot_->kept, from, to] {
        if (slot->cancelled.load(std::memory_order_relaxed))
            return;
        try {
            auto own = std::make_shared<const Kept>(
                Kept{CompactText::copyOf(shared->text.span().sliced(from, to - from)), 0});
            const std::lock_guard lock(slot->mutex);
            slot->kept = std::move(own);
        } catch (const std::bad_alloc &) {
            // The box's text stays shared, and an edit there copies it.
        }
    });
}

ClipboardText::~ClipboardText() {
    slot_->cancelled = true;
    // A text that an edit of the box has left to this alone may be hundreds of
    // megabytes: another thread hands it back to the system, so that the next
    // selection does not wait for it. Without one, it is freed here.
    if (size() < kLargeText)
        return;
    try {
        startApart(kThreadName, [slot = std::move(slot_)] {});
    } catch (const std::bad_alloc &) {
    }
}

ClipboardText::Held ClipboardText::held() const {
    Held held;
    {
        const std::lock_guard lock(slot_->mutex);
        held.keeper_ = slot_->kept;
    }
    held.text_ = held.keeper_->text.span().sliced(held.keeper_->start, size());
    return held;
}

CompactText ClipboardText::withLineFeeds() const {
    return platform::withLineFeeds(held().text());
}

QByteArray ClipboardText::utf8() const {
    QByteArray bytes(size() * 3, Qt::Uninitialized);
    std::vector<char16_t> folded(kChunk);
    qsizetype position = 0;
    bytes.truncate(writeUtf8(held().text(), &position, bytes.data(), bytes.size(), folded) -
                   bytes.data());
    bytes.squeeze();
    return bytes;
}

ClipboardText::Utf8Reader::Utf8Reader(const ClipboardText &text, qsizetype largestPiece)
    : held_(text.held())
    , piece_(std::max<qsizetype>(largestPiece, 8), Qt::Uninitialized)
    , folded_(kChunk) {}

QByteArrayView ClipboardText::Utf8Reader::next() {
    char *const begin = piece_.data();
    const char *const end = writeUtf8(held_.text(), &position_, begin, piece_.size(), folded_);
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
        return text_->withLineFeeds().toString();
    return text_->utf8();
}

} // namespace platform
