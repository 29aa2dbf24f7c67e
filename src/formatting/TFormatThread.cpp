#include "TFormatThread.h"

#include "FormatByteArray.h"
#include "controls/ErrorBox.h"
#include "controls/IntegerEdit.h"
#include "controls/ProgressBar.h"
#include "controls/SkinButton.h"
#include "controls/text/TextView.h"
#include "threads/UiHandoff.h"

#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>

#ifdef __linux__
#include <sys/mman.h>
#endif

using platform::UiHandoff;

namespace {

const QString kFormatting = QStringLiteral("正在格式化");
const QString kWriting = QStringLiteral("正在输出");
const QString kFormat = QStringLiteral("格式化");
const QString kOutOfMemory =
    QStringLiteral("内存不足，无法格式化这么多数据。输入框中的数据保持不变，可以分几次格式化。");

// The output is written into memory fresh from the system, hundreds of megabytes
// of it for a large dump: on Linux, huge pages make the first touch of every
// 2 MiB one page fault instead of 512, which halves the time of a large run.
void adviseHugePages(void *begin, std::size_t bytes) {
#ifdef __linux__
    constexpr std::uintptr_t kHugePage = 2u << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + bytes) & ~(kHugePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#else
    (void)begin;
    (void)bytes;
#endif
}

} // namespace

template <class Store, class Unit>
Store TFormatThread::formatInto(std::basic_string_view<Unit> units, bool upperCase) {
    // The formatter writes straight into the text the box will hold, at the input's
    // width: the array and its line break, as one added line. What the array does
    // not take of the room is given back at the end, where it costs no copy.
    Store array(static_cast<qsizetype>(formatting::formattedCapacity(units.size()) + 2),
                Qt::Uninitialized);
    adviseHugePages(array.data(), static_cast<std::size_t>(array.size()) * sizeof(Unit));
    const std::size_t size = formatting::writeByteArray(
        units, upperCase,
        // Asked at every separator: a round trip to the UI thread each time would
        // cost minutes on a large dump, so the box publishes its value.
        [value = &bytePerLineEdit->publishedValue()] { return value->current(); },
        [this](int percentage) {
            UiHandoff::post(progressBar,
                            [bar = progressBar, percentage] { bar->setValue(percentage); });
        },
        reinterpret_cast<Unit *>(array.data()));
    array.resize(static_cast<qsizetype>(size));
    array.append("\r\n");
    array.squeeze();
    return array;
}

TFormatThread::TFormatThread(bool createSuspended, platform::TextView *aobEdit,
                             platform::TextView *fmtEdit, QRadioButton *upperCaseRadio,
                             platform::IntegerEdit *bytePerLineEdit,
                             platform::SkinButton *formatButton, platform::ProgressBar *progressBar)
    : SuspendableThread(createSuspended)
    , aobEdit(aobEdit)
    , fmtEdit(fmtEdit)
    , bytePerLineEdit(bytePerLineEdit)
    , formatButton(formatButton)
    , upperCaseRadio(upperCaseRadio)
    , progressBar(progressBar) {
    setFreeOnTerminate(true);
    setPriorityLevel(QThread::HighPriority);
}

void TFormatThread::execute() {
    for (;;) {
        FormatOnce();
        suspendSelf();
    }
}

void TFormatThread::FormatOnce() {
    UiHandoff::post(fmtEdit, [box = fmtEdit] { box->clear(); });
    std::optional<platform::CompactText> content;
    bool hadInput = false;
    try {
        // The text is shared, not copied: the worker holds the box's text without a
        // copy, and an edit of the box meanwhile detaches the box's own text.
        const platform::CompactText text = UiHandoff::fetch(
            aobEdit, [box = aobEdit]() -> platform::CompactText { return box->text(); });
        hadInput = !text.isEmpty();
        const bool upperCase = UiHandoff::fetch(
            upperCaseRadio, [radio = upperCaseRadio] { return radio->isChecked(); });
        if (hadInput) {
            UiHandoff::post(formatButton,
                            [button = formatButton] { button->setCaption(kFormatting); });
            const platform::TextSpan units = text.span();
            content =
                units.isWide()
                    ? platform::CompactText::fromUtf16(formatInto<QString>(
                          std::u16string_view(units.utf16(), std::size_t(units.size())), upperCase))
                    : platform::CompactText::fromLatin1(formatInto<QByteArray>(
                          std::string_view(reinterpret_cast<const char *>(units.latin1()),
                                           std::size_t(units.size())),
                          upperCase));
            UiHandoff::post(formatButton,
                            [button = formatButton] { button->setCaption(kWriting); });
        }
    } catch (const std::exception &failure) {
        // Memory ran out (or the text is longer than memory can hold): the input stays,
        // and the next press works again.
        const bool outOfMemory = dynamic_cast<const std::bad_alloc *>(&failure) ||
                                 dynamic_cast<const std::length_error *>(&failure);
        const QString message = outOfMemory ? kOutOfMemory : QString::fromUtf8(failure.what());
        UiHandoff::post(formatButton, [message] { platform::showErrorBox(message); });
    }
    if (!content) {
        if (hadInput) {
            UiHandoff::post(formatButton, [button = formatButton] { button->setCaption(kFormat); });
            UiHandoff::post(progressBar, [bar = progressBar] { bar->setValue(0); });
        }
        return;
    }

    UiHandoff::post(fmtEdit, [box = fmtEdit, text = std::move(*content)]() mutable {
        box->setText(std::move(text));
    });
    UiHandoff::post(formatButton, [button = formatButton] { button->setCaption(kFormat); });
    UiHandoff::post(progressBar, [bar = progressBar] { bar->setValue(0); });
}
