// Hexadecimal digits as dumps write them, in either case.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace cli::dump {

// Each byte's digit value, or -1: a look-up, since dumps are mostly digits.
inline constexpr auto kHexValues = [] {
    std::array<signed char, 256> values{};
    for (int c = 0; c < 256; ++c)
        values[c] = static_cast<signed char>(c >= '0' && c <= '9'   ? c - '0'
                                             : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                             : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                    : -1);
    return values;
}();

[[nodiscard]] inline int hexValue(char c) {
    return kHexValues[static_cast<unsigned char>(c)];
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

// The byte of two hex digits looked up by both at once, or -1 when either is no
// digit: one look-up a byte, for the lines of dumps that are read by the million.
inline constexpr auto kPairValues = [] {
    std::array<std::int16_t, 1 << 16> values{};
    for (int high = 0; high < 256; ++high)
        for (int low = 0; low < 256; ++low)
            values[high | low << 8] =
                static_cast<std::int16_t>(kHexValues[high] < 0 || kHexValues[low] < 0
                                              ? -1
                                              : kHexValues[high] << 4 | kHexValues[low]);
    return values;
}();

// The byte of the two hex digits at `pair`, or -1: ORed together, a line's
// results are negative when any pair was not two digits.
[[nodiscard]] inline int pairValueOrNegative(const char *pair) {
    return kPairValues[static_cast<unsigned char>(pair[0]) | static_cast<unsigned char>(pair[1])
                                                                 << 8];
}

} // namespace cli::dump
