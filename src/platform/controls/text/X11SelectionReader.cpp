#include "controls/text/X11SelectionReader.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// An owner that gives no answer or next piece for this long has stopped: Qt's
// clipboard waits as long.
constexpr auto kOwnerPatience = std::chrono::seconds(5);
// A property is read in pieces of this many 32-bit units, so that a copy held in
// one property is never in memory twice at once.
constexpr std::uint32_t kPieceUnits = 1 << 20;
// An announced size past this is taken as it comes, not reserved up front.
constexpr std::uint32_t kLargestReserved = 1u << 30;

enum Atom { kClipboard, kTargets, kUtf8String, kPlainUtf8, kIncr, kPasteProperty, kAtomCount };
constexpr std::array<const char *, kAtomCount> kAtomNames = {
    "CLIPBOARD", "TARGETS", "UTF8_STRING", "text/plain;charset=utf-8", "INCR", "_HEXLOOM_PASTE"};

template <class T> using XcbPointer = std::unique_ptr<T, decltype(&std::free)>;

struct Disconnect {
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// The next event that `wanted` picks, or null when the owner has given none for
// kOwnerPatience or the server is gone.
template <class Wanted>
XcbPointer<xcb_generic_event_t> waitFor(xcb_connection_t *connection, Wanted wanted) {
    const Clock::time_point deadline = Clock::now() + kOwnerPatience;
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            XcbPointer<xcb_generic_event_t> owned(event, &std::free);
            if (wanted(*owned))
                return owned;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (xcb_connection_has_error(connection) || left.count() <= 0)
            return {nullptr, &std::free};
        pollfd server{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&server, 1, int(left.count()));
    }
}

// Appends the value of `property` to `bytes` and deletes it, giving its type, or
// none when it cannot be read.
std::optional<xcb_atom_t> takeProperty(xcb_connection_t *connection, xcb_window_t window,
                                       xcb_atom_t property, QByteArray &bytes) {
    xcb_atom_t type = XCB_ATOM_NONE;
    for (std::uint32_t offset = 0;;) {
        const XcbPointer<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(connection,
                                   xcb_get_property(connection, 0, window, property,
                                                    XCB_GET_PROPERTY_TYPE_ANY, offset, kPieceUnits),
                                   nullptr),
            &std::free);
        if (!reply)
            return std::nullopt;
        const int length = xcb_get_property_value_length(reply.get());
        bytes.append(static_cast<const char *>(xcb_get_property_value(reply.get())), length);
        type = reply->type;
        if (reply->bytes_after == 0 || length == 0)
            break;
        offset += std::uint32_t(length) / 4;
    }
    xcb_delete_property(connection, window, property);
    xcb_flush(connection);
    return type;
}

class SelectionRead {
public:
    SelectionRead(xcb_connection_t *connection, xcb_window_t window,
                  const std::array<xcb_atom_t, kAtomCount> &atoms)
        : connection_(connection)
        , window_(window)
        , atoms_(atoms) {}

