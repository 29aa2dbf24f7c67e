// Hexadecimal digits as dumps write them, in either case.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace cli::dump {

[[nodiscard]] inline int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

[[nodiscard]] inline bool isHexDigit(char c) {
    return hexValue(c) >= 0;
}

// The length of the run of hex digits at the start of `text`.
[[nodiscard]] inline std::size_t hexRun(std::string_view text) {
    std::size_t length = 0;
    while (length < text.size() && isHexDigit(text[length]))
        ++length;
    return length;
}

// An offset of at most 16 digits; longer runs are no offset any dump writes.
[[nodiscard]] inline std::optional<std::uint64_t> offsetValue(std::string_view digits) {
    if (digits.empty() || digits.size() > 16)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits)
        value = value << 4 | static_cast<std::uint64_t>(hexValue(c));
    return value;
}

// The byte of two hex digits.
[[nodiscard]] inline char pairValue(char high, char low) {
    return static_cast<char>(hexValue(high) << 4 | hexValue(low));
}

} // namespace cli::dump
