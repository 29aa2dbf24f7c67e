// The owner on X11: a connection to the X server and a window of its own, served
// by a thread of its own, as ICCCM lays out for a selection's owner. A large copy
// goes to its reader a piece at a time (INCR), so the server is never kept long
// by one request either.
#include "controls/text/PlatformOwners.h"
#include "controls/text/SelectionOwner.h"
#include "controls/text/X11SelectionReader.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// The largest piece written at once, where the server takes requests that large.
constexpr qsizetype kPiece = 1 << 20;
// A property change's own bytes, and room to spare, beside its data.
constexpr qsizetype kRequestOverhead = 1024;
// A reader that has taken no piece for this long has gone away.
constexpr auto kReaderPatience = std::chrono::seconds(10);

enum Atom {
    kClipboard,
    kTargets,
    kTimestamp,
    kIncr,
    kUtf8String,
    kText,
    kPlainUtf8,
    kPlain,
    kTimeProbe,
    kAtomCount
};
constexpr std::array<const char *, kAtomCount> kAtomNames = {"CLIPBOARD",
                                                             "TARGETS",
                                                             "TIMESTAMP",
                                                             "INCR",
                                                             "UTF8_STRING",
                                                             "TEXT",
                                                             "text/plain;charset=utf-8",
                                                             "text/plain",
                                                             "_HEXLOOM_TIME"};

// xcb's predefined atoms are enumerators.
constexpr xcb_atom_t kNoAtom = XCB_ATOM_NONE;
constexpr xcb_atom_t kPrimary = XCB_ATOM_PRIMARY;
// Given the same bytes as UTF8_STRING, as Qt's clipboard gives them: for the ASCII
// of an array they are the same.
constexpr xcb_atom_t kString = XCB_ATOM_STRING;

template <class Reply> using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

class X11SelectionOwner final : public SelectionOwner {
public:
    // Null when the X server cannot be reached.
    static std::unique_ptr<X11SelectionOwner> connect();
    ~X11SelectionOwner() override;

    [[nodiscard]] qsizetype smallestCopy() const override { return kLargeCopy; }
    void offer(QClipboard::Mode mode, std::shared_ptr<const ClipboardText> text, QObject *viewer,
               std::function<void()> failed) override;
    [[nodiscard]] std::shared_ptr<const ClipboardText>
    offered(QClipboard::Mode mode) const override;

protected:
    // Read over a connection of the reader's own; what Qt's clipboard holds of
    // ours, Qt gives at once.
    [[nodiscard]] std::function<std::optional<CompactText>()>
    readerOfOthers(QClipboard::Mode mode) const override {
        const QClipboard *clipboard = QGuiApplication::clipboard();
        if (mode == QClipboard::Clipboard ? clipboard->ownsClipboard() : clipboard->ownsSelection())
            return {};
        return [mode] { return readX11Selection(mode); };
    }

private:
    // A copy too large for one request, which its reader takes a piece at a time.
    // It belongs to the one request that started it: a reader's window and property
    // name alone do not tell it, as the X server gives a new program the window id
    // of one that has gone, and xclip, for one, always names the same property.
    struct Transfer {
        xcb_selection_request_event_t request;
        xcb_atom_t property;
        xcb_atom_t type;
        ClipboardText::Utf8Reader reader;
        Clock::time_point lastTaken;
    };

    X11SelectionOwner(xcb_connection_t *connection, xcb_window_t window,
                      const std::array<xcb_atom_t, kAtomCount> &atoms, int wakeRead, int wakeWrite);
    void run();
    void handle(const xcb_generic_event_t *event);
    // A selection is taken with the server's time, which a change to a property of
    // the owner's window tells.
    void askForTime();
    void acquire(xcb_timestamp_t time);
    void answer(const xcb_selection_request_event_t &request);
    // Writes what `request` asks for to `property`; false if it asks for nothing we have.
    bool give(const xcb_selection_request_event_t &request, xcb_atom_t property);
    void sendNextPiece(xcb_window_t requestor, xcb_atom_t property);
    // Ends the transfers `ends` picks; `readerGone` when their reader's window is
    // gone, which then takes no more requests of ours.
    template <class Predicate> void endTransfers(Predicate ends, bool readerGone = false);
    void forgetGoneReaders();
    void lose(xcb_atom_t selection);
    [[nodiscard]] int modeOf(xcb_atom_t selection) const;
    [[nodiscard]] xcb_atom_t selectionOf(int mode) const;
    void wake() const;

