/*
 * Reads bare hex one character at a time and keeps its state between calls to read, so a chunk may
 * end anywhere, even inside a pair. Hex digits build groups whose pairs become bytes. A blank ends
 * a group, and endGroup checks its length against the first group's, while startGroup refuses a
 * group that the line or the previous group already rules out. Each read hands the bytes of its
 * chunk to the sink only after the whole chunk is read, and finish ends a group that the text ends
 * inside.
 */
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
    return "found " + characterShown(c) + ", not a hex digit or a blank";
}

std::string digits(std::uint64_t count) {
    return std::to_string(count) + " hex digits";
}

constexpr const char *kAfterShorter =
    "found a group after a shorter one: only the last group may be shorter than the first";
constexpr const char *kWords =
    ", as od -t x2 and hexdump write words: their bytes are in the order of the machine "
    "that dumped them, which the text does not show (dump with od -A n -t x1 or xxd -p)";
constexpr const char *kMixed = "found pairs joined by ':' or '-' and groups of more than "
                               "two digits in one text: one of them is no data";

} // namespace

std::optional<Fault> BareHexReader::startGroup() {
    groupStart_ = here_;
    digitsSinceJoint_ = 0;
    // A group is checked when it ends, but one after a shorter group is wrong
    // from its first digit: no byte of it may be written.
    if (afterShorter_)
        return fault(here_, kAfterShorter);
    // Two or more spaces before a line's first group are refused; tabs are not counted, and one
    // space passes.
    if (!lineHasGroup_ && leadingBlanks_ >= 2)
        return fault(here_, "found " + std::to_string(leadingBlanks_) +
                                " blanks before the line's first group, as od -A n -t d1 and "
                                "-t u1 write decimal numbers");
    lineHasGroup_ = true;
    if (lineHasLongGroup_)
        return fault(here_, std::string("found a second group on a line that holds one of more "
                                        "than two digits") +
                                kWords);
    return std::nullopt;
}

std::optional<Fault> BareHexReader::separator(char c) {
    // In "41:42" the ':' passes, with two digits since the group started; "4:1" and "4142:43" fail
    // here.
    if (groupLength_ == 0 || digitsSinceJoint_ != 2)
        return fault(here_,
                     "found " + characterShown(c) + " that does not join two pairs of hex digits");
    joined_ = true;
    afterJoint_ = true;
    digitsSinceJoint_ = 0;
    return std::nullopt;
}

std::optional<Fault> BareHexReader::endGroup() {
    const std::uint64_t length = groupLength_;
    groupLength_ = 0;
    // A joined group stays out of the length rules below: the six digits of 41:42:43 neither set
    // firstLength_ nor are compared with it.
    if (joined_) {
        joined_ = false;
        if (afterJoint_ || digitsSinceJoint_ != 2)
            return fault(here_, "found a pair joined by ':' or '-' that is not two hex digits");
        sawJoined_ = true;
        if (sawLongGroup_)
            return fault(groupStart_, kMixed);
        return std::nullopt;
    }
    if (length % 2 != 0)
        return fault(groupStart_,
                     "found a group of " + digits(length) + ", which is no whole number of pairs");
    if (length > 2) {
        // A long group must start in column 1; one after any blank on its line is taken for od or
        // hexdump words.
        if (groupStart_.column != 1)
            return fault(groupStart_,
                         "found a group of " + digits(length) + " after a blank" + kWords);
        lineHasLongGroup_ = true;
        sawLongGroup_ = true;
        if (sawJoined_)
            return fault(groupStart_, kMixed);
    }
    if (firstLength_ == 0) {
        firstLength_ = length;
        return std::nullopt;
    }
    if (length > firstLength_)
        return fault(groupStart_, "found a group of " + digits(length) + " after a first of " +
                                      std::to_string(firstLength_) +
                                      " (an offset before the data?)");
    // With a first group of 60 digits, a group of 20 is accepted and sets afterShorter_, and the
    // next group to start is refused in startGroup.
    afterShorter_ = length < firstLength_;
    return std::nullopt;
}

std::optional<Fault> BareHexReader::readCharacter(char c) {
    if (isHexDigit(c)) {
        if (groupLength_ == 0)
            if (auto fault = startGroup())
                return fault;
        if (joined_ && digitsSinceJoint_ == 2)
            return fault(here_, "found a third hex digit in a pair joined by ':' or '-'");
        afterJoint_ = false;
        ++digitsSinceJoint_;
        // Even positions hold the high digit and odd ones complete the byte. The count runs on
        // across ':', so joined pairs keep step.
        if (groupLength_++ % 2 == 0)
            high_ = c;
        else
            bytes_ += pairValue(high_, c);
        return std::nullopt;
    }
    if (c == ':' || c == '-')
        return separator(c);
    if (!isBlank(c))
        return fault(here_, describe(c));
    if (groupLength_ > 0)
        if (auto fault = endGroup())
            return fault;
    // A line end resets the line's state, so the next line may again hold a long group.
    if (c == '\n' || c == '\r') {
        lineHasLongGroup_ = lineHasGroup_ = false;
        leadingBlanks_ = 0;
    } else if (!lineHasGroup_ && c == ' ') {
        ++leadingBlanks_;
    }
    return std::nullopt;
}

// On a fault, the bytes of this chunk are not handed on.
std::optional<Fault> BareHexReader::read(std::string_view text, ByteSink &sink) {
    bytes_.clear();
    for (const char c : text) {
        if (auto fault = readCharacter(c))
            return fault;
        here_.advance(c);
    }
    sink.append(bytes_);
    return std::nullopt;
}

// Ends a last group that has no blank after it.
std::optional<Fault> BareHexReader::finish(ByteSink &) {
    if (groupLength_ > 0)
        return endGroup();
    return std::nullopt;
}

} // namespace cli::dump
