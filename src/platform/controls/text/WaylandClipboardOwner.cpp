// The owner on Wayland: a data device of its own on Qt's connection and seat, on an
// event queue of its own that a thread of its own dispatches. That thread writes a
// copy into each reader's pipe a piece at a time as the pipe takes it, so a reader
// that is slow, stopped or gone holds only its own transfer. The primary selection
// stays with Qt's clipboard: Wayland carries it through another protocol. So does
// a paste of another program's text: weston serves only the offer it made last to
// a program, which is Qt's data device's, and Qt 6.4 gives no way to its offer.
#include "controls/text/PlatformOwners.h"
#include "controls/text/SelectionOwner.h"

#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <poll.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// The most written to a pipe at once; a pipe takes 64 KiB unless its reader
// enlarged it.
constexpr qsizetype kPiece = 1 << 20;

// What the copy is offered as, best first: what Qt's clipboard and other toolkits
// offer text as. The ASCII of an array is the same bytes in each.
constexpr std::array<const char *, 5> kTextTypes = {"text/plain;charset=utf-8", "UTF8_STRING",
                                                    "TEXT", "STRING", "text/plain"};

class WaylandClipboardOwner final : public SelectionOwner {
public:
    // Null when Qt's Wayland connection cannot be shared or has no data device manager.
    static std::unique_ptr<WaylandClipboardOwner> connect();
    ~WaylandClipboardOwner() override;

    // Every copy: Qt's clipboard writes a copy into its reader's pipe on the UI thread.
    [[nodiscard]] qsizetype smallestCopy() const override { return 0; }
    void offer(QClipboard::Mode mode, std::shared_ptr<const ClipboardText> text, QObject *viewer,
               std::function<void()> failed) override;
    [[nodiscard]] std::shared_ptr<const ClipboardText>
    offered(QClipboard::Mode mode) const override;

protected:
    // Qt's clipboard reads another program's text (see above).
    [[nodiscard]] std::function<std::optional<CompactText>()>
    readerOfOthers(QClipboard::Mode) const override {
        return {};
    }

private:
    // A reader's pipe, the copy's bytes read a piece at a time from the box's own
    // text, and what of the piece read last the pipe has still to take.
    struct Transfer {
        int fd;
        ClipboardText::Utf8Reader reader;
        QByteArrayView unsent;
    };

    WaylandClipboardOwner(wl_display *display, wl_event_queue *queue, wl_display *wrapper,
                          int wakeRead, int wakeWrite);
    // Binds the seat's data device on the queue; false when the compositor has none.
    bool bind(wl_seat *seat);
    void run();
    void acquire();
    void startTransfer(wl_data_source *source, int fd);
    // False once the transfer is over, written whole or its reader gone.
    bool carryOn(Transfer &transfer);
    void endTransfers();
    void wake() const;

    static const wl_registry_listener kRegistryListener;
    static const wl_data_source_listener kSourceListener;
    static const wl_data_device_listener kDeviceListener;

    wl_display *const display_;
    wl_event_queue *const queue_;
    wl_display *const wrapper_;
    const int wakeRead_;
    const int wakeWrite_;
    wl_registry *registry_ = nullptr;
    wl_data_device_manager *manager_ = nullptr;
    wl_data_device *device_ = nullptr;

    // Shared with the UI thread.
    mutable std::mutex mutex_;
    std::shared_ptr<const ClipboardText> wanted_;
    std::uint32_t wantedSerial_ = 0;
    bool toAcquire_ = false;
    bool stopping_ = false;

    // The owner's thread's alone, once it runs.
    wl_data_source *source_ = nullptr;
    std::shared_ptr<const ClipboardText> owned_;
    std::vector<Transfer> transfers_;

    std::thread thread_;
};

const wl_registry_listener WaylandClipboardOwner::kRegistryListener = {
    [](void *data, wl_registry *registry, std::uint32_t name, const char *interface,
       std::uint32_t version) {
        auto *owner = static_cast<WaylandClipboardOwner *>(data);
        if (std::strcmp(interface, wl_data_device_manager_interface.name) == 0 && !owner->manager_)
            owner->manager_ = static_cast<wl_data_device_manager *>(wl_registry_bind(
                registry, name, &wl_data_device_manager_interface, std::min(version, 3u)));
    },
    [](void *, wl_registry *, std::uint32_t) {},
};

