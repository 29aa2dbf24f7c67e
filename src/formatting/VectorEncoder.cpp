// Highway compiles this file once for each instruction set (foreach_target.h
// includes it again with HWY_TARGET set to each); the best one the processor runs
// is chosen on first use. Highway is used from its headers alone: the choice is
// ours rather than libhwy's, whose shared library would add some 13 ms to every
// start of hexloom-format (a static initializer of it times the clock).
//
// A block of hex text is closed up first: its data characters, in the case
// asked for, side by side in a buffer. Bytes become their digits in a buffer as
// well. Elements are then laid out from the digits by tables (VectorTables.h):
// a vector of output at a time, each a shuffle of a window of digits over the
// text around them. One layout writes runs of elements; another, made for the
// line length in use, writes a whole line with its line break.
#ifndef HWY_WANT_AVX3_DL
#define HWY_WANT_AVX3_DL // VBMI's byte permutes lay out 64 bytes at a time
#endif
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "VectorEncoder.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep

#include <hwy/highway.h>

#include "ProcessorTargets.h"
#include "VectorEncoder.h"
#include "VectorTables.h"
#include "VectorTargets.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>

HWY_BEFORE_NAMESPACE();
namespace formatting::vectorised::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using tables::kElementUnits;

template <class Unit>
using Lane = std::conditional_t<sizeof(Unit) == 1, std::uint8_t, std::uint16_t>;

// A vector of output: 64 bytes where VBMI permutes bytes across all of them,
// else 16, within which pshufb permutes bytes on every x86 target. The fallback
// without vectors takes the same tables in plain loops.
#if HWY_TARGET == HWY_AVX3_DL
inline constexpr std::size_t kLayoutBytes = 64;
#else
inline constexpr std::size_t kLayoutBytes = 16;
#endif
using Layout = tables::Layout<kLayoutBytes>;

// Units of hex text closed up at a time.
#if HWY_TARGET == HWY_AVX3_DL
template <class Unit> inline constexpr std::size_t kInputUnits = 64 / sizeof(Unit);
#else
template <class Unit> inline constexpr std::size_t kInputUnits = 16 / sizeof(Unit);
#endif
static_assert(kBlockStepUnits % kInputUnits<char> == 0);

// Digits read past the last one: windows reach a vector past the digits they
// need, and a run's last layout lays out elements past the run.
inline constexpr std::size_t kDigitSlackBytes = 256;

template <class Unit> constexpr unsigned valueOf(Unit c) {
    return static_cast<std::make_unsigned_t<Unit>>(c);
}
template <class Unit> constexpr bool isBlank(Unit c) {
    const unsigned value = valueOf(c);
    return value == ' ' || value == '\t' || value == '\n' || value == '\v' || value == '\r';
}
// Only a-z / A-Z change case.
template <class Unit> constexpr Unit inCase(Unit c, bool upperCase) {
    const unsigned value = valueOf(c);
    return value - (upperCase ? 'a' : 'A') < 26u ? static_cast<Unit>(value ^ 0x20u) : c;
}

// The line break in the output's units, padded to eight so that one copy writes it.
template <class Unit> struct LineBreakText {
    explicit LineBreakText(const LineBreak &lineBreak)
        : size(lineBreak.size) {
        for (std::size_t i = 0; i < 8; ++i)
            text[i] = static_cast<Unit>(static_cast<unsigned char>(lineBreak.text[i]));
    }
    Unit text[8];
    std::size_t size;
};

#if HWY_TARGET != HWY_SCALAR
using Bytes = hn::Full128<std::uint8_t>;

template <class D> hn::Vec<D> inCase(D d, hn::Vec<D> v, bool upperCase) {
    using T = hn::TFromD<D>;
    const auto offset = hn::Sub(v, hn::Set(d, T(upperCase ? 'a' : 'A')));
    const auto isLetter = hn::Eq(hn::Min(offset, hn::Set(d, T(25))), offset);
    return hn::Xor(v, hn::IfThenElseZero(isLetter, hn::Set(d, T(0x20))));
}
#endif

