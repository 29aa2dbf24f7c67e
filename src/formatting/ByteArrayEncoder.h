// The byte-array body, written chunk by chunk: pairs of data characters become
// elements, with separators and line breaks between them. FormatByteArray runs
// it over one whole text; hexloom-format streams standard input through it, in
// UTF-16 code units or, while the input is ASCII, straight in its bytes.
// Long chunks go block by block through the vectorised steps (VectorEncoder.h);
// their ends, and any block in which the line length changes, through the plain
// loop, which is also kept whole as the reference the vectorised path must match.
#pragma once

#include "VectorEncoder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace formatting {

inline constexpr std::u16string_view kOpening = u"const byte code[] = {\r\n\t";
inline constexpr std::u16string_view kClosing = u"\r\n};";

// The case flag maps only a-z / A-Z.
constexpr char16_t convertCase(char16_t c, bool upperCase) {
    if (upperCase)
        return static_cast<char16_t>(static_cast<unsigned>(c - u'a') < 26u ? c - 0x20 : c);
    return static_cast<char16_t>(static_cast<unsigned>(c - u'A') < 26u ? c + 0x20 : c);
}

// Every byte in lower case ([0]) and in upper case ([1]): a byte's case is one look-up.
inline constexpr auto kByteCases = [] {
    std::array<std::array<char16_t, 256>, 2> cases{};
    for (unsigned c = 0; c < 256; ++c) {
        cases[0][c] = convertCase(static_cast<char16_t>(c), false);
        cases[1][c] = convertCase(static_cast<char16_t>(c), true);
    }
    return cases;
}();

class ByteArrayEncoder {
public:
    // The window writes CR LF; the command line can write LF alone.
    enum class LineEnd : std::uint8_t { CrLf, Lf };
    using Path = EncoderPath;
    explicit ByteArrayEncoder(LineEnd lineEnd = LineEnd::CrLf, Path path = Path::Vectorised)
        : lineEnd_(lineEnd)
        , path_(path) {}

    // Most units encode() writes for a chunk of `positions` code units: every
    // element takes at most 4 units plus a separator with its line break, 5.
    [[nodiscard]] static constexpr std::size_t maxUnitsFor(std::size_t positions) {
        return (positions / 2 + 1) * 9;
    }
    // Most units finish() writes: a separator with its line break, as writeSeparator()
    // stores it, and the left-over character's element.
    static constexpr std::size_t kMaxFinishUnits = 5 + 4;

    // Encodes one chunk into `out`, which must have room for maxUnitsFor(chunk.size()),
    // and returns the end of what was written. `textGoesOn` tells whether more
    // positions follow this chunk in the text; a separator is counted, and the
    // bytes-per-line query asked, only for a pair that is not at the text's last position.
    // A text may go from one Unit to the other between chunks.
    template <class Unit, class BytesPerLineQuery>
    Unit *encode(std::basic_string_view<Unit> chunk, bool upperCase, bool textGoesOn, Unit *out,
                 BytesPerLineQuery &&bytesPerLine);

    // Whether the next chunk may come in bytes: a character beyond ASCII left over
    // from the last one has no single byte to be written in.
    [[nodiscard]] bool takesBytes() const {
        return !state_.hasPendingCharacter || state_.pendingCharacter < 0x80;
    }

    // Writes the left-over character of an odd text, if any. A separator still
    // pending (the text ended in blanks after a pair) is dropped, never written.
    template <class Unit> Unit *finish(Unit *out);

private:
    // Units the plain loop takes at the end of a chunk: they hold the text's last
    // position, and leave room past a block for what its vectors overwrite.
    static constexpr std::size_t kPlainTailUnits = 64;

    template <class Unit, class BytesPerLineQuery>
    Unit *encodePlain(std::basic_string_view<Unit> chunk, bool upperCase, bool textGoesOn,
                      Unit *out, BytesPerLineQuery &&bytesPerLine);
    template <class Unit, class BytesPerLineQuery>
    Unit *encodeBlock(std::basic_string_view<Unit> block, bool upperCase, Unit *out,
                      BytesPerLineQuery &&bytesPerLine);

