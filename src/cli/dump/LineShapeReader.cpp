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

std::optional<std::string> OffsetChain::reach(std::uint64_t offset, ByteSink &sink) {
    if (!started_) {
        started_ = true;
        next_ = offset;
        return std::nullopt;
    }
    ++linked_;
    if (repeating_) {
        repeating_ = false;
        const std::uint64_t gap = offset - next_;
        if (offset < next_ + last_.size() || gap % last_.size() != 0)
            return "offset " + hex(offset) + " is not a whole number of repeated " +
                   std::to_string(last_.size()) + "-byte lines after " + hex(next_);
        sink.appendRepeated(last_, gap / last_.size());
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
    last_ = bytes;
    next_ = offset + bytes.size();
    return std::nullopt;
}

std::optional<std::string> OffsetChain::repeat() {
    if (ended_)
        return "a line after the closing offset";
    if (last_.empty() || repeating_)
        return "'*' without a line of data before it to repeat";
    repeating_ = true;
    return std::nullopt;
}

std::optional<std::string> OffsetChain::end(std::uint64_t offset, ByteSink &sink) {
    if (ended_)
        return "a second closing offset";
    if (auto broken = reach(offset, sink))
        return broken;
    ended_ = true;
    return std::nullopt;
}

std::optional<std::string> OffsetChain::finish(bool needsEnd) const {
    if (repeating_)
        return "the text ends after '*', with no offset to show how many lines it repeats";
    if (needsEnd && started_ && !ended_)
        return "the text ends without the closing offset, so it may have been cut short";
    return std::nullopt;
}

std::optional<Fault> LineShapeReader::takeLine(ByteSink &sink) {
    std::string_view text = line_;
    if (text.ends_with('\r'))
        text.remove_suffix(1);
    auto fault = isBlankLine(text) ? std::nullopt : readLine(text, lineNumber_, sink);
    line_.clear();
    ++lineNumber_;
    return fault;
}

std::optional<Fault> LineShapeReader::read(std::string_view text, ByteSink &sink) {
    while (!text.empty()) {
        const std::size_t lineBreak = text.find('\n');
        const std::size_t take = lineBreak == std::string_view::npos ? text.size() : lineBreak;
        line_.append(text.substr(0, take));
        if (line_.size() > kLongestLine)
            return fault(lineNumber_, kLongestLine, "the line is longer than any such dump's");
        if (lineBreak == std::string_view::npos)
            break;
        if (auto fault = takeLine(sink))
            return fault;
        text.remove_prefix(lineBreak + 1);
    }
    return std::nullopt;
}

std::optional<Fault> LineShapeReader::finish(ByteSink &sink) {
    if (!line_.empty())
        if (auto fault = takeLine(sink))
            return fault;
    return readEnd(lineNumber_ - 1);
}

std::string shownAsText(std::string_view bytes) {
    std::string text(bytes);
    for (char &c : text)
        if (c < 0x20 || c > 0x7E)
            c = '.';
    return text;
}

} // namespace cli::dump
