// hexloom-format's work when the input is bytes rather than the window's hex
// text: each chunk read becomes its part of the array, or is passed on as it is.
#pragma once

#include "Options.h"
#include "StreamFormatter.h"

namespace cli {

// As formatStream(), for --from binary and --from dump.
int formatByteStream(const Options &options, const Streams &streams);

} // namespace cli
