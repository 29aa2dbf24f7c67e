// --from dump: the shape of the text is told from its first line that is not
// blank, and the text is then read by that shape's rules to the end. A text
// that fits no shape is refused where it departs from the one it began as.
#pragma once

#include "ShapeReader.h"

#include <memory>
#include <string>

namespace cli::dump {

class DumpReader {
public:
    [[nodiscard]] std::optional<Fault> read(std::string_view text, ByteSink &sink);
    [[nodiscard]] std::optional<Fault> finish(ByteSink &sink);

private:
    // Chooses the shape by the first line of `pending_` that is not blank.
    void chooseShape();

    std::string pending_;
    bool markChecked_ = false;
    std::unique_ptr<ShapeReader> shape_;
};

} // namespace cli::dump