// Appends the data characters of the kInputUnits units at `in` to `out`, in the
// case asked for, storing whole vectors, and returns the new end.
template <class Unit> Unit *appendData(const Unit *in, bool upperCase, Unit *out) {
#if HWY_TARGET == HWY_SCALAR
    for (std::size_t i = 0; i < kInputUnits<Unit>; ++i) {
        *out = inCase(in[i], upperCase);
        out += !isBlank(in[i]);
    }
    return out;
#elif HWY_TARGET == HWY_AVX3_DL
    const hn::Full512<Lane<Unit>> d;
    const hn::Repartition<std::uint8_t, decltype(d)> dBytes;
    const auto units = hn::LoadU(d, reinterpret_cast<const Lane<Unit> *>(in));
    const auto blankTable = hn::LoadDup128(dBytes, tables::kBlanks);
    // A unit's high byte, its top bit set, looks up 0: only a unit below 0x100
    // can be blank.
    const auto looked = [&] {
        if constexpr (sizeof(Unit) == 1)
            return hn::TableLookupBytes(blankTable, units);
        else
            return hn::BitCast(
                d, hn::TableLookupBytes(blankTable,
                                        hn::BitCast(dBytes, hn::Or(units, hn::Set(d, 0x8000)))));
    }();
    const auto data = hn::Not(hn::Eq(looked, units));
    hn::StoreU(hn::Compress(inCase(d, units, upperCase), data), d,
               reinterpret_cast<Lane<Unit> *>(out));
    return out + hn::CountTrue(d, data);
#else
    const Bytes dBytes;
    const auto blankTable = hn::Load(dBytes, tables::kBlanks);
    std::uint8_t blankBits[8];
    if constexpr (sizeof(Unit) == 1) {
        const hn::Full64<std::uint8_t> dHalf;
        const auto raw = hn::LoadU(dBytes, reinterpret_cast<const std::uint8_t *>(in));
        hn::StoreMaskBits(dBytes, hn::Eq(hn::TableLookupBytes(blankTable, raw), raw), blankBits);
        const auto units = inCase(dBytes, raw, upperCase);
        // Eight lanes at a time: a table for sixteen would hold 65536 shuffles.
        const unsigned lowKept = ~blankBits[0] & 0xFFu, highKept = ~blankBits[1] & 0xFFu;
        auto *to = reinterpret_cast<std::uint8_t *>(out);
        hn::StoreU(hn::TableLookupBytes(hn::LowerHalf(dHalf, units),
                                        hn::Load(dHalf, tables::kCompactBytes[lowKept].data())),
                   dHalf, to);
        to += hwy::PopCount(lowKept);
        hn::StoreU(hn::TableLookupBytes(hn::UpperHalf(dHalf, units),
                                        hn::Load(dHalf, tables::kCompactBytes[highKept].data())),
                   dHalf, to);
        return out + hwy::PopCount(lowKept) + hwy::PopCount(highKept);
    } else {
        const hn::Full128<std::uint16_t> d;
        const auto raw = hn::LoadU(d, reinterpret_cast<const std::uint16_t *>(in));
        // A unit's high byte, its top bit set, looks up 0: only a unit below 0x100
        // can be blank.
        const auto looked = hn::BitCast(
            d,
            hn::TableLookupBytes(blankTable, hn::BitCast(dBytes, hn::Or(raw, hn::Set(d, 0x8000)))));
        hn::StoreMaskBits(d, hn::Eq(looked, raw), blankBits);
        const unsigned kept = ~blankBits[0] & 0xFFu;
        hn::StoreU(hn::TableLookupBytes(hn::BitCast(dBytes, inCase(d, raw, upperCase)),
                                        hn::Load(dBytes, tables::kCompactPairs[kept].data())),
                   dBytes, reinterpret_cast<std::uint8_t *>(out));
        return out + hwy::PopCount(kept);
    }
#endif
}

