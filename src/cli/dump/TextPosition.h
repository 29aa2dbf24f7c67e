// Where a reader is in the text: the line and the column, both from 1, with
// CR LF, LF and CR each ending a line.
#pragma once

#include <cstdint>

namespace cli::dump {

struct TextPosition {
    std::uint64_t line = 1;
    std::uint64_t column = 1;

    void advance(char c) {
        if (c == '\n' && afterCarriageReturn_) {
            afterCarriageReturn_ = false;
            return;
        }
        afterCarriageReturn_ = c == '\r';
        if (c == '\n' || c == '\r') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }

private:
    bool afterCarriageReturn_ = false;
};

} // namespace cli::dump
