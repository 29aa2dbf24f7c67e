// Strings of \x escapes, as C, Python and shells write bytes: "\x41\x42", with
// or without quotes (Python's and Rust's b'\x41' too), over as many lines as they like. Each escape
// has exactly two digits, and no hex digit may follow it, which C would read as part of it.
#pragma once

#include "ShapeReader.h"
#include "TextPosition.h"

namespace cli::dump {

class EscapeReader final : public ShapeReader {
public:
    std::optional<Fault> read(std::string_view text, ByteSink &sink) override;
    std::optional<Fault> finish(ByteSink &sink) override;

    static constexpr const char *kDescription = "\\x and two hex digits, such as \\x41";

private:
    enum class Step { between, bytesPrefix, backslash, x, oneDigit, twoDigits };

    std::optional<Fault> readCharacter(char c);
    Fault fault(std::string found) const;

    Step step_ = Step::between;
    char high_ = 0;
    TextPosition here_;
    std::string bytes_;
};

} // namespace cli::dump