// Writes the two digits of each of `count` bytes.
void toDigits(const unsigned char *in, std::size_t count, const char *digitChars, char *out) {
    std::size_t at = 0;
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
    // A byte widened to 16 bits holds its high nibble in its low byte and its
    // low nibble in its high one: one look-up gives both digits in order.
    const hn::Full512<std::uint16_t> d;
    const hn::Repartition<std::uint8_t, decltype(d)> dBytes;
    const hn::Rebind<std::uint8_t, decltype(d)> dNarrow;
    const auto table = hn::LoadDup128(dBytes, reinterpret_cast<const std::uint8_t *>(digitChars));
    for (; at + hn::Lanes(d) <= count; at += hn::Lanes(d)) {
        const auto values = hn::PromoteTo(d, hn::LoadU(dNarrow, in + at));
        const auto nibbles =
            hn::Or(hn::ShiftRight<4>(values), hn::ShiftLeft<8>(hn::And(values, hn::Set(d, 0x0F))));
        hn::StoreU(hn::TableLookupBytes(table, hn::BitCast(dBytes, nibbles)), dBytes,
                   reinterpret_cast<std::uint8_t *>(out + 2 * at));
    }
#elif HWY_TARGET != HWY_SCALAR
    const Bytes d;
    const auto table = hn::Load(d, reinterpret_cast<const std::uint8_t *>(digitChars));
    for (; at + 16 <= count; at += 16) {
        const auto values = hn::LoadU(d, in + at);
        const auto high = hn::TableLookupBytes(table, hn::ShiftRight<4>(values));
        const auto low = hn::TableLookupBytes(table, hn::And(values, hn::Set(d, 0x0F)));
        auto *const to = reinterpret_cast<std::uint8_t *>(out + 2 * at);
        hn::StoreU(hn::InterleaveLower(d, high, low), d, to);
        hn::StoreU(hn::InterleaveUpper(d, high, low), d, to + 16);
    }
#endif
    for (; at < count; ++at) {
        out[2 * at] = digitChars[in[at] >> 4];
        out[2 * at + 1] = digitChars[in[at] & 15];
    }
}

// One vector of a layout, its tables held in registers while it is laid again and again.
#if HWY_TARGET == HWY_AVX3_DL
class LaidVector {
public:
    explicit LaidVector(const tables::LayoutVector<kLayoutBytes> &part)
        : shuffle_(_mm512_load_si512(part.shuffle))
        , text_(_mm512_load_si512(part.text))
        , digits_(part.digitBytes)
        , window_(part.window) {}
    // VBMI permutes the bytes across the whole vector.
    void write(const std::uint8_t *digits, std::uint8_t *to) const {
        _mm512_storeu_si512(to, _mm512_mask_permutexvar_epi8(text_, digits_, shuffle_,
                                                             _mm512_loadu_si512(digits + window_)));
    }

private:
    __m512i shuffle_, text_;
    __mmask64 digits_;
    std::size_t window_;
};
#elif HWY_TARGET == HWY_SCALAR
class LaidVector {
public:
    explicit LaidVector(const tables::LayoutVector<kLayoutBytes> &part)
        : part_(part) {}
    void write(const std::uint8_t *digits, std::uint8_t *to) const {
        for (std::size_t i = 0; i < kLayoutBytes; ++i)
            to[i] = part_.shuffle[i] == tables::kZero ? part_.text[i]
                                                      : digits[part_.window + part_.shuffle[i]];
    }

private:
    const tables::LayoutVector<kLayoutBytes> &part_;
};
#else
class LaidVector {
public:
    explicit LaidVector(const tables::LayoutVector<kLayoutBytes> &part)
        : shuffle_(hn::Load(Bytes(), part.shuffle))
        , text_(hn::Load(Bytes(), part.text))
        , window_(part.window) {}
    void write(const std::uint8_t *digits, std::uint8_t *to) const {
        const Bytes d;
        hn::StoreU(hn::Or(hn::TableLookupBytesOr0(hn::LoadU(d, digits + window_), shuffle_), text_),
                   d, to);
    }

private:
    hn::Vec<Bytes> shuffle_, text_;
    std::size_t window_;
};
#endif

// Lays out `layout` `times` over, each time from the next of its digits, and
// returns the end of the last one's text. The tables and the steps are held in
// locals: the stores could alias them.
template <std::size_t vectors, class Unit, std::size_t... part>
Unit *layRepeatedly(const Layout &layout, const Unit *digits, std::size_t times, Unit *out,
                    std::index_sequence<part...>) {
    const LaidVector parts[] = {LaidVector(layout.parts[part])...};
    const std::size_t digitBytes = 2 * layout.elements * sizeof(Unit);
    const std::size_t textBytes = layout.units * sizeof(Unit);
    const auto *from = reinterpret_cast<const std::uint8_t *>(digits);
    auto *to = reinterpret_cast<std::uint8_t *>(out);
    for (std::size_t time = 0; time < times; ++time, from += digitBytes, to += textBytes)
        (parts[part].write(from, to + part * kLayoutBytes), ...);
    return out + times * layout.units;
}

// Most vectors of a line's layout: registers enough to hold their tables.
inline constexpr std::size_t kMostLineVectors = kLayoutBytes == 64 ? 4 : 8;

