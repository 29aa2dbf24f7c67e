// The text column of xxd's and hexdump -C's lines: each byte itself when it is
// printable ASCII (20-7E), '.' otherwise. Checked on every line, so eight bytes
// at a time.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace cli::dump {

namespace textColumn {

inline std::uint64_t eightAt(const char *from) {
    std::uint64_t eight;
    std::memcpy(&eight, from, sizeof eight);
    return eight;
}

// Each byte on its own, with no carry from one into the next.
inline std::uint64_t shownAsText(std::uint64_t bytes) {
    constexpr std::uint64_t kEach = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = 0x80 * kEach;
    const std::uint64_t low7 = bytes & ~kHighBits;
    const std::uint64_t belowBlank = ~(low7 + 0x60 * kEach);
    const std::uint64_t aboveTilde = low7 + kEach;
    const std::uint64_t dots = (((bytes | belowBlank | aboveTilde) & kHighBits) >> 7) * 0xFF;
    return (bytes & ~dots) | ('.' * kEach & dots);
}

} // namespace textColumn

// Whether `text` is what the text column shows for `bytes`.
[[nodiscard]] inline bool showsAsText(std::string_view text, std::string_view bytes) {
    using namespace textColumn;
    if (text.size() != bytes.size())
        return false;
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8)
        if (shownAsText(eightAt(bytes.data() + at)) != eightAt(text.data() + at))
            return false;
    if (at == bytes.size())
        return true;
    // The last few, with bytes of 0 after them, which show as '.'.
    char rest[8] = {};
    char restShown[8] = {'.', '.', '.', '.', '.', '.', '.', '.'};
    std::memcpy(rest, bytes.data() + at, bytes.size() - at);
    std::memcpy(restShown, text.data() + at, text.size() - at);
    return shownAsText(eightAt(rest)) == eightAt(restShown);
}

} // namespace cli::dump
