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
inline constexpr std::size_t kBlockStepUnits = 64;
inline constexpr std::size_t kMaxBlockUnits = 4096;
// Whole vectors are stored: past the end it returns, a call writes up to this
// many units of its own scratch, which the next call or the caller overwrites.
inline constexpr std::size_t kOvershootUnits = 256;

// The layout of a whole line, kept by the caller from one call to the next and
// made again only when the line length, the line break, the unit or the
// instruction set changes.
struct LineLayoutCache {
    std::int64_t target = 0;
    std::uint32_t lineLength = 0;
    std::uint8_t unitBytes = 0;
    LineBreak lineBreak{};
    // Whether a line fits the layout; a longer one is written a run at a time.
    bool fits = false;
    alignas(64) unsigned char layout[1024];
};

// Encodes one block of hex text as ByteArrayEncoder does, pairing its data
// characters (all but the five blanks) into elements, but with every separator
// taking state.lineLength. The separator after the block's last pair is counted
// and left pending; the block must not hold the text's last position. `out` needs
// room for 9 units per pair, a pending separator, and kOvershootUnits. A byte
// block needs a pending character below 0x80, as the plain loop's bytes do.
char *encodeHexBlock(const char *in, std::size_t size, bool upperCase, const LineBreak &lineBreak,
                     EncoderState &state, LineLayoutCache &layouts, char *out);
char16_t *encodeHexBlock(const char16_t *in, std::size_t size, bool upperCase,
                         const LineBreak &lineBreak, EncoderState &state, LineLayoutCache &layouts,
                         char16_t *out);

// Writes `count` bytes as the elements 0xAB, separated by ", " and, after every
// lineLength-th separator of the array (0: none), by `lineBreak`. No separator
// before the first or after the last. `separatorsInLine` counts the separators
// since the last line break, before and after. `out` needs room for 4 units per
// byte, each separator, and kOvershootUnits.
char *writeByteElements(const unsigned char *in, std::size_t count, bool upperCase,
                        const LineBreak &lineBreak, std::uint32_t lineLength,
                        std::uint32_t &separatorsInLine, LineLayoutCache &layouts, char *out);

} // namespace vectorised
} // namespace formatting