    // The selection's value as `target`: empty when the owner has none such,
    // nothing when it stopped giving it.
    std::optional<QByteArray> as(xcb_atom_t selection, xcb_atom_t target) {
        const xcb_atom_t property = atoms_[kPasteProperty];
        xcb_convert_selection(connection_, window_, selection, target, property, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        const auto notified = waitFor(connection_, [&](const xcb_generic_event_t &event) {
            return (event.response_type & 0x7f) == XCB_SELECTION_NOTIFY &&
                   reinterpret_cast<const xcb_selection_notify_event_t &>(event).requestor ==
                       window_;
        });
        if (!notified)
            return std::nullopt;
        if (reinterpret_cast<const xcb_selection_notify_event_t &>(*notified).property ==
            XCB_ATOM_NONE)
            return QByteArray();
        QByteArray bytes;
        const std::optional<xcb_atom_t> type = takeProperty(connection_, window_, property, bytes);
        if (!type)
            return std::nullopt;
        if (*type != atoms_[kIncr])
            return bytes;
        return piecewise(bytes);
    }

private:
    // A copy too large for one property comes a piece at a time, each asked for
    // by deleting the one before; an empty piece ends it.
    std::optional<QByteArray> piecewise(const QByteArray &announced) {
        QByteArray bytes;
        if (announced.size() == 4) {
            std::uint32_t size = 0;
            std::memcpy(&size, announced.constData(), 4);
            if (size <= kLargestReserved)
                bytes.reserve(size);
        }
        for (;;) {
            const auto next = waitFor(connection_, [&](const xcb_generic_event_t &event) {
                const auto &notify = reinterpret_cast<const xcb_property_notify_event_t &>(event);
                return (event.response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                       notify.window == window_ && notify.atom == atoms_[kPasteProperty] &&
                       notify.state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!next)
                return std::nullopt;
            const qsizetype before = bytes.size();
            if (!takeProperty(connection_, window_, atoms_[kPasteProperty], bytes))
                return std::nullopt;
            if (bytes.size() == before)
                return bytes;
        }
    }

    xcb_connection_t *const connection_;
    const xcb_window_t window_;
    const std::array<xcb_atom_t, kAtomCount> &atoms_;
};

} // namespace

std::optional<CompactText> readX11Selection(QClipboard::Mode mode) {
    int screenNumber = 0;
    const Connection connection(xcb_connect(nullptr, &screenNumber));
    if (xcb_connection_has_error(connection.get()))
        return std::nullopt;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return std::nullopt;

    std::array<xcb_intern_atom_cookie_t, kAtomCount> cookies{};
    for (std::size_t i = 0; i < kAtomCount; ++i)
        cookies[i] =
            xcb_intern_atom(connection.get(), 0, std::strlen(kAtomNames[i]), kAtomNames[i]);
    std::array<xcb_atom_t, kAtomCount> atoms{};
    for (std::size_t i = 0; i < kAtomCount; ++i) {
        const XcbPointer<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection.get(), cookies[i], nullptr), &std::free);
        if (!reply)
            return std::nullopt;
        atoms[i] = reply->atom;
    }
    const xcb_atom_t selection =
        mode == QClipboard::Clipboard ? atoms[kClipboard] : xcb_atom_t(XCB_ATOM_PRIMARY);
    const XcbPointer<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(
            connection.get(), xcb_get_selection_owner(connection.get(), selection), nullptr),
        &std::free);
    if (!owner)
        return std::nullopt;
    if (owner->owner == XCB_WINDOW_NONE)
        return CompactText();

    // The window the owner writes to, told of each change to its properties.
    const xcb_window_t window = xcb_generate_id(connection.get());
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection.get(), XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1,
                      1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);

    // As Qt's clipboard asks: UTF-8 by either name, else Latin-1, of what the owner
    // says it has; an owner that does not say is asked for each in turn.
    SelectionRead read(connection.get(), window, atoms);
    const std::optional<QByteArray> listed = read.as(selection, atoms[kTargets]);
    if (!listed)
        return std::nullopt;
    const auto *offered = reinterpret_cast<const xcb_atom_t *>(listed->constData());
    const qsizetype offeredCount = listed->size() / qsizetype(sizeof(xcb_atom_t));
    for (const xcb_atom_t target :
         {atoms[kUtf8String], atoms[kPlainUtf8], xcb_atom_t(XCB_ATOM_STRING)}) {
        if (offeredCount > 0 &&
            std::find(offered, offered + offeredCount, target) == offered + offeredCount)
            continue;
        const std::optional<QByteArray> bytes = read.as(selection, target);
        if (!bytes)
            return std::nullopt;
        if (!bytes->isEmpty())
            return target == XCB_ATOM_STRING ? CompactText::fromLatin1(*bytes)
                                             : CompactText::fromUtf8(*bytes);
    }
    return CompactText();
}

} // namespace platform
