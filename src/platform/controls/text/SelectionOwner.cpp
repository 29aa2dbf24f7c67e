/*
 * Keeps one clipboard owner per application object and starts pastes. instance() makes the owner
 * by platform name on first call and ends it with the application. fetch() runs this program's own
 * offer, or another program's reader, on a separate thread and posts the text to the viewer's
 * thread.
 */
#include "controls/text/SelectionOwner.h"

#include "controls/text/PlatformOwners.h"

#include "threads/StartApart.h"
#include "threads/UiHandoff.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace platform {

namespace {

// The owner lives from its first use until the application ends, and is made
// again if another application object is made.
std::unique_ptr<SelectionOwner> theOwner;
// Set even when make() returns null, so a platform without an owner is not asked again until
// endOwner clears it.
bool ownerTried = false;

void endOwner() {
    theOwner.reset();
    ownerTried = false;
}

} // namespace

std::unique_ptr<SelectionOwner> SelectionOwner::make() {
    // Other platforms, offscreen among them, have a clipboard of their own.
    const QString platform = QGuiApplication::platformName();
#ifdef Q_OS_WIN
    if (platform == QLatin1String("windows"))
        return makeWindowsClipboardOwner();
#else
    if (platform == QLatin1String("xcb"))
        return makeX11SelectionOwner();
    if (platform == QLatin1String("wayland"))
        return makeWaylandClipboardOwner();
#endif
    return nullptr;
}

SelectionOwner *SelectionOwner::instance() {
    if (!ownerTried) {
        ownerTried = true;
        theOwner = make();
        qAddPostRoutine(endOwner);
    }
    return theOwner.get();
}

bool SelectionOwner::fetch(QClipboard::Mode mode, QObject *viewer, Pasted take) {
    std::function<std::optional<CompactText>()> read;
    // This program's own offer is folded straight from its text, with no round trip through the
    // system.
    if (std::shared_ptr<const ClipboardText> own = offered(mode)) {
        read = [own = std::move(own)]() -> std::optional<CompactText> {
            return own->withLineFeeds();
        };
    } else {
        read = readerOfOthers(mode);
        if (!read)
            return false;
    }
    startApart("hexloom-paste", [read = std::move(read), take = std::move(take),
                                 viewer = QPointer<QObject>(viewer)] {
        std::optional<CompactText> text;
        try {
            // Running out of memory leaves `text` empty, so `take` still runs and is told the
            // clipboard could not be read.
            text = read();
        } catch (const std::bad_alloc &) {
        }
        UiHandoff::postUnlessGone(viewer,
                                  [take = std::move(take), text = std::move(text)] { take(text); });
    });
    return true;
}

} // namespace platform