const wl_data_source_listener WaylandClipboardOwner::kSourceListener = {
    // target
    [](void *, wl_data_source *, const char *) {},
    // send
    [](void *data, wl_data_source *source, const char *, std::int32_t fd) {
        static_cast<WaylandClipboardOwner *>(data)->startTransfer(source, fd);
    },
    // cancelled: another program took the selection.
    [](void *data, wl_data_source *source) {
        auto *owner = static_cast<WaylandClipboardOwner *>(data);
        wl_data_source_destroy(source);
        if (source != owner->source_)
            return;
        owner->source_ = nullptr;
        const std::shared_ptr<const ClipboardText> lost = std::move(owner->owned_);
        const std::lock_guard lock(owner->mutex_);
        if (!owner->toAcquire_ && owner->wanted_ == lost)
            owner->wanted_.reset();
    },
    // dnd_drop_performed, dnd_finished, action: a clipboard source is never dragged.
    [](void *, wl_data_source *) {},
    [](void *, wl_data_source *) {},
    [](void *, wl_data_source *, std::uint32_t) {},
};

// Every offer the device is told of is Qt's to read: ours is destroyed at once.
const wl_data_device_listener WaylandClipboardOwner::kDeviceListener = {
    [](void *, wl_data_device *, wl_data_offer *offer) { wl_data_offer_destroy(offer); },
    [](void *, wl_data_device *, std::uint32_t, wl_surface *, wl_fixed_t, wl_fixed_t,
       wl_data_offer *) {},
    [](void *, wl_data_device *) {},
    [](void *, wl_data_device *, std::uint32_t, wl_fixed_t, wl_fixed_t) {},
    [](void *, wl_data_device *) {},
    [](void *, wl_data_device *, wl_data_offer *) {},
};

std::unique_ptr<WaylandClipboardOwner> WaylandClipboardOwner::connect() {
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    if (!native)
        return nullptr;
    auto *display = static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display"));
    auto *seat = static_cast<wl_seat *>(native->nativeResourceForIntegration("wl_seat"));
    int wake[2] = {-1, -1};
    if (!display || !seat || pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return nullptr;
    wl_event_queue *queue = wl_display_create_queue(display);
    // Objects made through the wrapper are on our queue from the start: no event
    // of theirs can reach Qt's queue first.
    auto *wrapper = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(wrapper), queue);
    std::unique_ptr<WaylandClipboardOwner> owner(
        new WaylandClipboardOwner(display, queue, wrapper, wake[0], wake[1]));
    if (!owner->bind(seat))
        return nullptr;
    owner->thread_ = std::thread([owner = owner.get()] { owner->run(); });
    return owner;
}

WaylandClipboardOwner::WaylandClipboardOwner(wl_display *display, wl_event_queue *queue,
                                             wl_display *wrapper, int wakeRead, int wakeWrite)
    : display_(display)
    , queue_(queue)
    , wrapper_(wrapper)
    , wakeRead_(wakeRead)
    , wakeWrite_(wakeWrite) {}

bool WaylandClipboardOwner::bind(wl_seat *seat) {
    registry_ = wl_display_get_registry(wrapper_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    // The globals, then the manager's first events, before any thread of ours runs.
    if (wl_display_roundtrip_queue(display_, queue_) < 0 || !manager_)
        return false;
    // The seat is Qt's, on Qt's queue: our device is made through a wrapper of it.
    auto *seatOnQueue = static_cast<wl_seat *>(wl_proxy_create_wrapper(seat));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(seatOnQueue), queue_);
    device_ = wl_data_device_manager_get_data_device(manager_, seatOnQueue);
    wl_proxy_wrapper_destroy(seatOnQueue);
    wl_data_device_add_listener(device_, &kDeviceListener, this);
    return wl_display_flush(display_) >= 0 || errno == EAGAIN;
}

WaylandClipboardOwner::~WaylandClipboardOwner() {
    if (thread_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake();
        thread_.join();
    }
    endTransfers();
    if (source_)
        wl_data_source_destroy(source_);
    if (device_) {
        if (wl_proxy_get_version(reinterpret_cast<wl_proxy *>(device_)) >=
            WL_DATA_DEVICE_RELEASE_SINCE_VERSION)
            wl_data_device_release(device_);
        else
            wl_data_device_destroy(device_);
    }
    if (manager_)
        wl_data_device_manager_destroy(manager_);
    if (registry_)
        wl_registry_destroy(registry_);
    wl_display_flush(display_);
    wl_proxy_wrapper_destroy(wrapper_);
    wl_event_queue_destroy(queue_);
    close(wakeRead_);
    close(wakeWrite_);
}

void WaylandClipboardOwner::offer(QClipboard::Mode mode, std::shared_ptr<const ClipboardText> text,
                                  QObject *, std::function<void()>) {
    if (mode != QClipboard::Clipboard) {
        QGuiApplication::clipboard()->setMimeData(new ClipboardMimeData(std::move(text)), mode);
        return;
    }
    // The compositor gives the selection only with the serial of an input event of
    // ours: the last one, the copy's key or click.
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    const auto serial =
        std::uint32_t(reinterpret_cast<quintptr>(native->nativeResourceForIntegration("serial")));
    {
        const std::lock_guard lock(mutex_);
        wanted_ = std::move(text);
        wantedSerial_ = serial;
        toAcquire_ = true;
    }
    wake();
}

