#include "HexDigits.h"
#include "LineDumps.h"
#include "TextColumn.h"

namespace cli::dump {

std::optional<Fault> HexdumpReader::readLine(std::string_view text, std::uint64_t line,
                                             ByteSink &sink) {
    if (text == "*") {
        return chainFault(line, chain_.repeat());
    }
    const std::size_t digits = hexRun(text);
    const auto offset = offsetValue(text.substr(0, digits));
    if (!offset)
        return fault(line, 0, "the line does not start with an offset");
    if (digits == text.size()) {
        // Alone, it is what -s writes past the end of a file, its length: for an
        // empty input hexdump -C writes nothing at all.
        if (!chain_.started() && (digits != 8 || *offset == 0))
            return fault(line, 0, "a closing offset with no line of data before it");
        return chainFault(line, chain_.end(*offset, sink));
    }
    if (text.substr(digits, 2) != "  ")
        return fault(line, digits, "the offset is not followed by two blanks");

    std::string &bytes = bytes_;
    bytes.clear();
    std::size_t at = digits;
    // Each pair follows one blank, or two in the middle of the line.
    while (at < text.size() && text[at] == ' ') {
        const std::size_t blanks = text.substr(at, 2) == "  " ? 2 : 1;
        const std::size_t pair = at + blanks;
        if (hexRun(text.substr(pair, 3)) != 2 || text.substr(pair + 2, 1) != " ")
            break;
        bytes += pairValue(text[pair], text[pair + 1]);
        at = pair + 2;
    }
    const std::size_t bar = text.find_first_not_of(' ', at);
    if (bar == std::string_view::npos || text[bar] != '|' || !text.ends_with('|') ||
        text.size() - bar != bytes.size() + 2)
        return fault(line, bar == std::string_view::npos ? at : bar,
                     "the hex pairs are not followed by their text between two '|'");
    if (!showsAsText(text.substr(bar + 1, bytes.size()), bytes))
        return fault(line, bar + 1, "the text column does not show the bytes of the hex pairs");
    return chainFault(line, chain_.data(*offset, bytes, sink));
}

} // namespace cli::dump
