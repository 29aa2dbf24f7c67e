// Reads another program's text from an X11 selection over a connection of its
// own, on the caller's thread: a paste of hundreds of megabytes, or from a
// program that has stopped answering, then holds neither the window nor the
// selection owner's thread.
#pragma once

#include "controls/text/CompactText.h"

#include <QClipboard>

#include <optional>

namespace platform {

// The text as its owner gives it: an empty text when the selection has no owner
// or no text; nothing when the owner stops giving it or the server is gone.
[[nodiscard]] std::optional<CompactText> readX11Selection(QClipboard::Mode mode);

} // namespace platform