    xcb_connection_t *const connection_;
    const xcb_window_t window_;
    const std::array<xcb_atom_t, kAtomCount> atoms_;
    const int wakeRead_;
    const int wakeWrite_;
    const qsizetype piece_;

    // Shared with the UI thread.
    mutable std::mutex mutex_;
    std::array<std::shared_ptr<const ClipboardText>, 2> wanted_;
    std::array<bool, 2> toAcquire_{};
    bool stopping_ = false;

    // The owner's thread's alone.
    std::array<std::shared_ptr<const ClipboardText>, 2> owned_;
    std::array<xcb_timestamp_t, 2> ownedSince_{};
    bool askedForTime_ = false;
    std::vector<Transfer> transfers_;

    std::thread thread_;
};

std::unique_ptr<X11SelectionOwner> X11SelectionOwner::connect() {
    int screenNumber = 0;
    xcb_connection_t *const connection = xcb_connect(nullptr, &screenNumber);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    int wake[2] = {-1, -1};
    if (xcb_connection_has_error(connection) || screens.rem == 0 ||
        pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    std::array<xcb_intern_atom_cookie_t, kAtomCount> cookies{};
    for (std::size_t i = 0; i < kAtomCount; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, std::strlen(kAtomNames[i]), kAtomNames[i]);
    std::array<xcb_atom_t, kAtomCount> atoms{};
    for (std::size_t i = 0; i < kAtomCount; ++i) {
        const ReplyPointer<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection, cookies[i], nullptr), &std::free);
        atoms[i] = reply ? reply->atom : kNoAtom;
    }
    if (std::count(atoms.begin(), atoms.end(), kNoAtom) > 0) {
        xcb_disconnect(connection);
        close(wake[0]);
        close(wake[1]);
        return nullptr;
    }
    return std::unique_ptr<X11SelectionOwner>(
        new X11SelectionOwner(connection, window, atoms, wake[0], wake[1]));
}

X11SelectionOwner::X11SelectionOwner(xcb_connection_t *connection, xcb_window_t window,
                                     const std::array<xcb_atom_t, kAtomCount> &atoms, int wakeRead,
                                     int wakeWrite)
    : connection_(connection)
    , window_(window)
    , atoms_(atoms)
    , wakeRead_(wakeRead)
    , wakeWrite_(wakeWrite)
    , piece_(std::min(kPiece,
                      qsizetype(xcb_get_maximum_request_length(connection)) * 4 - kRequestOverhead))
    , thread_([this] { run(); }) {}

X11SelectionOwner::~X11SelectionOwner() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake();
    thread_.join();
    xcb_disconnect(connection_);
    close(wakeRead_);
    close(wakeWrite_);
}

void X11SelectionOwner::offer(QClipboard::Mode mode, std::shared_ptr<const ClipboardText> text,
                              QObject *, std::function<void()>) {
    {
        const std::lock_guard lock(mutex_);
        wanted_[mode] = std::move(text);
        toAcquire_[mode] = true;
    }
    wake();
}

std::shared_ptr<const ClipboardText> X11SelectionOwner::offered(QClipboard::Mode mode) const {
    const std::lock_guard lock(mutex_);
    return wanted_[mode];
}

void X11SelectionOwner::wake() const {
    const char byte = 0;
    // A full pipe already wakes the thread.
    [[maybe_unused]] const ssize_t written = write(wakeWrite_, &byte, 1);
}

void X11SelectionOwner::run() {
    const int serverFd = xcb_get_file_descriptor(connection_);
    while (!xcb_connection_has_error(connection_)) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection_)) {
            handle(event);
            std::free(event);
        }
        {
            const std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            if ((toAcquire_[0] || toAcquire_[1]) && !askedForTime_)
                askForTime();
        }
        forgetGoneReaders();
        xcb_flush(connection_);
        // Writing may have read events: poll() would not see them.
        if (xcb_generic_event_t *event = xcb_poll_for_queued_event(connection_)) {
            handle(event);
            std::free(event);
            continue;
        }
        pollfd watched[] = {{serverFd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        const int timeout = transfers_.empty() ? -1 : 1000;
        if (poll(watched, 2, timeout) > 0 && (watched[1].revents & POLLIN)) {
            char drained[64];
            while (read(wakeRead_, drained, sizeof drained) > 0) {
            }
        }
    }
}

