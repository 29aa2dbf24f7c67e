// Each platform's clipboard owner, made by SelectionOwner::make for the platform Qt
// runs on; null where it cannot be made.
#pragma once

#include "controls/text/SelectionOwner.h"

#include <memory>

namespace platform {

#ifdef Q_OS_WIN
[[nodiscard]] std::unique_ptr<SelectionOwner> makeWindowsClipboardOwner();
#else
[[nodiscard]] std::unique_ptr<SelectionOwner> makeX11SelectionOwner();
[[nodiscard]] std::unique_ptr<SelectionOwner> makeWaylandClipboardOwner();
#endif

} // namespace platform
