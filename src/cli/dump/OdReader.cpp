#include "HexDigits.h"
#include "LineDumps.h"

namespace cli::dump {

std::optional<Fault> OdReader::readLine(std::string_view text, std::uint64_t line, ByteSink &sink) {
    if (text == "*") {
        return chainFault(line, chain_.repeat());
    }
    const std::size_t digits = hexRun(text);
    const auto offset = offsetValue(text.substr(0, digits));
    if (!offset)
        return fault(line, 0, "the line does not start with an offset");
    if (digits == text.size()) {
        closedAtZero_ = *offset == 0;
        return chainFault(line, chain_.end(*offset, sink));
    }
    // GNU od writes a hex offset 6 digits wide; its octal and decimal offsets are
    // 7 wide, and the offsets around a '*' would be misread as hex.
    if (!hasData_ && digits != kHexOffsetDigits)
        return fault(line, 0,
                     "an offset of " + std::to_string(digits) +
                         " digits, where od -A x writes 6: offsets in octal (od's default) or "
                         "decimal are not read; dump with od -A x -t x1 or od -A n -t x1");
    std::string &bytes = bytes_;
    bytes.clear();
    std::size_t at = digits;
    while (at < text.size()) {
        if (text[at] != ' ' || hexRun(text.substr(at + 1, 3)) != 2)
            return fault(line, at, "not a blank and two hex digits");
        bytes += pairValue(text[at + 1], text[at + 2]);
        at += 3;
    }
    hasData_ = true;
    return chainFault(line, chain_.data(*offset, bytes, sink));
}

} // namespace cli::dump
