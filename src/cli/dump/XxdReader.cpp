#include "HexDigits.h"
#include "LineDumps.h"

namespace cli::dump {

std::optional<Fault> XxdReader::readLine(std::string_view text, std::uint64_t line,
                                         ByteSink &sink) {
    if (text == "*") {
        return chainFault(line, chain_.repeat());
    }
    const std::size_t digits = hexRun(text);
    const auto offset = offsetValue(text.substr(0, digits));
    if (!offset || text.substr(digits, 2) != ": ")
        return fault(line, digits, "the line does not start with an offset and ': '");

    std::string &bytes = bytes_;
    bytes.clear();
    std::size_t at = digits + 2;
    while (true) {
        const std::size_t groupStart = at;
        for (; at + 1 < text.size() && isHexDigit(text[at]) && isHexDigit(text[at + 1]); at += 2)
            bytes += pairValue(text[at], text[at + 1]);
        if (at < text.size() && isHexDigit(text[at]))
            return fault(line, groupStart, "a group of an odd number of hex digits");
        if (at == groupStart)
            return fault(line, at, "no hex digits after the offset");
        // Groups are one blank apart; two blanks end them, before the text column.
        if (at + 1 < text.size() && text[at] == ' ' && isHexDigit(text[at + 1]))
            ++at;
        else
            break;
    }
    const std::string_view rest = text.substr(at);
    if (rest.size() < bytes.size() + 2 ||
        rest.substr(0, rest.size() - bytes.size()).find_first_not_of(' ') != std::string_view::npos)
        return fault(line, at,
                     "the text column is not " + std::to_string(bytes.size()) +
                         " characters after the hex groups and two blanks");
    if (!showsAsText(rest.substr(rest.size() - bytes.size()), bytes))
        return fault(line, text.size() - bytes.size(),
                     "the text column does not show the bytes of the hex groups");
    return chainFault(line, chain_.data(*offset, bytes, sink));
}

} // namespace cli::dump