template <class Unit>
Unit *layRepeatedly(const Layout &layout, const Unit *digits, std::size_t times, Unit *out) {
    switch (layout.vectors) {
    case 1:
        return layRepeatedly<1>(layout, digits, times, out, std::make_index_sequence<1>());
    case 2:
        return layRepeatedly<2>(layout, digits, times, out, std::make_index_sequence<2>());
    case 3:
        return layRepeatedly<3>(layout, digits, times, out, std::make_index_sequence<3>());
    case 4:
        return layRepeatedly<4>(layout, digits, times, out, std::make_index_sequence<4>());
    }
    if constexpr (kMostLineVectors > 4) {
        switch (layout.vectors) {
        case 5:
            return layRepeatedly<5>(layout, digits, times, out, std::make_index_sequence<5>());
        case 6:
            return layRepeatedly<6>(layout, digits, times, out, std::make_index_sequence<6>());
        case 7:
            return layRepeatedly<7>(layout, digits, times, out, std::make_index_sequence<7>());
        case 8:
            return layRepeatedly<8>(layout, digits, times, out, std::make_index_sequence<8>());
        }
    }
    return out;
}

template <class Unit>
inline constexpr Layout kRunLayout = tables::makeRunLayout<kLayoutBytes, sizeof(Unit)>();
static_assert(kRunLayout<char>.vectors == 3 && kRunLayout<char16_t>.vectors == 3);

// Writes `count` elements with ", " between them, and returns the end of the last.
template <class Unit> Unit *writeRun(const Unit *digits, std::size_t count, Unit *out) {
    const Layout &run = kRunLayout<Unit>;
    layRepeatedly<3>(run, digits, (count + run.elements - 1) / run.elements, out,
                     std::make_index_sequence<3>());
    return out + kElementUnits * count - 2;
}

// The layout of whole lines with their line breaks, or none when a line is too
// long. It takes as many lines as fill its vectors best: two lines of xxd's
// twelve take three vectors of 64 bytes where one takes two.
template <class Unit>
const Layout *lineLayout(LineLayoutCache &cache, std::uint32_t lineLength,
                         const LineBreak &lineBreak) {
    static_assert(sizeof(Layout) <= sizeof cache.layout && alignof(Layout) <= 64);
    const bool made = cache.target == HWY_TARGET && cache.unitBytes == sizeof(Unit) &&
                      cache.lineLength == lineLength && cache.lineBreak.size == lineBreak.size &&
                      std::memcmp(cache.lineBreak.text, lineBreak.text, sizeof lineBreak.text) == 0;
    if (!made) {
        char16_t breakText[8];
        for (std::size_t i = 0; i < 8; ++i)
            breakText[i] = static_cast<unsigned char>(lineBreak.text[i]);
        auto *const layout = new (cache.layout) Layout;
        Layout candidate{};
        double bestFill = 0;
        cache.fits = false;
        for (std::size_t lines = 1; lines <= 4; ++lines) {
            if (!tables::buildLayout(candidate, sizeof(Unit), lines * lineLength, lineLength,
                                     breakText, lineBreak.size) ||
                candidate.vectors > kMostLineVectors)
                break;
            const double fill = static_cast<double>(candidate.units * sizeof(Unit)) /
                                static_cast<double>(candidate.vectors * kLayoutBytes);
            if (fill > bestFill + 0.01) {
                bestFill = fill;
                *layout = candidate;
                cache.fits = true;
            }
        }
        cache.target = HWY_TARGET;
        cache.unitBytes = sizeof(Unit);
        cache.lineLength = lineLength;
        cache.lineBreak = lineBreak;
    }
    return cache.fits ? std::launder(reinterpret_cast<const Layout *>(cache.layout)) : nullptr;
}

// Writes `count` elements separated by ", ", or by the line break after every
// lineLength-th separator, and returns the end of the last. The digits need
// kDigitSlackBytes readable after them.
template <class Unit>
Unit *writeElements(const Unit *digits, std::size_t count, const LineBreak &lineBreak,
                    std::uint32_t lineLength, std::uint32_t &separatorsInLine,
                    LineLayoutCache &layouts, Unit *out) {
    const LineBreakText<Unit> breakText(lineBreak);
    const Layout *const line =
        lineLength == 0 ? nullptr : lineLayout<Unit>(layouts, lineLength, lineBreak);
    std::size_t done = 0;
    while (done < count) {
        const std::size_t left = count - done;
        // Elements up to the one that the next line break follows.
        const std::uint64_t untilBreak =
            lineLength == 0 ? UINT64_MAX : std::uint64_t{lineLength} - separatorsInLine;
        if (untilBreak >= left) {
            separatorsInLine += static_cast<std::uint32_t>(left - 1);
            return writeRun(digits + 2 * done, left, out);
        }
        if (separatorsInLine == 0 && line) {
            // Whole lines, as long as elements follow them.
            const std::size_t times = (count - done - 1) / line->elements;
            if (times > 0) {
                out = layRepeatedly(*line, digits + 2 * done, times, out);
                done += times * line->elements;
                continue;
            }
        }
        out = writeRun(digits + 2 * done, static_cast<std::size_t>(untilBreak), out);
        std::memcpy(out, breakText.text, sizeof breakText.text);
        out += breakText.size;
        separatorsInLine = 0;
        done += static_cast<std::size_t>(untilBreak);
    }
    return out;
}

