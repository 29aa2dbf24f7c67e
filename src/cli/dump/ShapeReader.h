// One shape of dump, read a piece of text at a time.
#pragma once

#include "ByteSink.h"
#include "Fault.h"

#include <optional>
#include <string_view>

namespace cli::dump {

class ShapeReader {
public:
    virtual ~ShapeReader() = default;
    // Reads the next piece of the text, which may end anywhere, even inside a line.
    [[nodiscard]] virtual std::optional<Fault> read(std::string_view text, ByteSink &sink) = 0;
    // At the end of the text.
    [[nodiscard]] virtual std::optional<Fault> finish(ByteSink &sink) = 0;
};

} // namespace cli::dump
