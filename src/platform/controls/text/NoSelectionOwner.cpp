// Where Qt's clipboard hands a copy to other programs without holding the window,
// it serves every copy.
#include "controls/text/SelectionOwner.h"

namespace platform {

SelectionOwner *SelectionOwner::instance() {
    return nullptr;
}

} // namespace platform
