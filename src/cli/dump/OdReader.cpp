#include "HexDigits.h"
#include "LineDumps.h"
#include "TextColumn.h"

namespace cli::dump {

namespace {

// As GNU od -A x writes an offset: lower-case hex, at least 6 digits wide. Its
// octal (the default) and decimal offsets are 7 wide, and the offsets around a
// '*' would be misread as hex.
bool isOdHexOffset(std::string_view digits) {
    return digits.size() >= OdReader::kHexOffsetDigits &&
           (digits.size() == OdReader::kHexOffsetDigits || digits[0] != '0') &&
           digits.find_first_of("ABCDEF") == std::string_view::npos;
}

} // namespace

std::optional<Fault> OdReader::readLine(std::string_view text, std::uint64_t line, ByteSink &sink) {
    if (text == "*")
        return chainFault(line, chain_.repeat());
    const std::size_t digits = hexRun(text);
    const auto offset = offsetValue(text.substr(0, digits));
    if (!offset)
        return fault(line, 0, "the line does not start with an offset");
    if (!isOdHexOffset(text.substr(0, digits)))
        return fault(line, 0,
                     "an offset of " + std::to_string(digits) +
                         " digits, where od -A x writes 6 in lower case: offsets in octal (od's "
                         "default) or decimal are not read; dump with od -A x -t x1 or od -A n "
                         "-t x1");
    if (digits == text.size()) {
        // Alone, the closing offset is od's dump of nothing, from where -j skipped to.
        if (!chain_.started() && digits != kHexOffsetDigits)
            return fault(line, 0, "a closing offset of 6 digits, od's dump of nothing");
        return chainFault(line, chain_.end(*offset, sink));
    }
    std::string &bytes = bytes_;
    bytes.clear();
    std::size_t at = digits;
    while (at + 3 <= text.size() && text[at] == ' ' && hexRun(text.substr(at + 1, 3)) == 2) {
        bytes += pairValue(text[at + 1], text[at + 2]);
        at += 3;
    }
    // -t x1z's text column, ">TEXT<", after the blanks that fill a short line.
    const std::size_t textStart = text.find_first_not_of(' ', at);
    if (textStart != std::string_view::npos) {
        if (textStart < at + 2 || text[textStart] != '>' || !text.ends_with('<') ||
            text.size() - textStart != bytes.size() + 2)
            return fault(line, at == digits || textStart < at + 2 ? at : textStart,
                         "not a blank and two hex digits, or the text column between '>' and "
                         "'<' after two blanks");
        if (!showsAsText(text.substr(textStart + 1, bytes.size()), bytes))
            return fault(line, textStart + 1,
                         "the text column does not show the bytes of the hex pairs");
    } else if (at != text.size()) {
        return fault(line, at, "not a blank and two hex digits");
    }
    if (bytes.empty())
        return fault(line, at, "no hex pairs after the offset");
    return chainFault(line, chain_.data(*offset, bytes, sink));
}

} // namespace cli::dump
