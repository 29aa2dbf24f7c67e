// The encoder's vectorised steps, shared by ByteArrayEncoder (hex text, for the
// window and hexloom-format) and hexloom-format's bytes: compiled by Highway for
// each x86 instruction set and chosen at run time by what the processor has.
// Each writes exactly what the plain loops write; only the speed differs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace formatting {

// Both paths write the same; the plain one is there to be checked against.
enum class EncoderPath : std::uint8_t { Vectorised, Plain };

enum class Separator : std::uint8_t { None, Plain, WithLineBreak };

// Where a text stands between chunks.
struct EncoderState {
    char16_t pendingCharacter = 0;
    bool hasPendingCharacter = false;
    Separator pendingSeparator = Separator::None;
    std::uint32_t separatorCount = 0;
    // 0 for no line breaks; a negative length as an unsigned number, which no text reaches.
    std::uint32_t lineLength = 0;
    // separatorCount modulo lineLength, kept so that a steady line length costs no division.
    std::uint32_t separatorsInLine = 0;
};

// What parts two elements at the end of a line: ", \r\n\t", ",\n  " and the like.
struct LineBreak {
    char text[8];
    std::uint8_t size;
};

namespace vectorised {

// A block of hex text holds a multiple of this many units, and at most kMaxBlockUnits.
inline constexpr std::size_t kBlockStepUnits = 16;
inline constexpr std::size_t kMaxBlockUnits = 4096;
// Whole vectors are stored: past the end it returns, a step writes up to this
// many units of its own scratch, which the next step or the caller overwrites.
inline constexpr std::size_t kOvershootUnits = 64;

// Encodes one block of hex text as ByteArrayEncoder does, pairing its data
// characters (all but the five blanks) into elements, but with every separator
// taking state.lineLength. The separator after the block's last pair is counted
// and left pending; the block must not hold the text's last position. `out` needs
// room for 9 units per pair, a pending separator, and kOvershootUnits. A byte
// block needs a pending character below 0x80, as the plain loop's bytes do.
char *encodeHexBlock(const char *in, std::size_t size, bool upperCase, const LineBreak &lineBreak,
                     EncoderState &state, char *out);
char16_t *encodeHexBlock(const char16_t *in, std::size_t size, bool upperCase,
                         const LineBreak &lineBreak, EncoderState &state, char16_t *out);

// Writes `count` bytes as the elements 0xAB, separated by ", " and, after every
// lineLength-th separator of the array (0: none), by `lineBreak`. No separator
// before the first or after the last. `separatorsInLine` counts the separators
// since the last line break, before and after. `out` needs room for 4 units per
// byte, each separator, and kOvershootUnits.
char *writeByteElements(const unsigned char *in, std::size_t count, bool upperCase,
                        const LineBreak &lineBreak, std::uint32_t lineLength,
                        std::uint32_t &separatorsInLine, char *out);

} // namespace vectorised
} // namespace formatting
