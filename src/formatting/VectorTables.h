// The byte tables behind the vectorised encoder's shuffles, made at compile time:
// one copy for every instruction set VectorEncoder.cpp is compiled for.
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

// Elements as "0xAB, ", six units each, laid out from 16 bytes of digits in three
// 16-byte stores: for each store, the shuffle taking the digits to their places
// and the bytes around them.
struct ElementLayout {
    std::uint8_t shuffle[3][16];
    std::uint8_t text[3][16];
};
template <std::size_t unitBytes> constexpr ElementLayout makeElementLayout() {
    constexpr char kElement[6] = {'0', 'x', 0, 0, ',', ' '};
    ElementLayout layout{};
    for (std::size_t at = 0; at < 48; ++at) {
        const std::size_t unit = at / unitBytes, byteOfUnit = at % unitBytes;
        const std::size_t element = unit / 6, place = unit % 6;
        auto &shuffle = layout.shuffle[at / 16][at % 16];
        auto &text = layout.text[at / 16][at % 16];
        const bool isDigit = place == 2 || place == 3;
        shuffle = isDigit ? static_cast<std::uint8_t>((2 * element + place - 2) * unitBytes +
                                                      byteOfUnit)
                          : kZero;
        text = byteOfUnit == 0 ? static_cast<std::uint8_t>(kElement[place]) : 0;
    }
    return layout;
}
alignas(16) inline constexpr ElementLayout kByteElements = makeElementLayout<1>();
alignas(16) inline constexpr ElementLayout kPairElements = makeElementLayout<2>();

} // namespace formatting::vectorised::tables