std::shared_ptr<const ClipboardText> WaylandClipboardOwner::offered(QClipboard::Mode mode) const {
    if (mode != QClipboard::Clipboard)
        return nullptr;
    const std::lock_guard lock(mutex_);
    return wanted_;
}

void WaylandClipboardOwner::wake() const {
    const char byte = 0;
    // A full pipe already wakes the thread.
    [[maybe_unused]] const ssize_t written = write(wakeWrite_, &byte, 1);
}

void WaylandClipboardOwner::run() {
    // A reader that has gone makes a write to its pipe fail with EPIPE instead of
    // raising SIGPIPE, which would end the program; the signal is this thread's.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    const int displayFd = wl_display_get_fd(display_);
    std::vector<pollfd> watched;
    for (;;) {
        if (wl_display_dispatch_queue_pending(display_, queue_) < 0)
            return;
        {
            const std::lock_guard lock(mutex_);
            if (stopping_)
                return;
        }
        acquire();
        // Events that came in meanwhile are dispatched before we wait for more.
        if (wl_display_prepare_read_queue(display_, queue_) != 0)
            continue;
        short displayEvents = POLLIN;
        if (wl_display_flush(display_) < 0) {
            if (errno != EAGAIN) {
                wl_display_cancel_read(display_);
                return;
            }
            displayEvents |= POLLOUT;
        }
        watched.assign({{displayFd, displayEvents, 0}, {wakeRead_, POLLIN, 0}});
        for (const Transfer &transfer : transfers_)
            watched.push_back({transfer.fd, POLLOUT, 0});
        if (poll(watched.data(), watched.size(), -1) < 0) {
            wl_display_cancel_read(display_);
            continue;
        }
        if (watched[0].revents & (POLLIN | POLLERR | POLLHUP)) {
            if (wl_display_read_events(display_) < 0)
                return;
        } else {
            wl_display_cancel_read(display_);
        }
        if (watched[1].revents & POLLIN) {
            char drained[64];
            while (read(wakeRead_, drained, sizeof drained) > 0) {
            }
        }
        // The transfers are those polled: a send event dispatched later adds at the end.
        std::size_t polled = 2;
        transfers_.erase(std::remove_if(transfers_.begin(), transfers_.end(),
                                        [&](Transfer &transfer) {
                                            return watched[polled++].revents != 0 &&
                                                   !carryOn(transfer);
                                        }),
                         transfers_.end());
    }
}

void WaylandClipboardOwner::acquire() {
    std::shared_ptr<const ClipboardText> text;
    std::uint32_t serial = 0;
    {
        const std::lock_guard lock(mutex_);
        if (!toAcquire_)
            return;
        toAcquire_ = false;
        text = wanted_;
        serial = wantedSerial_;
    }
    // The copy before is cancelled by the compositor; its readers keep their bytes.
    if (source_)
        wl_data_source_destroy(source_);
    source_ = wl_data_device_manager_create_data_source(manager_);
    wl_data_source_add_listener(source_, &kSourceListener, this);
    for (const char *type : kTextTypes)
        wl_data_source_offer(source_, type);
    wl_data_device_set_selection(device_, source_, serial);
    owned_ = std::move(text);
}

void WaylandClipboardOwner::startTransfer(wl_data_source *source, int fd) {
    if (source != source_ || !owned_ || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
        close(fd);
        return;
    }
    try {
        transfers_.push_back({fd, ClipboardText::Utf8Reader(*owned_, kPiece), {}});
    } catch (const std::bad_alloc &) {
        close(fd);
    }
}

bool WaylandClipboardOwner::carryOn(Transfer &transfer) {
    for (;;) {
        if (transfer.unsent.isEmpty())
            transfer.unsent = transfer.reader.next();
        if (transfer.unsent.isEmpty())
            break;
        const ssize_t written =
            write(transfer.fd, transfer.unsent.data(), std::size_t(transfer.unsent.size()));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno == EAGAIN)
            return true;
        if (written <= 0)
            break;
        transfer.unsent = transfer.unsent.sliced(written);
    }
    close(transfer.fd);
    return false;
}

void WaylandClipboardOwner::endTransfers() {
    for (const Transfer &transfer : transfers_)
        close(transfer.fd);
    transfers_.clear();
}

} // namespace

std::unique_ptr<SelectionOwner> makeWaylandClipboardOwner() {
    return WaylandClipboardOwner::connect();
}

} // namespace platform
