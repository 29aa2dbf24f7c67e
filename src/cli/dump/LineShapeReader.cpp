/*
 * Splits streamed text into lines for a derived shape's readLine(), and keeps an OffsetChain that
 * checks each line's offset follows on from the line before and expands '*' lines into repeated
 * bytes. read() first lets readRun() take as many whole lines as it can, then takes each remaining
 * line where it stands, holding in line_ only a line cut by the end of a piece until the next
 * piece or finish() completes it. Blank lines are skipped but still counted, so faults name the
 * right line. finish() feeds the held line, then asks the chain and finishShape() about the whole
 * text.
 */
#include "LineShapeReader.h"

#include <cstring>

namespace cli::dump {

namespace {

// Longer than any line of these dumps, even xxd's widest (-c 256).
constexpr std::size_t kLongestLine = 4096;

std::string hex(std::uint64_t value) {
    char text[20];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
    return text;
}

bool isBlankLine(std::string_view text) {
    return text.find_first_not_of(" \t\v\f") == std::string_view::npos;
}
} // namespace

// The first line only sets where the data starts. After a '*', the gap must be one or more whole
// repeated lines: with 16-byte lines, next_ at 0x10 and an offset of 0x40, the gap of 0x30 appends
// three copies, while 0x18 or 0x10 is refused. The first test also refuses an offset below next_
// before the wrapped gap is used.
std::optional<std::string> OffsetChain::reach(std::uint64_t offset, ByteSink &sink) {
    if (!started_) {
        started_ = true;
        next_ = offset;
        return std::nullopt;
    }
    if (repeating_) {
        repeating_ = false;
        const std::uint64_t gap = offset - next_;
        if (offset < next_ + repeated_.size() || gap % repeated_.size() != 0)
            return "offset " + hex(offset) + " is not a whole number of repeated " +
                   std::to_string(repeated_.size()) + "-byte lines after " + hex(next_);
        sink.appendRepeated(repeated_, gap / repeated_.size());
        next_ = offset;
        return std::nullopt;
    }
    if (offset != next_)
        return "offset " + hex(offset) + " where the line before leads to " + hex(next_);
    return std::nullopt;
}

std::optional<std::string> OffsetChain::data(std::uint64_t offset, std::string_view bytes,
                                             ByteSink &sink) {
    if (ended_)
        return "a line after the closing offset";
    if (auto broken = reach(offset, sink))
        return broken;
    sink.append(bytes);
    // lastLine_ only views the caller's bytes; repeat() copies them if a '*' follows.
    lastLine_ = bytes;
    next_ = offset + bytes.size();
    return std::nullopt;
}

std::optional<std::string> OffsetChain::repeat() {
    if (ended_)
        return "a line after the closing offset";
    // A '*' before any data line, or right after another '*', is refused.
    if (lastLine_.empty() || repeating_)
        return "'*' without a line of data before it to repeat";
    repeating_ = true;
    // Copied because the caller reuses its buffer for the next line, which would change what
    // lastLine_ views.
    repeated_.assign(lastLine_);
    return std::nullopt;
}

std::optional<std::string> OffsetChain::end(std::uint64_t offset, ByteSink &sink) {
    if (ended_)
        return "a second closing offset";
    // A closing offset right after a '*' expands the repeats up to it, as a data line's offset
    // does.
    if (auto broken = reach(offset, sink))
        return broken;
    ended_ = true;
    return std::nullopt;
}

std::optional<std::string> OffsetChain::finish(bool needsEnd) const {
    if (repeating_)
        return "the text ends after '*', with no offset to show how many lines it repeats";
    // A text with no lines at all passes, since started_ stays false.
    if (needsEnd && started_ && !ended_)
        return "the text ends without the closing offset, so it may have been cut short";
    return std::nullopt;
}

std::optional<Fault> LineShapeReader::takeLine(std::string_view text, ByteSink &sink) {
    // Stripped so that a CR LF ending reads the same as LF.
    if (text.ends_with('\r'))
        text.remove_suffix(1);
    // The line number advances even for a skipped blank line.
    auto fault = isBlankLine(text) ? std::nullopt : readLine(text, lineNumber_, sink);
    ++lineNumber_;
    return fault;
}

std::optional<Fault> LineShapeReader::read(std::string_view text, ByteSink &sink) {
    while (!text.empty()) {
        // The quicker rule is tried only at the start of a line, so a line held from the last
        // piece always goes through readLine().
        if (line_.empty()) {
            const Run run = readRun(text, sink);
            text.remove_prefix(run.characters);
            lineNumber_ += run.lines;
            if (text.empty())
                break;
        }
        const std::size_t lineBreak = text.find('\n');
        const std::size_t take = lineBreak == std::string_view::npos ? text.size() : lineBreak;
        // The held part counts toward the length, so a long line split over pieces is still
        // caught; the fault's column is one past the limit.
        if (line_.size() + take > kLongestLine)
            return fault(lineNumber_, kLongestLine, "the line is longer than any such dump's");
        if (lineBreak == std::string_view::npos) {
            line_.append(text);
            break;
        }
        // A whole line in the text is read where it stands; only a line cut by
        // the piece's end is gathered first.
        std::optional<Fault> fault;
        if (line_.empty()) {
            fault = takeLine(text.substr(0, take), sink);
        } else {
            line_.append(text.substr(0, take));
            fault = takeLine(line_, sink);
            line_.clear();
        }
        if (fault)
            return fault;
        text.remove_prefix(lineBreak + 1);
    }
    return std::nullopt;
}

std::optional<Fault> LineShapeReader::finish(ByteSink &sink) {
    if (!line_.empty()) {
        const std::string last = std::move(line_);
        line_.clear();
        if (auto fault = takeLine(last, sink))
            return fault;
    }
    // lineNumber_ is already one past the last line taken, so a chain fault names that last line.
    if (auto fault = chainFault(lineNumber_ - 1, chain_.finish(closesWithOffset())))
        return fault;
    return finishShape();
}

} // namespace cli::dump
