// Why a dump was refused: where, what shape was expected there, and what stood
// there instead; or, for a text that fits several shapes, which and why.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace cli::dump {

struct Fault {
    std::uint64_t line;
    std::uint64_t column;
    std::string expected;
    std::string found;
    // A fault of the whole text rather than of one place in it, found at its end.
    bool wholeText = false;

    [[nodiscard]] static Fault ofWholeText(std::string what) {
        return {UINT64_MAX, 0, {}, std::move(what), true};
    }

    [[nodiscard]] std::string message() const {
        if (wholeText)
            return found;
        return "line " + std::to_string(line) + ", column " + std::to_string(column) +
               ": expected " + expected + "; " + found;
    }
    // Whether this fault lies further into the text than `other`.
    [[nodiscard]] bool after(const Fault &other) const {
        return line != other.line ? line > other.line : column > other.column;
    }
};

// A character as a fault names it: itself in quotes when it shows, else its byte.
[[nodiscard]] inline std::string characterShown(char c) {
    if (c > ' ' && c < 0x7F)
        return std::string("'") + c + "'";
    char text[16];
    std::snprintf(text, sizeof text, "the byte 0x%02X", static_cast<unsigned char>(c));
    return text;
}

} // namespace cli::dump
