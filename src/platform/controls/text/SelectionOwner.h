// Hands a large copy to other programs from a thread of its own. Qt's X11
// clipboard answers another program's read on the UI thread, writing each 16 MiB
// piece of a copy while the X server takes it in: a copy of hundreds of megabytes
// held the window for 50-100 ms a piece. Where the platform's clipboard does not
// do that, there is no owner and Qt's clipboard serves every copy.
#pragma once

#include "controls/text/ClipboardText.h"

#include <QClipboard>

#include <memory>

namespace platform {

class SelectionOwner {
public:
    // Copies of at least this many characters go to the owner, and so do smaller
    // ones while it holds the selection: X11 lets Qt take a selection back only with
    // a time of a later event than the owner took it at. Other small copies stay with
    // Qt's clipboard, which hands them to a clipboard manager as the program ends.
    static constexpr qsizetype kLargeCopy = 4 << 20;

    // The one owner, made on first use from the UI thread; null where there is none.
    static SelectionOwner *instance();

    virtual ~SelectionOwner() = default;
    // Makes `text` the clipboard's or the primary selection's.
    virtual void offer(QClipboard::Mode mode, std::shared_ptr<const ClipboardText> text) = 0;
    // What is offered as `mode` and no other program has taken since: a paste in
    // this program takes it from here, not through the X server.
    [[nodiscard]] virtual std::shared_ptr<const ClipboardText>
    offered(QClipboard::Mode mode) const = 0;
};

} // namespace platform