void X11SelectionOwner::handle(const xcb_generic_event_t *event) {
    switch (event->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto &notify = *reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (notify.window == window_ && notify.atom == atoms_[kTimeProbe]) {
            askedForTime_ = false;
            acquire(notify.time);
        } else if (notify.state == XCB_PROPERTY_DELETE) {
            sendNextPiece(notify.window, notify.atom);
        }
        break;
    }
    case XCB_SELECTION_REQUEST:
        answer(*reinterpret_cast<const xcb_selection_request_event_t *>(event));
        break;
    case XCB_SELECTION_CLEAR:
        lose(reinterpret_cast<const xcb_selection_clear_event_t *>(event)->selection);
        break;
    case XCB_DESTROY_NOTIFY: {
        const xcb_window_t gone =
            reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window;
        endTransfers([&](const Transfer &t) { return t.request.requestor == gone; }, true);
        break;
    }
    case 0: {
        // A reader whose window went before we watched it. The server reports that
        // before any request from a later window of the same id.
        const auto &error = *reinterpret_cast<const xcb_generic_error_t *>(event);
        if (error.error_code == XCB_WINDOW)
            endTransfers(
                [&](const Transfer &t) { return t.request.requestor == error.resource_id; }, true);
        break;
    }
    default:
        break;
    }
}

void X11SelectionOwner::askForTime() {
    xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window_, atoms_[kTimeProbe],
                        XCB_ATOM_STRING, 8, 0, nullptr);
    askedForTime_ = true;
}

void X11SelectionOwner::acquire(xcb_timestamp_t time) {
    for (int mode = 0; mode < 2; ++mode) {
        std::shared_ptr<const ClipboardText> text;
        {
            const std::lock_guard lock(mutex_);
            if (!toAcquire_[mode])
                continue;
            toAcquire_[mode] = false;
            text = wanted_[mode];
        }
        if (!text)
            continue;
        const xcb_atom_t selection = selectionOf(mode);
        xcb_set_selection_owner(connection_, window_, selection, time);
        const ReplyPointer<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(connection_,
                                          xcb_get_selection_owner(connection_, selection), nullptr),
            &std::free);
        // Pieces of the copy before go to nobody once this one is made.
        endTransfers([&](const Transfer &t) { return t.request.selection == selection; });
        if (owner && owner->owner == window_) {
            owned_[mode] = std::move(text);
            ownedSince_[mode] = time;
        } else {
            owned_[mode].reset();
            const std::lock_guard lock(mutex_);
            if (wanted_[mode] == text)
                wanted_[mode].reset();
        }
    }
}

void X11SelectionOwner::answer(const xcb_selection_request_event_t &request) {
    // Readers of old name no property: the target names it.
    const xcb_atom_t property = request.property != kNoAtom ? request.property : request.target;
    // A reader asks again on a property only once it has given up what it asked
    // for before, and a new reader given a gone one's window id starts afresh.
    endTransfers([&](const Transfer &t) {
        return t.request.requestor == request.requestor && t.property == property;
    });
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = give(request, property) ? property : kNoAtom;
    xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&notify));
}

