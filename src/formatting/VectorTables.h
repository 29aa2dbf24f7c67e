// The byte tables behind the vectorised encoder's shuffles: which bytes are
// blanks, how to close up the data characters, and how elements are laid out
// from their digits. Made at compile time, but for a line's layout, which
// depends on the line length and is made at run time by the same code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace formatting::vectorised::tables {

// A shuffle index that makes a zero byte.
inline constexpr std::uint8_t kZero = 0x80;

// Looked up by a byte's low four bits, it gives the byte back only for the five
// blanks: ' ' (0x20), '\t', '\n', '\v', '\r'. A byte with its high bit set looks up 0.
alignas(16) inline constexpr std::uint8_t kBlanks[16] = {0x20, 0, 0,    0,    0, 0,    0, 0,
                                                         0,    9, 0x0A, 0x0B, 0, 0x0D, 0, 0};

alignas(16) inline constexpr char kLowerDigits[16] = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                      '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
alignas(16) inline constexpr char kUpperDigits[16] = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                      '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

// For each set of eight lanes to keep (bit i for lane i), the shuffle that moves
// them to the front in order: lanes of `unitBytes` bytes.
template <std::size_t unitBytes> constexpr auto makeCompaction() {
    std::array<std::array<std::uint8_t, 8 * unitBytes>, 256> table{};
    for (unsigned kept = 0; kept < 256; ++kept) {
        std::size_t to = 0;
        for (unsigned lane = 0; lane < 8; ++lane)
            if (kept & (1u << lane))
                for (std::size_t byte = 0; byte < unitBytes; ++byte)
                    table[kept][to++] = static_cast<std::uint8_t>(lane * unitBytes + byte);
        while (to < 8 * unitBytes)
            table[kept][to++] = kZero;
    }
    return table;
}
alignas(16) inline constexpr auto kCompactBytes = makeCompaction<1>();
alignas(16) inline constexpr auto kCompactPairs = makeCompaction<2>();

// An element and the ", " after it.
inline constexpr std::size_t kElementUnits = 6;
// Most bytes one layout writes: it is built only for a line that fits.
inline constexpr std::size_t kMostLayoutBytes = 256;

// How a run of elements is written from their digits, side by side in memory:
// "0xAB", each followed by ", " or, after every lineElements-th, by a line break,
// in vectors of `vectorBytes` bytes. Each vector takes its digits from a window
// of as many bytes starting at `window`, and is `text` where `shuffle` has no digit.
template <std::size_t vectorBytes> struct LayoutVector {
    std::uint32_t window;
    // Bit i set for a digit at byte i, for a masked permute.
    std::uint64_t digitBytes;
    alignas(vectorBytes) std::uint8_t shuffle[vectorBytes];
    alignas(vectorBytes) std::uint8_t text[vectorBytes];
};
template <std::size_t vectorBytes> struct Layout {
    std::size_t elements;
    // Units written up to the end of the last element's separator; the last
    // vector may store more.
    std::size_t units;
    std::size_t vectors;
    LayoutVector<vectorBytes> parts[kMostLayoutBytes / vectorBytes];
};

// Fills `layout` for `elements` elements in units of `unitBytes` bytes, a line
// break after every lineElements-th (none for 0); false when they take more than
// kMostLayoutBytes.
template <std::size_t vectorBytes>
constexpr bool buildLayout(Layout<vectorBytes> &layout, std::size_t unitBytes, std::size_t elements,
                           std::size_t lineElements, const char16_t *lineBreak,
                           std::size_t lineBreakSize) {
    // What each unit of the output is: the index of its digit, or else its text.
    struct Place {
        bool isDigit = false;
        std::size_t digit = 0;
        char16_t text = 0;
    };
    Place places[kMostLayoutBytes];
    const std::size_t mostUnits = kMostLayoutBytes / unitBytes;
    constexpr char16_t kSeparator[2] = {',', ' '};
    std::size_t units = 0;
    for (std::size_t element = 0; element < elements; ++element) {
        const bool breaks = lineElements != 0 && (element + 1) % lineElements == 0;
        const char16_t *const separator = breaks ? lineBreak : kSeparator;
        const std::size_t separatorSize = breaks ? lineBreakSize : 2;
        if (units + 4 + separatorSize > mostUnits)
            return false;
        places[units++].text = '0';
        places[units++].text = 'x';
        places[units++] = {true, 2 * element, 0};
        places[units++] = {true, 2 * element + 1, 0};
        for (std::size_t i = 0; i < separatorSize; ++i)
            places[units++].text = separator[i];
    }
    const std::size_t vectors = (units * unitBytes + vectorBytes - 1) / vectorBytes;
    if (elements == 0 || vectors * vectorBytes > kMostLayoutBytes)
        return false;
    layout.elements = elements;
    layout.units = units;
    layout.vectors = vectors;
    for (std::size_t v = 0; v < vectors; ++v) {
        LayoutVector<vectorBytes> &part = layout.parts[v];
        std::size_t window = SIZE_MAX;
        for (std::size_t byte = 0; byte < vectorBytes; ++byte) {
            const std::size_t at = v * vectorBytes + byte;
            const Place &place = places[at / unitBytes];
            if (place.isDigit && place.digit * unitBytes + at % unitBytes < window)
                window = place.digit * unitBytes + at % unitBytes;
        }
        part.window = static_cast<std::uint32_t>(window == SIZE_MAX ? 0 : window);
        part.digitBytes = 0;
        for (std::size_t byte = 0; byte < vectorBytes; ++byte) {
            const std::size_t at = v * vectorBytes + byte, byteOfUnit = at % unitBytes;
            const Place &place = places[at / unitBytes];
            const std::size_t from = place.digit * unitBytes + byteOfUnit - part.window;
            if (place.isDigit && from >= vectorBytes)
                return false;
            part.shuffle[byte] = place.isDigit ? static_cast<std::uint8_t>(from) : kZero;
            part.text[byte] = static_cast<std::uint8_t>(place.text >> (8 * byteOfUnit));
            if (place.isDigit)
                part.digitBytes |= std::uint64_t{1} << byte;
        }
    }
    return true;
}

// Elements with ", " after each, as many as fill three vectors exactly.
template <std::size_t vectorBytes, std::size_t unitBytes> constexpr auto makeRunLayout() {
    Layout<vectorBytes> layout{};
    buildLayout(layout, unitBytes, vectorBytes / (2 * unitBytes), 0, nullptr, 0);
    return layout;
}

} // namespace formatting::vectorised::tables
