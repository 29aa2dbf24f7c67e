// The owner on Windows: a message-only window on a thread of its own, with its own
// message loop. A copy is offered with delayed rendering, and the text is written
// when a reader asks (WM_RENDERFORMAT) or a moment later, on this thread: the UI
// thread never renders a copy, and a copy made just before another need not be
// written at all. A paste reads the clipboard on a thread of its own too.
#include "controls/text/PlatformOwners.h"
#include "controls/text/SelectionOwner.h"

#include "threads/UiHandoff.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

namespace {

// Another program may hold the clipboard open for a moment, and one reading a copy
// of hundreds of megabytes for a second or two: it is asked again for 3 s before
// the copy or paste is given up and the user told. Only the owner's or the
// paste's own thread waits.
constexpr int kOpenAttempts = 60;
constexpr auto kOpenRetryPause = std::chrono::milliseconds(50);

constexpr UINT kTakeClipboard = WM_APP + 1;
constexpr UINT kStop = WM_APP + 2;
// A copy that no reader has asked for this long after it was made is written to
// the clipboard anyway, on the owner's thread: closing the program then has
// nothing left to write, and ends at once.
constexpr UINT_PTR kRenderAheadTimer = 1;
constexpr UINT kRenderAheadDelay = 1000;
constexpr wchar_t kWindowClass[] = L"HexloomClipboardOwner";

bool openClipboard(HWND owner) {
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        if (OpenClipboard(owner))
            return true;
        std::this_thread::sleep_for(kOpenRetryPause);
    }
    return false;
}

// The text as the Windows clipboard carries it: UTF-16 with CR LF, ending in a NUL.
HGLOBAL render(const ClipboardText &text) {
    const ClipboardText::Held held = text.held();
    const TextSpan source = held.text();
    const qsizetype units = sizeWithCrLf(source) + 1;
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, SIZE_T(units) * sizeof(char16_t));
    if (!memory)
        return nullptr;
    auto *const out = static_cast<char16_t *>(GlobalLock(memory));
    *copyWithCrLf(source, out) = u'\0';
    GlobalUnlock(memory);
    return memory;
}

// Another program's text, with LF for every CR LF as a paste takes it; nothing when
// the clipboard stays held by another program or its text cannot be had.
std::optional<CompactText> readClipboard() {
    if (!openClipboard(nullptr))
        return std::nullopt;
    std::optional<CompactText> text = CompactText();
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *const units = static_cast<const char16_t *>(GlobalLock(data))) {
            // The text ends at its NUL, or at the end of its memory if it has none.
            const std::size_t room = GlobalSize(data) / sizeof(char16_t);
            const std::size_t size = std::find(units, units + room, u'\0') - units;
            try {
                QString folded(qsizetype(size), Qt::Uninitialized);
                auto *const begin = reinterpret_cast<char16_t *>(folded.data());
                folded.truncate(copyWithLineFeeds(std::span(units, size), 0, begin) - begin);
                *text = CompactText::narrowest(std::move(folded));
            } catch (const std::bad_alloc &) {
                text.reset();
            }
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

class WindowsClipboardOwner final : public SelectionOwner {
public:
    WindowsClipboardOwner();
    ~WindowsClipboardOwner() override;
    // False when the owner's window could not be made: Qt's clipboard serves then.
    [[nodiscard]] bool ready() const { return window_ != nullptr; }

    // Every copy is the owner's: Qt's clipboard would render it on the UI thread.
    [[nodiscard]] qsizetype smallestCopy() const override { return 0; }
    void offer(QClipboard::Mode mode, std::shared_ptr<const ClipboardText> text, QObject *viewer,
               std::function<void()> failed) override;
    [[nodiscard]] std::shared_ptr<const ClipboardText>
    offered(QClipboard::Mode mode) const override;

protected:
    [[nodiscard]] std::function<std::optional<CompactText>()>
    readerOfOthers(QClipboard::Mode mode) const override {
        // Windows has no primary selection; Qt's clipboard answers for it.
        if (mode != QClipboard::Clipboard)
            return {};
        return readClipboard;
    }

private:
    struct Offer {
        std::shared_ptr<const ClipboardText> text;
        QPointer<QObject> viewer;
        std::function<void()> failed;
    };

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void run();
    void takeClipboard();
    // Writes the copy into the clipboard, which the caller holds open.
    void renderOwned();
    // Writes the copy while the clipboard is still ours and it has not been written.
    void renderBeforeLeaving();

    // Shared with the UI thread.
    mutable std::mutex mutex_;
    std::condition_variable started_;
    HWND window_ = nullptr;
    bool startDone_ = false;
    Offer wanted_;
    std::shared_ptr<const ClipboardText> offered_;

    // The owner's thread's alone: the copy the clipboard holds of ours, and whether
    // it has been written there yet.
    std::shared_ptr<const ClipboardText> owned_;
    bool rendered_ = false;

    std::thread thread_;
};

WindowsClipboardOwner::WindowsClipboardOwner()
    : thread_([this] { run(); }) {
    std::unique_lock lock(mutex_);
    started_.wait(lock, [this] { return startDone_; });
}

WindowsClipboardOwner::~WindowsClipboardOwner() {
    HWND window;
    {
        const std::lock_guard lock(mutex_);
        window = window_;
    }
    if (window)
        PostMessageW(window, kStop, 0, 0);
    thread_.join();
}

void WindowsClipboardOwner::run() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    RegisterClassW(&windowClass);
    const HWND window =
        CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
    {
        const std::lock_guard lock(mutex_);
        window_ = window;
        startDone_ = true;
        started_.notify_all();
    }
    if (!window)
        return;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
}