bool X11SelectionOwner::give(const xcb_selection_request_event_t &request, xcb_atom_t property) {
    const int mode = modeOf(request.selection);
    if (mode < 0 || !owned_[mode])
        return false;
    const xcb_atom_t target = request.target;
    if (target == atoms_[kTargets]) {
        const std::array<xcb_atom_t, 7> targets = {atoms_[kTargets],
                                                   atoms_[kTimestamp],
                                                   atoms_[kUtf8String],
                                                   atoms_[kPlainUtf8],
                                                   atoms_[kPlain],
                                                   atoms_[kText],
                                                   kString};
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                            XCB_ATOM_ATOM, 32, targets.size(), targets.data());
        return true;
    }
    if (target == atoms_[kTimestamp]) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                            XCB_ATOM_INTEGER, 32, 1, &ownedSince_[mode]);
        return true;
    }
    xcb_atom_t type = target;
    if (target == atoms_[kText])
        type = atoms_[kUtf8String];
    else if (target != atoms_[kUtf8String] && target != atoms_[kPlainUtf8] &&
             target != atoms_[kPlain] && target != kString)
        return false;
    const std::shared_ptr<const ClipboardText> &text = owned_[mode];
    std::optional<ClipboardText::Utf8Reader> reader;
    try {
        reader.emplace(*text, piece_);
    } catch (const std::bad_alloc &) {
        return false;
    }
    // A unit is three bytes at most: a text this short is one piece.
    if (text->size() <= piece_ / 3) {
        const QByteArrayView bytes = reader->next();
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, type,
                            8, bytes.size(), bytes.data());
        return true;
    }
    // The reader deletes the property to ask for each next piece, and its window's
    // end is its transfer's: both must reach us before it learns of the transfer.
    const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, request.requestor, XCB_CW_EVENT_MASK, &events);
    const auto size =
        static_cast<std::uint32_t>(std::min<qsizetype>(text->leastUtf8Size(), UINT32_MAX));
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                        atoms_[kIncr], 32, 1, &size);
    transfers_.push_back({request, property, type, std::move(*reader), Clock::now()});
    return true;
}

void X11SelectionOwner::sendNextPiece(xcb_window_t requestor, xcb_atom_t property) {
    const auto isThis = [&](const Transfer &t) {
        return t.request.requestor == requestor && t.property == property;
    };
    const auto transfer = std::find_if(transfers_.begin(), transfers_.end(), isThis);
    if (transfer == transfers_.end())
        return;
    const QByteArrayView piece = transfer->reader.next();
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, requestor, property, transfer->type, 8,
                        piece.size(), piece.data());
    transfer->lastTaken = Clock::now();
    // An empty piece tells the reader that the copy is complete.
    if (piece.isEmpty())
        endTransfers(isThis);
}

template <class Predicate> void X11SelectionOwner::endTransfers(Predicate ends, bool readerGone) {
    const auto ended = std::partition(transfers_.begin(), transfers_.end(),
                                      [&](const Transfer &t) { return !ends(t); });
    // A gone reader's window id may already be another program's: it is left alone.
    for (auto transfer = ended; !readerGone && transfer != transfers_.end(); ++transfer) {
        const xcb_window_t requestor = transfer->request.requestor;
        if (std::none_of(transfers_.begin(), ended,
                         [&](const Transfer &t) { return t.request.requestor == requestor; })) {
            const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
            xcb_change_window_attributes(connection_, requestor, XCB_CW_EVENT_MASK, &none);
        }
    }
    transfers_.erase(ended, transfers_.end());
}

void X11SelectionOwner::forgetGoneReaders() {
    const Clock::time_point now = Clock::now();
    endTransfers([&](const Transfer &t) { return now - t.lastTaken >= kReaderPatience; });
}

void X11SelectionOwner::lose(xcb_atom_t selection) {
    const int mode = modeOf(selection);
    if (mode < 0)
        return;
    endTransfers([&](const Transfer &t) { return t.request.selection == selection; });
    const std::shared_ptr<const ClipboardText> lost = std::move(owned_[mode]);
    const std::lock_guard lock(mutex_);
    if (!toAcquire_[mode] && wanted_[mode] == lost)
        wanted_[mode].reset();
}

int X11SelectionOwner::modeOf(xcb_atom_t selection) const {
    if (selection == atoms_[kClipboard])
        return QClipboard::Clipboard;
    if (selection == kPrimary)
        return QClipboard::Selection;
    return -1;
}

xcb_atom_t X11SelectionOwner::selectionOf(int mode) const {
    return mode == QClipboard::Clipboard ? atoms_[kClipboard] : kPrimary;
}

} // namespace

std::unique_ptr<SelectionOwner> makeX11SelectionOwner() {
    return X11SelectionOwner::connect();
}

} // namespace platform