template <class Unit>
Unit *encodeHexText(const Unit *in, std::size_t size, bool upperCase, const LineBreak &lineBreak,
                    EncoderState &state, LineLayoutCache &layouts, Unit *out) {
    // The block's data characters side by side, after the one left over from before.
    Unit characters[1 + kMaxBlockUnits + kInputUnits<Unit> + kDigitSlackBytes / sizeof(Unit)];
    Unit *end = characters;
    if (state.hasPendingCharacter)
        *end++ = static_cast<Unit>(state.pendingCharacter);
    for (std::size_t at = 0; at < size; at += kInputUnits<Unit>)
        end = appendData(in + at, upperCase, end);
    // What is read past the digits is defined, if never written out.
    std::memset(static_cast<void *>(end), 0, kDigitSlackBytes);

    const auto count = static_cast<std::size_t>(end - characters);
    state.hasPendingCharacter = count % 2 != 0;
    if (state.hasPendingCharacter)
        state.pendingCharacter = static_cast<char16_t>(valueOf(characters[count - 1]));
    const std::size_t pairs = count / 2;
    if (pairs == 0)
        return out;

    if (state.pendingSeparator == Separator::Plain) {
        out[0] = Unit(',');
        out[1] = Unit(' ');
        out += 2;
    } else if (state.pendingSeparator == Separator::WithLineBreak) {
        const LineBreakText<Unit> breakText(lineBreak);
        std::memcpy(out, breakText.text, sizeof breakText.text);
        out += breakText.size;
    }
    out = writeElements(characters, pairs, lineBreak, state.lineLength, state.separatorsInLine,
                        layouts, out);
    // The separator after the last pair is counted now and written before the next
    // element, as the plain loop does.
    state.separatorCount += static_cast<std::uint32_t>(pairs);
    const bool lineIsFull = ++state.separatorsInLine == state.lineLength && state.lineLength != 0;
    if (lineIsFull)
        state.separatorsInLine = 0;
    state.pendingSeparator = lineIsFull ? Separator::WithLineBreak : Separator::Plain;
    return out;
}

