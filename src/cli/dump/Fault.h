// Why a dump was refused: where, what shape was expected there, and what stood
// there instead.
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

    [[nodiscard]] std::string message() const {
        return "line " + std::to_string(line) + ", column " + std::to_string(column) +
               ": expected " + expected + "; " + found;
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