    // A unit as a number: a byte is one from 0 to 255.
    template <class Unit> static constexpr char16_t valueOf(Unit c) {
        return static_cast<char16_t>(static_cast<std::make_unsigned_t<Unit>>(c));
    }
    static constexpr bool isBlank(char16_t c) {
        constexpr std::uint64_t blanks =
            (1ull << u' ') | (1ull << u'\t') | (1ull << u'\v') | (1ull << u'\r') | (1ull << u'\n');
        return c <= u' ' && ((blanks >> c) & 1u) != 0;
    }
    template <class Unit> static char16_t inCase(Unit c, bool upperCase) {
        if constexpr (sizeof(Unit) == 1)
            return kByteCases[upperCase][valueOf(c)];
        else
            return convertCase(valueOf(c), upperCase);
    }
    template <class Unit> static Unit *writeSeparator(Unit *out, Separator separator, int lineEnd);
    template <class Unit> static Unit *writeElement(Unit *out, char16_t first, char16_t second) {
        const Unit element[] = {Unit('0'), Unit('x'), static_cast<Unit>(first),
                                static_cast<Unit>(second)};
        std::memcpy(out, element, sizeof element);
        return out + 4;
    }

    [[nodiscard]] const LineBreak &lineBreak() const {
        static constexpr LineBreak kCrLf{{',', ' ', '\r', '\n', '\t'}, 5};
        static constexpr LineBreak kLf{{',', ' ', '\n', '\t'}, 4};
        return lineEnd_ == LineEnd::CrLf ? kCrLf : kLf;
    }

    LineEnd lineEnd_;
    Path path_;
    EncoderState state_;
    vectorised::LineLayoutCache layouts_;
};

template <class Unit>
Unit *ByteArrayEncoder::writeSeparator(Unit *out, Separator separator, int lineEnd) {
    // Always stores the longest form and keeps what the separator needs: no branch
    // per element on the hot path. Every caller has room for it.
    static constexpr Unit longest[2][5] = {{',', ' ', '\r', '\n', '\t'},
                                           {',', ' ', '\n', '\t', '\t'}};
    static constexpr std::uint8_t kept[2][3] = {{0, 2, 5}, {0, 2, 4}};
    std::memcpy(out, longest[lineEnd], sizeof longest[lineEnd]);
    return out + kept[lineEnd][static_cast<int>(separator)];
}

template <class Unit, class BytesPerLineQuery>
Unit *ByteArrayEncoder::encode(std::basic_string_view<Unit> chunk, bool upperCase, bool textGoesOn,
                               Unit *out, BytesPerLineQuery &&bytesPerLine) {
    // A byte chunk after a character beyond ASCII is the caller's mistake; the plain
    // loop's answer to it stays the answer.
    if (path_ == Path::Plain || (sizeof(Unit) == 1 && !takesBytes()))
        return encodePlain(chunk, upperCase, textGoesOn, out, bytesPerLine);
    Unit *const roomEnd = out + maxUnitsFor(chunk.size());
    std::size_t done = 0;
    for (;;) {
        const std::size_t left = chunk.size() - done;
        if (left < kPlainTailUnits + vectorised::kBlockStepUnits)
            break;
        const std::size_t size = std::min(vectorised::kMaxBlockUnits,
                                          (left - kPlainTailUnits) / vectorised::kBlockStepUnits *
                                              vectorised::kBlockStepUnits);
        // Never reached, as the tail leaves room; the check keeps it so.
        if (static_cast<std::size_t>(roomEnd - out) <
            maxUnitsFor(size) + vectorised::kOvershootUnits)
            break;
        out = encodeBlock(chunk.substr(done, size), upperCase, out, bytesPerLine);
        done += size;
    }
    return encodePlain(chunk.substr(done), upperCase, textGoesOn, out, bytesPerLine);
}

