#include "controls/text/ClipboardText.h"

#include <QStringEncoder>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace platform {

namespace {

const QString kPlainText = QStringLiteral("text/plain");
const QString kUtf8Text = QStringLiteral("text/plain;charset=utf-8");

} // namespace

struct ClipboardText::Work {
    QString source;
    QByteArray bytes;
    std::atomic<bool> cancelled = false;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
};

ClipboardText::ClipboardText(QString text, qsizetype from, qsizetype to, quint64 revision)
    : work_(std::make_shared<Work>())
    , from_(from)
    , to_(to)
    , revision_(revision) {
    QStringEncoder encoder(QStringEncoder::Utf8);
    work_->bytes = QByteArray(encoder.requiredSpace(to - from), Qt::Uninitialized);
    work_->source = std::move(text);
    QThreadPool::globalInstance()->start([work = work_, from, to]() mutable {
        QStringEncoder utf8(QStringEncoder::Utf8);
        char *const begin = work->bytes.data();
        char *out = begin;
        forEachLineFeedSegment(QStringView(work->source).sliced(from, to - from),
                               [&](QStringView segment) {
                                   if (!work->cancelled.load(std::memory_order_relaxed))
                                       out = utf8.appendToBuffer(out, segment);
                               });
        work->bytes.truncate(out - begin);
        // The text is shared with the box: let it go, so an edit there copies nothing.
        work->source = QString();
        const std::lock_guard lock(work->mutex);
        work->done = true;
        work->finished.notify_all();
    });
}

ClipboardText::~ClipboardText() {
    work_->cancelled = true;
}

QByteArray ClipboardText::utf8() const {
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
