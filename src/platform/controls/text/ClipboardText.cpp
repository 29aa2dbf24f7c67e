#include "controls/text/ClipboardText.h"

#include "threads/StartApart.h"

#include <QStringEncoder>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace platform {

namespace {

const QString kPlainText = QStringLiteral("text/plain");
const QString kUtf8Text = QStringLiteral("text/plain;charset=utf-8");
// The text is folded and encoded this many units at a time.
constexpr qsizetype kChunk = 1 << 16;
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

struct ClipboardText::Work {
    QString source;
    QByteArray bytes;
    // Taken with the bytes, before the worker starts: a worker has nobody to tell
    // that memory ran out.
    std::vector<char16_t> folded;
    std::atomic<bool> cancelled = false;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
};

namespace {

void makeBytes(ClipboardText::Work &work, qsizetype from, qsizetype to) {
    QStringEncoder utf8(QStringEncoder::Utf8);
    const QStringView source(work.source);
    char16_t *const folded = work.folded.data();
    char *const begin = work.bytes.data();
    char *out = begin;
    for (qsizetype at = from; at < to && !work.cancelled.load(std::memory_order_relaxed);
         at += kChunk) {
        const qsizetype end = std::min(to, at + kChunk);
        const char16_t after = end < to ? source[end].unicode() : 0;
        const char16_t *const foldedEnd =
            copyWithLineFeeds(source.sliced(at, end - at), after, folded);
        out = utf8.appendToBuffer(out, QStringView(folded, foldedEnd - folded));
    }
    work.bytes.truncate(out - begin);
}

} // namespace

ClipboardText::ClipboardText(QString text, qsizetype from, qsizetype to, quint64 revision)
    : work_(std::make_shared<Work>())
    , from_(from)
    , to_(to)
    , revision_(revision) {
    work_->source = std::move(text);
    if constexpr (!kKeepsText) {
        QStringEncoder encoder(QStringEncoder::Utf8);
        work_->bytes = QByteArray(encoder.requiredSpace(to - from), Qt::Uninitialized);
        work_->folded.resize(kChunk);
        startApart(kThreadName, [work = work_, from, to] {
            makeBytes(*work, from, to);
            // The text is shared with the box: let it go, so an edit there copies nothing.
            work->source = QString();
            const std::lock_guard lock(work->mutex);
            work->done = true;
            work->finished.notify_all();
        });
    }
}

ClipboardText::~ClipboardText() {
    work_->cancelled = true;
    // The bytes, and a copy of the text that an edit has left to this alone, may be
    // hundreds of megabytes: another thread hands them back to the system, so that
    // the next selection does not wait for it. Without one, they are freed here.
    try {
        startApart(kThreadName, [work = std::move(work_)] {});
    } catch (const std::bad_alloc &) {
    }
}

QStringView ClipboardText::text() const {
    return QStringView(work_->source).sliced(from_, to_ - from_);
}

QByteArray ClipboardText::utf8() const {
    if constexpr (kKeepsText) {
        QStringEncoder encoder(QStringEncoder::Utf8);
        Work &work = *work_;
        const std::lock_guard lock(work.mutex);
        if (!work.done) {
            work.bytes = QByteArray(encoder.requiredSpace(to_ - from_), Qt::Uninitialized);
            work.folded.resize(kChunk);
            makeBytes(work, from_, to_);
            std::vector<char16_t>().swap(work.folded);
            work.done = true;
        }
        return work.bytes;
    }
    std::unique_lock lock(work_->mutex);
    work_->finished.wait(lock, [this] { return work_->done; });
    return work_->bytes;
}

ClipboardMimeData::ClipboardMimeData(std::shared_ptr<const ClipboardText> text)
    : text_(std::move(text)) {}

QStringList ClipboardMimeData::formats() const {
    return {kPlainText, kUtf8Text};
}

QVariant ClipboardMimeData::retrieveData(const QString &type, QMetaType preferred) const {
    if (type != kPlainText && type != kUtf8Text)
        return {};
    const QByteArray bytes = text_->utf8();
    if (preferred.id() == QMetaType::QString)
        return QString::fromUtf8(bytes);
    return bytes;
}

} // namespace platform