LRESULT CALLBACK WindowsClipboardOwner::procedure(HWND window, UINT message, WPARAM wParam,
                                                  LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto *const create = reinterpret_cast<const CREATESTRUCTW *>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto *const owner =
        reinterpret_cast<WindowsClipboardOwner *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (owner && owner->window_ == window)
        return owner->handle(message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT WindowsClipboardOwner::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kTakeClipboard:
        takeClipboard();
        return 0;
    case WM_RENDERFORMAT:
        // A reader asks, with the clipboard open: the copy is written now.
        if (wParam == CF_UNICODETEXT)
            renderOwned();
        return 0;
    case WM_RENDERALLFORMATS:
        renderBeforeLeaving();
        return 0;
    case WM_TIMER:
        KillTimer(window_, kRenderAheadTimer);
        renderBeforeLeaving();
        return 0;
    case WM_DESTROYCLIPBOARD: {
        // Another copy, ours or another program's, has emptied the clipboard.
        const std::lock_guard lock(mutex_);
        if (offered_ == owned_)
            offered_.reset();
        owned_.reset();
        return 0;
    }
    case kStop:
        // The copy stays on the clipboard after the program, written out now.
        renderBeforeLeaving();
        DestroyWindow(window_);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window_, message, wParam, lParam);
    }
}

void WindowsClipboardOwner::offer(QClipboard::Mode mode, std::shared_ptr<const ClipboardText> text,
                                  QObject *viewer, std::function<void()> failed) {
    if (mode != QClipboard::Clipboard)
        return;
    {
        const std::lock_guard lock(mutex_);
        offered_ = text;
        wanted_ = {std::move(text), viewer, std::move(failed)};
    }
    PostMessageW(window_, kTakeClipboard, 0, 0);
}

std::shared_ptr<const ClipboardText> WindowsClipboardOwner::offered(QClipboard::Mode mode) const {
    if (mode != QClipboard::Clipboard)
        return nullptr;
    const std::lock_guard lock(mutex_);
    return offered_;
}

void WindowsClipboardOwner::takeClipboard() {
    Offer offer;
    {
        const std::lock_guard lock(mutex_);
        offer = std::move(wanted_);
        wanted_ = {};
    }
    // Copies made quickly one after another are taken once, the last of them; the
    // same copy again keeps what the clipboard has written of it.
    if (!offer.text || (offer.text == owned_ && GetClipboardOwner() == window_))
        return;
    if (!openClipboard(window_)) {
        {
            const std::lock_guard lock(mutex_);
            if (offered_ == offer.text)
                offered_.reset();
        }
        if (offer.failed)
            UiHandoff::postUnlessGone(offer.viewer, std::move(offer.failed));
        return;
    }
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, nullptr);
    owned_ = std::move(offer.text);
    rendered_ = false;
    CloseClipboard();
    SetTimer(window_, kRenderAheadTimer, kRenderAheadDelay, nullptr);
}

void WindowsClipboardOwner::renderOwned() {
    if (!owned_ || rendered_)
        return;
    const HGLOBAL memory = render(*owned_);
    if (memory && !SetClipboardData(CF_UNICODETEXT, memory))
        GlobalFree(memory);
    // The clipboard holds its own copy now, and every later reader gets it.
    rendered_ = memory != nullptr;
}

void WindowsClipboardOwner::renderBeforeLeaving() {
    if (!owned_ || rendered_ || !OpenClipboard(window_))
        return;
    if (GetClipboardOwner() == window_)
        renderOwned();
    CloseClipboard();
}

} // namespace

std::unique_ptr<SelectionOwner> makeWindowsClipboardOwner() {
    auto owner = std::make_unique<WindowsClipboardOwner>();
    if (!owner->ready())
        return nullptr;
    return owner;
}

} // namespace platform
