// Hands copies to other programs, and takes their text for a paste, on threads of
// its own. Qt's clipboard does both on the UI thread: on X11 it wrote each 16 MiB
// piece of a copy while the X server took it in, holding the window 50-100 ms a
// piece; on Windows it rendered a copy whenever a reader asked, and folded a
// paste's CR LF in time that grows with the square of its lines. Where the
// platform's clipboard needs none of this, there is no owner and Qt's clipboard
// serves every copy and paste.
#pragma once

#include "controls/text/ClipboardText.h"

#include <QClipboard>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform {

class SelectionOwner {
public:
    // On X11, copies of at least this many characters go to the owner, and so do
    // smaller ones while it holds the selection: X11 lets Qt take a selection back
    // only with a time of a later event than the owner took it at. Other small
    // copies stay with Qt's clipboard, which hands them to a clipboard manager as
    // the program ends.
    static constexpr qsizetype kLargeCopy = 4 << 20;

    // The one owner, made on first use from the UI thread; null where there is none.
    static SelectionOwner *instance();

    virtual ~SelectionOwner() = default;

    // The fewest characters of a copy that goes to the owner while Qt's clipboard
    // holds the selection; smaller ones are Qt's.
    [[nodiscard]] virtual qsizetype smallestCopy() const = 0;
    // Makes `text` the clipboard's or the primary selection's. A copy that another
    // program keeps from the clipboard is told to `viewer` by `failed`, on its thread.
    virtual void offer(QClipboard::Mode mode, std::shared_ptr<const ClipboardText> text,
                       QObject *viewer, std::function<void()> failed) = 0;
    // What is offered as `mode` and no other program has taken since: a paste in
    // this program takes it from here, not through the system.
    [[nodiscard]] virtual std::shared_ptr<const ClipboardText>
    offered(QClipboard::Mode mode) const = 0;

    // What a paste gets: the text with LF for every CR LF, or nothing when the
    // clipboard could not be read.
    using Pasted = std::function<void(std::optional<CompactText>)>;
    // Reads the text a paste from `mode` takes on a thread of its own, and hands it
    // to `take` on `viewer`'s thread unless the viewer is gone by then. False where
    // Qt's clipboard is to be read instead.
    bool fetch(QClipboard::Mode mode, QObject *viewer, Pasted take);

protected:
    // The platform's owner, or null where Qt's clipboard serves.
    static std::unique_ptr<SelectionOwner> make();

    // What reads another program's text for `mode` on a fetching thread, or nothing
    // where Qt's clipboard reads it. It needs no owner: the program may end first.
    [[nodiscard]] virtual std::function<std::optional<CompactText>()>
    readerOfOthers(QClipboard::Mode mode) const = 0;
};

} // namespace platform
