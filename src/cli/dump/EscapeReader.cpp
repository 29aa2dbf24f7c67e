/*
 * Reads escapes one character at a time through step_, which with high_ and here_ carries over
 * between read calls, so an escape may be split across pieces. Each read gathers its piece's bytes
 * in bytes_ and hands them to the sink only when the whole piece was accepted. finish then refuses
 * a text that stops partway through an escape.
 */
#include "EscapeReader.h"

#include "HexDigits.h"

namespace cli::dump {

namespace {

// Blanks and quotes are passed over anywhere between escapes; quotes are not paired.
bool isBetweenEscapes(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '"' ||
           c == '\'';
}

} // namespace

Fault EscapeReader::fault(std::string found) const {
    return {here_.line, here_.column, kDescription, std::move(found)};
}

std::optional<Fault> EscapeReader::readCharacter(char c) {
    switch (step_) {
    // After two digits a further hex digit is refused; any other character is read as if between
    // escapes.
    case Step::twoDigits:
        if (isHexDigit(c))
            return fault("found " + characterShown(c) +
                         ", a third digit that C would read into the escape");
        [[fallthrough]];
    case Step::between:
        step_ = Step::between;
        if (c == '\\')
            step_ = Step::backslash;
        else if (c == 'b' || c == 'B')
            step_ = Step::bytesPrefix;
        else if (!isBetweenEscapes(c))
            return fault("found " + characterShown(c));
        return std::nullopt;
    // A 'b' is accepted only as the prefix of a quoted string.
    case Step::bytesPrefix:
        if (c != '"' && c != '\'')
            return fault("found " + characterShown(c) + " after 'b', where a quote opens a string");
        step_ = Step::between;
        return std::nullopt;
    case Step::backslash:
        if (c != 'x')
            return fault("found " + characterShown(c) + " after '\\'");
        step_ = Step::x;
        return std::nullopt;
    case Step::x:
    case Step::oneDigit:
        if (!isHexDigit(c))
            return fault("found " + characterShown(c) + " where a hex digit belongs");
        if (step_ == Step::x) {
            high_ = c;
            step_ = Step::oneDigit;
        } else {
            bytes_ += pairValue(high_, c);
            step_ = Step::twoDigits;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Fault> EscapeReader::read(std::string_view text, ByteSink &sink) {
    bytes_.clear();
    for (const char c : text) {
        // here_ advances only after a character is accepted, so a fault names the place of the
        // refused one.
        if (auto fault = readCharacter(c))
            return fault;
        here_.advance(c);
    }
    sink.append(bytes_);
    return std::nullopt;
}

std::optional<Fault> EscapeReader::finish(ByteSink &) {
    // A text ending after a lone 'b', a backslash, an 'x' or one digit is refused.
    if (step_ != Step::between && step_ != Step::twoDigits)
        return fault("the text ends inside an escape");
    return std::nullopt;
}

} // namespace cli::dump