// The functions dispatched to, one name each.
char *EncodeHexBytes(const char *in, std::size_t size, bool upperCase, const LineBreak &lineBreak,
                     EncoderState &state, LineLayoutCache &layouts, char *out) {
    return encodeHexText(in, size, upperCase, lineBreak, state, layouts, out);
}
char16_t *EncodeHexUnits(const char16_t *in, std::size_t size, bool upperCase,
                         const LineBreak &lineBreak, EncoderState &state, LineLayoutCache &layouts,
                         char16_t *out) {
    return encodeHexText(in, size, upperCase, lineBreak, state, layouts, out);
}
char *WriteByteElements(const unsigned char *in, std::size_t count, bool upperCase,
                        const LineBreak &lineBreak, std::uint32_t lineLength,
                        std::uint32_t &separatorsInLine, LineLayoutCache &layouts, char *out) {
    // Bytes become digits a piece at a time, in a buffer that stays in the cache.
    constexpr std::size_t kPieceBytes = 2048;
    char digits[2 * kPieceBytes + kDigitSlackBytes];
    const char *const digitChars = upperCase ? tables::kUpperDigits : tables::kLowerDigits;
    for (std::size_t done = 0; done < count;) {
        const std::size_t piece = std::min(kPieceBytes, count - done);
        toDigits(in + done, piece, digitChars, digits);
        std::memset(digits + 2 * piece, 0, kDigitSlackBytes);
        if (done > 0) {
            // The separator between this piece and the last.
            const bool breaks = ++separatorsInLine == lineLength && lineLength != 0;
            if (breaks) {
                separatorsInLine = 0;
                std::memcpy(out, lineBreak.text, sizeof lineBreak.text);
                out += lineBreak.size;
            } else {
                out[0] = ',';
                out[1] = ' ';
                out += 2;
            }
        }
        out = writeElements(digits, piece, lineBreak, lineLength, separatorsInLine, layouts, out);
        done += piece;
    }
    return out;
}

} // namespace formatting::vectorised::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace formatting::vectorised {
namespace {

struct CompiledTarget {
    std::int64_t target;
    decltype(&HWY_STATIC_DISPATCH(EncodeHexBytes)) encodeHexBytes;
    decltype(&HWY_STATIC_DISPATCH(EncodeHexUnits)) encodeHexUnits;
    decltype(&HWY_STATIC_DISPATCH(WriteByteElements)) writeByteElements;
};
#define HEXLOOM_COMPILED_TARGET(target, name)                                                      \
    CompiledTarget {                                                                               \
        target, &name::EncodeHexBytes, &name::EncodeHexUnits, &name::WriteByteElements             \
    }

// Best first. The last, the one this file's own flags compile for, runs anywhere.
constexpr CompiledTarget kCompiledTargets[] = {
#if HWY_TARGETS & HWY_AVX3_DL
    HEXLOOM_COMPILED_TARGET(HWY_AVX3_DL, N_AVX3_DL),
#endif
#if HWY_TARGETS & HWY_AVX3
    HEXLOOM_COMPILED_TARGET(HWY_AVX3, N_AVX3),
#endif
#if HWY_TARGETS & HWY_AVX2
    HEXLOOM_COMPILED_TARGET(HWY_AVX2, N_AVX2),
#endif
#if HWY_TARGETS & HWY_SSE4
    HEXLOOM_COMPILED_TARGET(HWY_SSE4, N_SSE4),
#endif
#if HWY_TARGETS & HWY_SSSE3
    HEXLOOM_COMPILED_TARGET(HWY_SSSE3, N_SSSE3),
#endif
    CompiledTarget{HWY_STATIC_TARGET, &HWY_STATIC_DISPATCH(EncodeHexBytes),
                   &HWY_STATIC_DISPATCH(EncodeHexUnits), &HWY_STATIC_DISPATCH(WriteByteElements)},
};
#undef HEXLOOM_COMPILED_TARGET

bool runs(const CompiledTarget &compiled) {
    return compiled.target == HWY_STATIC_TARGET || processorRuns(compiled.target);
}

std::atomic<const CompiledTarget *> chosenTarget{nullptr};

const CompiledTarget &current() {
    const CompiledTarget *chosen = chosenTarget.load(std::memory_order_relaxed);
    if (!chosen) {
        chosen = &*std::find_if(std::begin(kCompiledTargets), std::end(kCompiledTargets), runs);
        chosenTarget.store(chosen, std::memory_order_relaxed);
    }
    return *chosen;
}

} // namespace

char *encodeHexBlock(const char *in, std::size_t size, bool upperCase, const LineBreak &lineBreak,
                     EncoderState &state, LineLayoutCache &layouts, char *out) {
    return current().encodeHexBytes(in, size, upperCase, lineBreak, state, layouts, out);
}

char16_t *encodeHexBlock(const char16_t *in, std::size_t size, bool upperCase,
                         const LineBreak &lineBreak, EncoderState &state, LineLayoutCache &layouts,
                         char16_t *out) {
    return current().encodeHexUnits(in, size, upperCase, lineBreak, state, layouts, out);
}

char *writeByteElements(const unsigned char *in, std::size_t count, bool upperCase,
                        const LineBreak &lineBreak, std::uint32_t lineLength,
                        std::uint32_t &separatorsInLine, LineLayoutCache &layouts, char *out) {
    return current().writeByteElements(in, count, upperCase, lineBreak, lineLength,
                                       separatorsInLine, layouts, out);
}

std::vector<std::int64_t> runnableTargets() {
    std::vector<std::int64_t> targets;
    for (const CompiledTarget &compiled : kCompiledTargets)
        if (runs(compiled) &&
            std::find(targets.begin(), targets.end(), compiled.target) == targets.end())
            targets.push_back(compiled.target);
    return targets;
}

void useTarget(std::int64_t target) {
    const auto *const compiled =
        std::find_if(std::begin(kCompiledTargets), std::end(kCompiledTargets),
                     [&](const CompiledTarget &each) { return each.target == target; });
    if (compiled != std::end(kCompiledTargets))
        chosenTarget.store(compiled, std::memory_order_relaxed);
}

const char *targetName(std::int64_t target) {
    return hwy::TargetName(target);
}

} // namespace formatting::vectorised
#endif
