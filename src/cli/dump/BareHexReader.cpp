#include "BareHexReader.h"

#include "HexDigits.h"

namespace cli::dump {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string describe(char c) {
    if (c == '*')
        return "found '*', which stands for repeated lines, yet without offsets (as od -A n "
               "writes) nothing shows how many";
    if (c > ' ' && c < 0x7F)
        return std::string("found '") + c + "', not a hex digit or a blank";
    char text[64];
    std::snprintf(text, sizeof text, "found the byte 0x%02X, not a hex digit or a blank",
                  static_cast<unsigned char>(c));
    return text;
}

constexpr const char *kAfterShorter =
    "found a group after a shorter one: only the last group may be shorter than the first";

} // namespace

std::optional<Fault> BareHexReader::endGroup() {
    const std::uint64_t length = groupLength_;
    groupLength_ = 0;
    if (length % 2 != 0)
        return fault(groupStart_, "found a group of " + std::to_string(length) +
                                      " hex digits, which is no whole number of pairs");
    if (firstLength_ == 0) {
        firstLength_ = length;
        return std::nullopt;
    }
    if (length > firstLength_)
        return fault(groupStart_, "found a group of " + std::to_string(length) +
                                      " hex digits after a first of " +
                                      std::to_string(firstLength_) +
                                      " (an offset before the data?)");
    afterShorter_ = length < firstLength_;
    return std::nullopt;
}

std::optional<Fault> BareHexReader::read(std::string_view text, ByteSink &sink) {
    bytes_.clear();
    for (const char c : text) {
        if (isHexDigit(c)) {
            if (groupLength_ == 0) {
                groupStart_ = here_;
                // A group is checked when it ends, but one after a shorter group is
                // wrong from its first digit: no byte of it may be written.
                if (afterShorter_)
                    return fault(here_, kAfterShorter);
            }
            if (groupLength_++ % 2 == 0)
                high_ = c;
            else
                bytes_ += pairValue(high_, c);
        } else if (isBlank(c)) {
            if (groupLength_ > 0)
                if (auto fault = endGroup())
                    return fault;
        } else {
            return fault(here_, describe(c));
        }
        here_.advance(c);
    }
    sink.append(bytes_);
    return std::nullopt;
}

std::optional<Fault> BareHexReader::finish(ByteSink &) {
    if (groupLength_ > 0)
        return endGroup();
    return std::nullopt;
}

} // namespace cli::dump
