// Why a dump was refused: where, what shape was expected there, and what stood
// there instead.
#pragma once

#include <cstdint>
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

} // namespace cli::dump
