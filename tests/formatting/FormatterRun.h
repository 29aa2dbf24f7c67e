// Runs the real formatter and records everything it announced.
#pragma once

#include "FormatByteArray.h"
#include "ReferenceFormatter.h"

#include <functional>

// Wraps the line-length callback so each query the formatter makes is counted, and records every
// start and progress value, so a whole run can be compared with the reference's.
inline reference::Run
runFormatter(const std::u16string &text, bool upperCase,
             const std::function<std::int32_t()> &bytesPerLine,
             formatting::EncoderPath path = formatting::EncoderPath::Vectorised) {
    reference::Run run;
    run.output = formatting::FormatByteArray(
        text, upperCase,
        [&] {
            // Counted before the caller's callback runs, so the count equals how many times the
            // formatter asked.
            ++run.queries;
            return bytesPerLine();
        },
        [&] { ++run.starts; }, [&](int p) { run.progress.push_back(p); }, path);
    return run;
}
