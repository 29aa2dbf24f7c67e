/*
 * Reads xxd's lines: an offset, ': ', groups of hex pairs one blank apart, then two or more blanks
 * and a text column. A line is first matched by readAlike() against layout_, the positions
 * recorded from the last line parsed in full, and parsed character by character only on a miss.
 * readRun() applies the same match to whole lines still in the text, so read() can skip them. Each
 * line read also goes to noteOrder(), and finishShape() refuses the text when no text column ever
 * showed the order of bytes within a group.
 */
#include "HexDigits.h"
#include "LineDumps.h"
#include "TextColumn.h"

#include <algorithm>

namespace cli::dump {

namespace {

// Compares the first half with the second half read backwards, so a one-byte group always counts.
bool isPalindrome(std::string_view text) {
    return std::equal(text.begin(), text.begin() + text.size() / 2, text.rbegin());
}

} // namespace

void XxdReader::lookForOrder() {
    const std::string_view bytes = bytes_;
    // -e sets a short last group to the right, where it breaks the layout read
    // here: a short group read shows the order written.
    if (bytes.size() % groupBytes_ != 0) {
        orderShown_ = true;
        return;
    }
    for (std::size_t at = 0; at + groupBytes_ <= bytes.size(); at += groupBytes_) {
        const std::string_view group = bytes.substr(at, groupBytes_);
        // A group such as 41 41 looks alike in either order and tells nothing. Otherwise its text
        // column decides: 41 42 shows "AB", which reversed would read "BA", so the order is seen;
        // 01 02 shows "..", the same either way, so the first such line is noted.
        if (isPalindrome(group))
            continue;
        std::string shown(group.size(), '.');
        for (std::size_t i = 0; i < group.size(); ++i)
            if (group[i] >= 0x20 && group[i] <= 0x7E)
                shown[i] = group[i];
        if (!isPalindrome(shown)) {
            orderShown_ = true;
            return;
        }
        if (orderUnshownLine_ == 0)
            orderUnshownLine_ = lineRead_;
    }
}

std::optional<Fault> XxdReader::finishShape() {
    // A single line whose text column showed the order clears the whole text, since orderShown_ is
    // never reset.
    if (orderShown_ || orderUnshownLine_ == 0)
        return std::nullopt;
    return Fault::ofWholeText(
        std::string(kDescription) + ": its groups of " + std::to_string(groupBytes_) +
        " bytes, from line " + std::to_string(orderUnshownLine_) +
        " on, may be in the order written or, as xxd -e writes them, in the machine's, and no "
        "text column shows which; dump with xxd -g1 or xxd -p");
}

std::optional<Fault> XxdReader::readLine(std::string_view text, std::uint64_t line,
                                         ByteSink &sink) {
    if (text == "*") {
        return chainFault(line, chain_.repeat());
    }
    lineRead_ = line;
    // On a miss, bytes_ holds leftovers from the attempt, which the full parse below clears.
    if (const auto offset = readAlike(text)) {
        noteOrder();
        return chainFault(line, chain_.data(*offset, bytes_, sink));
    }
    const std::size_t digits = hexRun(text);
    const auto offset = offsetValue(text.substr(0, digits));
    if (!offset || text.substr(digits, 2) != ": ")
        return fault(line, digits, "the line does not start with an offset and ': '");

    std::string &bytes = bytes_;
    bytes.clear();
    Layout layout{text.size(), digits, 0, {}, {}};
    std::size_t at = digits + 2;
    std::size_t firstGroupBytes = 0;
    while (true) {
        const std::size_t groupStart = at;
        // Positions fit 16 bits because read() refuses lines longer than 4096 characters.
        for (; at + 1 < text.size() && isHexDigit(text[at]) && isHexDigit(text[at + 1]); at += 2) {
            bytes += pairValue(text[at], text[at + 1]);
            layout.pairs.push_back(static_cast<std::uint16_t>(at));
        }
        if (at < text.size() && isHexDigit(text[at]))
            return fault(line, groupStart, "a group of an odd number of hex digits");
        if (at == groupStart)
            return fault(line, at, "no hex digits after the offset");
        if (firstGroupBytes == 0)
            firstGroupBytes = (at - groupStart) / 2;
        // Groups are one blank apart; two blanks end them, before the text column.
        if (at + 1 < text.size() && text[at] == ' ' && isHexDigit(text[at + 1]))
            ++at;
        else
            break;
    }
    const std::string_view rest = text.substr(at);
    // For "00000000: 4142 4344  ABCD", at stops at 19 and rest is "  ABCD": at least two blanks,
    // then exactly four characters for four bytes.
    if (rest.size() < bytes.size() + 2 ||
        rest.substr(0, rest.size() - bytes.size()).find_first_not_of(' ') != std::string_view::npos)
        return fault(line, at,
                     "the text column is not " + std::to_string(bytes.size()) +
                         " characters after the hex groups and two blanks");
    if (!showsAsText(rest.substr(rest.size() - bytes.size()), bytes))
        return fault(line, text.size() - bytes.size(),
                     "the text column does not show the bytes of the hex groups");
    layout.textStart = text.size() - bytes.size();
    // The blank after ':' and every blank between the hex and the text column are recorded, so
    // readAlike() can check them without parsing.
    layout.blanks.push_back(static_cast<std::uint16_t>(digits + 1));
    for (std::size_t blank = digits + 2; blank < layout.textStart; ++blank)
        if (text[blank] == ' ')
            layout.blanks.push_back(static_cast<std::uint16_t>(blank));
    layout_ = std::move(layout);
    // The group size comes from the first line's first group only; later lines keep it.
    if (groupBytes_ == 0)
        groupBytes_ = firstGroupBytes;
    noteOrder();
    return chainFault(line, chain_.data(*offset, bytes, sink));
}

std::optional<std::uint64_t> XxdReader::readAlike(std::string_view text) {
    const Layout &layout = layout_;
    if (text.size() != layout.length || text[layout.offsetDigits] != ':')
        return std::nullopt;
    // Faults are gathered without a branch: a digit's or a pair's value is
    // negative when it is none, and any blank out of place leaves a bit in
    // `misplaced`.
    int digits = 0;
    unsigned misplaced = 0;
    std::uint64_t offset = 0;
    std::size_t at = 0;
    // With an odd number of offset digits, the first is read alone so the rest go in pairs.
    if (layout.offsetDigits % 2 != 0) {
        digits = hexValue(text[0]);
        offset = static_cast<std::uint64_t>(digits & 15);
        at = 1;
    }
    for (; at < layout.offsetDigits; at += 2) {
        const int value = pairValueOrNegative(text.data() + at);
        // Any negative value sets the sign bit of digits, marking a character that is not hex.
        digits |= value;
        offset = offset << 8 | static_cast<std::uint64_t>(value & 0xFF);
    }
    for (const std::uint16_t at : layout.blanks)
        misplaced |= static_cast<unsigned char>(text[at] ^ ' ');
    bytes_.resize(layout.pairs.size());
    char *const bytes = bytes_.data();
    const std::uint16_t *const pairs = layout.pairs.data();
    const std::size_t count = layout.pairs.size();
    for (std::size_t i = 0; i < count; ++i) {
        const int byte = pairValueOrNegative(text.data() + pairs[i]);
        digits |= byte;
        bytes[i] = static_cast<char>(byte);
    }
    if (digits < 0 || misplaced != 0 || !showsAsText(text.substr(layout.textStart), bytes_))
        return std::nullopt;
    return offset;
}

LineShapeReader::Run XxdReader::readRun(std::string_view text, ByteSink &sink) {
    Run run;
    const std::size_t length = layout_.length;
    // No layout has been recorded yet, so no line can be matched.
    if (length == 0)
        return run;
    while (true) {
        const std::string_view rest = text.substr(run.characters);
        // A whole line, ended by LF or CR LF.
        std::size_t lineBreak = length;
        // A line of layout length 67 that ends in CR LF takes 69 characters.
        if (rest.size() > length && rest[length] == '\r')
            ++lineBreak;
        // A line of another length, or one cut by the piece's end, is left to read().
        if (rest.size() <= lineBreak || rest[lineBreak] != '\n')
            return run;
        const auto offset = readAlike(rest.substr(0, length));
        // follow() refuses the first line, a line after '*' and any offset out of step, so those
        // go through readLine() and data(), which tell their faults.
        if (!offset || !chain_.follow(*offset, bytes_, sink))
            return run;
        // lineNumber_ has not been advanced over the run yet, so the number is counted on from it.
        lineRead_ = lineNumber_ + run.lines;
        noteOrder();
        run.characters += lineBreak + 1;
        ++run.lines;
    }
}

} // namespace cli::dump