template <class Unit, class BytesPerLineQuery>
Unit *ByteArrayEncoder::encodeBlock(std::basic_string_view<Unit> block, bool upperCase, Unit *out,
                                    BytesPerLineQuery &&bytesPerLine) {
    EncoderState after = state_;
    Unit *const written = vectorised::encodeHexBlock(block.data(), block.size(), upperCase,
                                                     lineBreak(), after, layouts_, out);
    // Each separator asks for the line length, as in the plain loop; here after the
    // block was written with the last one, eight at a time, which costs next to
    // nothing when the answer is a value in memory. Where an answer differs, the
    // block is written again by the plain loop, handed the answers already given.
    const std::uint32_t lineLength = state_.lineLength;
    const std::uint32_t separators = after.separatorCount - state_.separatorCount;
    std::int32_t answers[8];
    const auto ask = [&](std::int32_t &answer) {
        answer = static_cast<std::int32_t>(bytesPerLine());
        return static_cast<std::uint32_t>(answer) == lineLength;
    };
    std::uint32_t unchanged = 0;
    std::uint32_t recorded = 0;
    for (; separators - unchanged >= 8; unchanged += 8) {
        std::int32_t eight[8];
        bool same = true;
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i)
            same &= ask(eight[i]);
        if (!same) {
            std::copy(eight, eight + 8, answers);
            recorded = 8;
            break;
        }
    }
    while (recorded == 0 && unchanged < separators) {
        if (!ask(answers[0]))
            recorded = 1;
        else
            ++unchanged;
    }
    if (recorded == 0) {
        state_ = after;
        return written;
    }
    std::uint32_t replayed = 0;
    const auto replayingQuery = [&]() -> std::int32_t {
        const std::uint32_t index = replayed++;
        if (index < unchanged)
            return static_cast<std::int32_t>(lineLength);
        if (index < unchanged + recorded)
            return answers[index - unchanged];
        return static_cast<std::int32_t>(bytesPerLine());
    };
    return encodePlain(block, upperCase, true, out, replayingQuery);
}

template <class Unit, class BytesPerLineQuery>
Unit *ByteArrayEncoder::encodePlain(std::basic_string_view<Unit> chunk, bool upperCase,
                                    bool textGoesOn, Unit *out, BytesPerLineQuery &&bytesPerLine) {
    // It works on copies of the state in locals, which stay in registers: the units
    // it writes could alias the members.
    const Unit *const end = chunk.data() + chunk.size();
    const Unit *const lastOfText = textGoesOn ? nullptr : end - 1;
    const Unit *position = chunk.data();
    const auto lineEnd = static_cast<int>(lineEnd_);
    char16_t pendingCharacter = state_.pendingCharacter;
    bool hasPendingCharacter = state_.hasPendingCharacter;
    Separator pendingSeparator = state_.pendingSeparator;
    std::uint32_t separatorCount = state_.separatorCount;
    std::uint32_t lineLength = state_.lineLength;
    std::uint32_t separatorsInLine = state_.separatorsInLine;
    const auto writePendingSeparator = [&] {
        out = writeSeparator(out, pendingSeparator, lineEnd);
        pendingSeparator = Separator::None;
    };
    const auto countSeparator = [&] {
        // A line length of 0 has no line breaks, like a negative one: as an
        // unsigned number that is at least 2^31, which no text reaches.
        const auto length = static_cast<std::uint32_t>(static_cast<std::int32_t>(bytesPerLine()));
        if (length != lineLength) {
            lineLength = length;
            separatorsInLine = length == 0 ? 0 : separatorCount % length;
        }
        ++separatorCount;
        ++separatorsInLine;
        const bool lineIsFull = length != 0 && separatorsInLine == length;
        if (lineIsFull)
            separatorsInLine = 0;
        pendingSeparator = lineIsFull ? Separator::WithLineBreak : Separator::Plain;
    };
    for (; position != end; ++position) {
        const char16_t c = valueOf(*position);
        if (isBlank(c))
            continue;
        if (!hasPendingCharacter) {
            // Dumps mostly hold their pairs side by side: take both at once.
            if (position + 1 != end && !isBlank(valueOf(position[1]))) {
                writePendingSeparator();
                out = writeElement(out, inCase(position[0], upperCase),
                                   inCase(position[1], upperCase));
                if (++position != lastOfText)
                    countSeparator();
                continue;
            }
            pendingCharacter = inCase(*position, upperCase);
            hasPendingCharacter = true;
            continue;
        }
        writePendingSeparator();
        out = writeElement(out, pendingCharacter, inCase(*position, upperCase));
        hasPendingCharacter = false;
        if (position != lastOfText)
            countSeparator();
    }
    state_ = {pendingCharacter, hasPendingCharacter, pendingSeparator,
              separatorCount,   lineLength,          separatorsInLine};
    return out;
}

template <class Unit> Unit *ByteArrayEncoder::finish(Unit *out) {
    if (state_.hasPendingCharacter) {
        out = writeSeparator(out, state_.pendingSeparator, static_cast<int>(lineEnd_));
        out = writeElement(out, u'0', state_.pendingCharacter);
        state_.hasPendingCharacter = false;
    }
    state_.pendingSeparator = Separator::None;
    return out;
}

} // namespace formatting
