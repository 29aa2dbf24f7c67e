// The text around and between the elements of an array made from bytes, in the
// window's layout or in `xxd -i`'s, with the declaration the options ask for.
#pragma once

#include "Options.h"

#include <array>
#include <cstdint>
#include <string>

namespace cli {

struct Declaration {
    explicit Declaration(const Options &options);

    // Up to the first element.
    std::string opening;
    // Each byte's element, as the case and the type want it.
    std::array<std::string, 256> elements;
    // Between two elements, and between two that a line break parts.
    std::string separator;
    std::string lineBreak;
    // After the last element, through the end of the array's declaration.
    std::string closing;
    // Elements on a line; none of them breaks when it is 0 or less.
    std::int32_t bytesPerLine;
    // Without elements, which C does not allow, an array holds one 0x00, and
    // NAME_len, declared with it whether asked for or not, says 0.
    bool wantsPlaceholder;

    // The declaration of NAME_len, or nothing when it is not wanted.
    [[nodiscard]] std::string lengthLine(std::uint64_t count) const;
    [[nodiscard]] std::string placeholderLengthLine() const;

private:
    std::string lengthDeclaration_;
    bool wantsLength_;
    std::string lineEnd_;
};

} // namespace cli
