#include "HexDigits.h"
#include "LineDumps.h"

namespace cli::dump {

std::optional<Fault> XxdReader::readLine(std::string_view text, std::uint64_t line,
                                         ByteSink &sink) {
    if (text == "*") {
        return chainFault(line, chain_.repeat());
    }
    if (const auto offset = readAlike(text))
        return chainFault(line, chain_.data(*offset, bytes_, sink));
    const std::size_t digits = hexRun(text);
    const auto offset = offsetValue(text.substr(0, digits));
    if (!offset || text.substr(digits, 2) != ": ")
        return fault(line, digits, "the line does not start with an offset and ': '");

    std::string &bytes = bytes_;
    bytes.clear();
    Layout layout{text.size(), digits, 0, {}, {}};
    std::size_t at = digits + 2;
    while (true) {
        const std::size_t groupStart = at;
        for (; at + 1 < text.size() && isHexDigit(text[at]) && isHexDigit(text[at + 1]); at += 2) {
            bytes += pairValue(text[at], text[at + 1]);
            layout.pairs.push_back(static_cast<std::uint16_t>(at));
        }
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
    layout.textStart = text.size() - bytes.size();
    layout.blanks.push_back(static_cast<std::uint16_t>(digits + 1));
    for (std::size_t blank = digits + 2; blank < layout.textStart; ++blank)
        if (text[blank] == ' ')
            layout.blanks.push_back(static_cast<std::uint16_t>(blank));
    layout_ = std::move(layout);
    return chainFault(line, chain_.data(*offset, bytes, sink));
}

std::optional<std::uint64_t> XxdReader::readAlike(std::string_view text) {
    const Layout &layout = layout_;
    if (text.size() != layout.length || text[layout.offsetDigits] != ':')
        return std::nullopt;
    // Faults are gathered without a branch: a digit's value is negative when it is
    // none, and any character out of place leaves a bit in `misplaced`.
    int digits = 0;
    unsigned misplaced = 0;
    std::uint64_t offset = 0;
    for (std::size_t at = 0; at < layout.offsetDigits; ++at) {
        const int value = hexValue(text[at]);
        digits |= value;
        offset = offset << 4 | static_cast<std::uint64_t>(value & 15);
    }
    for (const std::uint16_t at : layout.blanks)
        misplaced |= static_cast<unsigned char>(text[at] ^ ' ');
    bytes_.resize(layout.pairs.size());
    char *const bytes = bytes_.data();
    const char *const shown = text.data() + layout.textStart;
    for (std::size_t i = 0; i < layout.pairs.size(); ++i) {
        const int high = hexValue(text[layout.pairs[i]]);
        const int low = hexValue(text[layout.pairs[i] + 1u]);
        digits |= high | low;
        const auto byte = static_cast<unsigned char>(high << 4 | low);
        bytes[i] = static_cast<char>(byte);
        const unsigned char asText = byte < 0x20 || byte > 0x7E ? '.' : byte;
        misplaced |= static_cast<unsigned char>(shown[i]) ^ asText;
    }
    if (digits < 0 || misplaced != 0)
        return std::nullopt;
    return offset;
}

} // namespace cli::dump
