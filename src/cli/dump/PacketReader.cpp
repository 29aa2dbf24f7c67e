#include "PacketReader.h"

#include "HexDigits.h"
#include "TextColumn.h"

#include <algorithm>

namespace cli::dump {

namespace {

// tshark shows each byte from 20 to 7E as itself, as the text columns of the
// other dumps do; tcpdump shows a blank as '.' too.
bool showsAsTcpdumpText(std::string_view text, std::string_view bytes) {
    std::string visible(bytes);
    for (char &byte : visible)
        if (byte == ' ')
            byte = '\0';
    return showsAsText(text, visible);
}

bool isDataLine(std::string_view text) {
    const std::size_t indent = text.find_first_not_of(" \t");
    const std::size_t digits = hexRun(text);
    return (indent > 0 && text.substr(indent, 2) == "0x") ||
           (digits >= 4 && text.substr(digits, 1) == " ");
}

bool digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    if (text.size() < at + count)
        return false;
    return std::all_of(text.begin() + at, text.begin() + at + count,
                       [](char c) { return c >= '0' && c <= '9'; });
}

// tcpdump's summary of a packet starts with its time: 12:00:00.000001, or with
// -tttt 2026-12-13 12:00:00, or with -tt 1700000000.000001, or with -ttt's
// 00:00:00.000001; with -t, with the protocol's name, such as IP or ARP,.
bool isSummary(std::string_view text) {
    const std::size_t seconds = std::min(text.find_first_not_of("0123456789"), text.size());
    const std::size_t name =
        std::min(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), text.size());
    return (digitsAt(text, 0, 2) && text.substr(2, 1) == ":" && digitsAt(text, 3, 2)) ||
           (digitsAt(text, 0, 4) && text.substr(4, 1) == "-" && digitsAt(text, 5, 2)) ||
           (seconds >= 9 && text.substr(seconds, 1) == ".") ||
           (name >= 2 && text[0] >= 'A' && text[0] <= 'Z' &&
            (text.substr(name, 1) == " " || text.substr(name, 1) == ","));
}

// More than tcpdump -v writes about a packet.
constexpr unsigned kLongestSummary = 8;

} // namespace

std::optional<Fault> PacketReader::readDataLine(std::string_view text, std::uint64_t line,
                                                std::uint64_t &offset) {
    // tcpdump's lines are indented and their offsets written as 0x0010:.
    const bool tcpdump = text[0] == '\t' || text[0] == ' ';
    std::size_t at = tcpdump ? text.find_first_not_of(" \t") : 0;
    if (tcpdump) {
        if (text.substr(at, 2) != "0x")
            return fault(line, at, "an indented line that does not start with an offset 0x0000:");
        at += 2;
    }
    // Both write offsets four digits wide, more only where the value needs them.
    const std::size_t digits = hexRun(text.substr(at));
    const auto value = digits == 4 || (digits > 4 && text[at] != '0')
                           ? offsetValue(text.substr(at, digits))
                           : std::nullopt;
    if (!value)
        return fault(line, at, "an offset of four hex digits");
    offset = *value;
    at += digits;
    if (tcpdump) {
        if (text.substr(at, 3) != ":  ")
            return fault(line, at, "the offset is not followed by ':' and two blanks");
        at += 3;
    } else {
        const std::size_t blanks = text.find_first_not_of(' ', at) - at;
        if (blanks != 2 && blanks != 3)
            return fault(line, at, "the offset is not followed by two or three blanks");
        at += blanks;
    }
    // tcpdump groups two bytes (the last may be one), the others write each on
    // its own; one blank between, two or more before the text column.
    std::string &bytes = bytes_;
    bytes.clear();
    const std::size_t groupDigits = tcpdump ? 4 : 2;
    while (true) {
        const std::size_t run = hexRun(text.substr(at, groupDigits + 1));
        if (run != groupDigits && !(tcpdump && run == 2))
            break;
        for (std::size_t pair = at; pair < at + run; pair += 2)
            bytes += pairValue(text[pair], text[pair + 1]);
        at += run;
        if (run != groupDigits || text.substr(at, 1) != " " || text.substr(at + 1, 1) == " ")
            break;
        ++at;
    }
    if (bytes.empty())
        return fault(line, at, "no hex digits after the offset");
    const std::size_t textStart = text.find_first_not_of(' ', at);
    if (textStart == std::string_view::npos || textStart < at + 2 ||
        text.size() - textStart != bytes.size())
        return fault(line, at,
                     "the text column is not " + std::to_string(bytes.size()) +
                         " characters after the hex and at least two blanks");
    const std::string_view shown = text.substr(textStart);
    if (tcpdump ? !showsAsTcpdumpText(shown, bytes) : !showsAsText(shown, bytes))
        return fault(line, textStart, "the text column does not show the bytes of the hex");
    return std::nullopt;
}

std::optional<Fault> PacketReader::readLine(std::string_view text, std::uint64_t line,
                                            ByteSink &sink) {
    if (!isDataLine(text)) {
        // -v goes on with indented lines.
        const bool summary = isSummary(text) || (summaryLine_ != 0 && text[0] == ' ');
        if (!summary)
            return fault(line, 0,
                         "an offset, or tcpdump's summary line, which starts with the time");
        if (summaryLine_ == 0)
            summaryLine_ = line;
        if (++summaryLines_ > kLongestSummary)
            return fault(line, 0,
                         "the packet's first line, within " + std::to_string(kLongestSummary) +
                             " lines of its summary");
        inPacket_ = false;
        return std::nullopt;
    }
    std::uint64_t offset = 0;
    if (auto fault = readDataLine(text, line, offset))
        return fault;
    if (offset == 0)
        inPacket_ = true;
    else if (!inPacket_ || offset != next_)
        return fault(line, 0,
                     "offset 0, where a packet starts, or the offset where the line before leads");
    summaryLine_ = 0;
    summaryLines_ = 0;
    sawData_ = true;
    next_ = offset + bytes_.size();
    sink.append(bytes_);
    return std::nullopt;
}

std::optional<Fault> PacketReader::finishShape() {
    // A last packet may show no bytes, yet a text of summaries alone is no dump.
    if (summaryLine_ != 0 && !sawData_)
        return fault(summaryLine_, 0, "a packet's lines after its summary");
    return std::nullopt;
}

} // namespace cli::dump
