// Highway compiles this file once for each instruction set (foreach_target.h
// includes it again with HWY_TARGET set to each); the best one the processor runs
// is chosen on first use. Highway is used from its headers alone: the choice is
// ours rather than libhwy's, whose shared library would add some 13 ms to every
// start of hexloom-format (a static initializer of it times the clock). Every target works in 16-byte vectors: the shuffles that lay
// out elements stay within 16 bytes on all of them, and 16-byte values spilled to
// the stack stay aligned where the stack is only 16-byte aligned (Windows).
// The fallback target without vectors (HWY_SCALAR) takes the same steps in plain loops.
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
#include <type_traits>

HWY_BEFORE_NAMESPACE();
namespace formatting::vectorised::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

template <class Unit>
using Lane = std::conditional_t<sizeof(Unit) == 1, std::uint8_t, std::uint16_t>;
template <class Unit> inline constexpr std::size_t kVectorUnits = 16 / sizeof(Unit);
// An element and the ", " after it.
inline constexpr std::size_t kElementUnits = 6;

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

template <class Unit> void writeElement(Unit *out, Unit first, Unit second) {
    out[0] = Unit('0');
    out[1] = Unit('x');
    out[2] = first;
    out[3] = second;
    out[4] = Unit(',');
    out[5] = Unit(' ');
}

// The line break in the output's units, padded to eight so that one copy writes it.
template <class Unit> struct LineBreakText {
    explicit LineBreakText(const LineBreak &lineBreak) : size(lineBreak.size) {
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

// The elements of 16 bytes of digits, "0xAB, " each, in three 16-byte stores.
template <class Unit> void layOutElements(hn::Vec<Bytes> digits, Unit *out) {
    const Bytes d;
    const tables::ElementLayout &layout =
        sizeof(Unit) == 1 ? tables::kByteElements : tables::kPairElements;
    auto *const to = reinterpret_cast<std::uint8_t *>(out);
    const auto store = [&](std::size_t part) {
        hn::StoreU(hn::Or(hn::TableLookupBytesOr0(digits, hn::Load(d, layout.shuffle[part])),
                          hn::Load(d, layout.text[part])),
                   d, to + 16 * part);
    };
    store(0);
    store(1);
    store(2);
}
#endif

// Appends the data characters of the kVectorUnits units at `in` to `out`, with a
// whole vector's store, and returns the new end.
template <class Unit> Unit *appendData(const Unit *in, Unit *out) {
#if HWY_TARGET == HWY_SCALAR
    for (std::size_t i = 0; i < kVectorUnits<Unit>; ++i) {
        *out = in[i];
        out += !isBlank(in[i]);
    }
    return out;
#else
    const Bytes dBytes;
    const auto blankTable = hn::Load(dBytes, tables::kBlanks);
    std::uint8_t blankBits[8];
    if constexpr (sizeof(Unit) == 1) {
        const hn::Full64<std::uint8_t> dHalf;
        const auto units = hn::LoadU(dBytes, reinterpret_cast<const std::uint8_t *>(in));
        hn::StoreMaskBits(dBytes, hn::Eq(hn::TableLookupBytes(blankTable, units), units),
                          blankBits);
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
        const auto units = hn::LoadU(d, reinterpret_cast<const std::uint16_t *>(in));
        // A unit's high byte, its top bit set, looks up 0: only a unit below 0x100
        // can be blank.
        const auto looked = hn::BitCast(
            d, hn::TableLookupBytes(blankTable,
                                    hn::BitCast(dBytes, hn::Or(units, hn::Set(d, 0x8000)))));
        hn::StoreMaskBits(d, hn::Eq(looked, units), blankBits);
        const unsigned kept = ~blankBits[0] & 0xFFu;
        hn::StoreU(hn::TableLookupBytes(hn::BitCast(dBytes, units),
                                        hn::Load(dBytes, tables::kCompactPairs[kept].data())),
                   dBytes, reinterpret_cast<std::uint8_t *>(out));
        return out + hwy::PopCount(kept);
    }
#endif
}

// Digits side by side, two an element, written in the case asked for. Steps read
// up to kVectorUnits units past the last digit.
template <class Unit> struct PairedDigits {
    static constexpr std::size_t kStepElements = kVectorUnits<Unit> / 2;
    const Unit *digits;
    bool upperCase;

    void writeStep(std::size_t element, Unit *out) const {
        const Unit *const from = digits + 2 * element;
#if HWY_TARGET == HWY_SCALAR
        for (std::size_t i = 0; i < kStepElements; ++i)
            writeElement(out + kElementUnits * i, inCase(from[2 * i], upperCase),
                         inCase(from[2 * i + 1], upperCase));
#else
        const hn::Full128<Lane<Unit>> d;
        const auto units = hn::LoadU(d, reinterpret_cast<const Lane<Unit> *>(from));
        layOutElements(hn::BitCast(Bytes(), inCase(d, units, upperCase)), out);
#endif
    }
};

// Bytes, each written as its two hexadecimal digits.
struct ByteDigits {
    static constexpr std::size_t kStepElements = 8;
    const unsigned char *bytes;
    std::size_t count;
    bool upperCase;

    void writeStep(std::size_t element, char *out) const {
        // The last step reads no byte past the input.
        unsigned char padded[kStepElements] = {};
        const unsigned char *from = bytes + element;
        if (count - element < kStepElements) {
            std::memcpy(padded, from, count - element);
            from = padded;
        }
        const char *const digits = upperCase ? tables::kUpperDigits : tables::kLowerDigits;
#if HWY_TARGET == HWY_SCALAR
        for (std::size_t i = 0; i < kStepElements; ++i)
            writeElement(out + kElementUnits * i, digits[from[i] >> 4], digits[from[i] & 15]);
#else
        const Bytes d;
        const auto values = hn::ZeroExtendVector(d, hn::LoadU(hn::Full64<std::uint8_t>(), from));
        const auto digitTable = hn::Load(d, reinterpret_cast<const std::uint8_t *>(digits));
        const auto high = hn::TableLookupBytes(digitTable, hn::ShiftRight<4>(values));
        const auto low = hn::TableLookupBytes(digitTable, hn::And(values, hn::Set(d, 0x0F)));
        layOutElements(hn::InterleaveLower(d, high, low), out);
#endif
    }
};

// Writes `count` elements separated by ", ", or by the line break after every
// lineLength-th separator. A step writes whole elements with a ", " after each, so
// a run up to a line break is written in steps and the break copied over its
// last ", ". Returns the end of the last element.
template <class Unit, class Digits>
Unit *writeElements(const Digits &digits, std::size_t count, const LineBreakText<Unit> &lineBreak,
                    std::uint32_t lineLength, std::uint32_t &separatorsInLine, Unit *out) {
    std::size_t done = 0;
    while (done < count) {
        const std::size_t left = count - done;
        // Elements up to the one that the next line break follows.
        const std::uint64_t untilBreak =
            lineLength == 0 ? UINT64_MAX : std::uint64_t{lineLength} - separatorsInLine;
        const bool breaks = untilBreak < left;
        const std::size_t run = breaks ? static_cast<std::size_t>(untilBreak) : left;
        for (std::size_t step = 0; step < run; step += Digits::kStepElements)
            digits.writeStep(done + step, out + kElementUnits * step);
        out += kElementUnits * run - 2;
        done += run;
        if (breaks) {
            std::memcpy(out, lineBreak.text, sizeof lineBreak.text);
            out += lineBreak.size;
            separatorsInLine = 0;
        } else {
            separatorsInLine += static_cast<std::uint32_t>(run - 1);
        }
    }
    return out;
}

template <class Unit>
Unit *encodeHexBlock(const Unit *in, std::size_t size, bool upperCase, const LineBreak &lineBreak,
                     EncoderState &state, Unit *out) {
    // The block's data characters side by side, after the one left over from before.
    Unit characters[kMaxBlockUnits + 1 + 2 * kVectorUnits<Unit>];
    Unit *end = characters;
    if (state.hasPendingCharacter)
        *end++ = static_cast<Unit>(state.pendingCharacter);
    for (std::size_t at = 0; at < size; at += kVectorUnits<Unit>)
        end = appendData(in + at, end);
    // What the last step reads past the digits is defined, if never written out.
    std::memset(static_cast<void *>(end), 0, 16);

    const auto count = static_cast<std::size_t>(end - characters);
    state.hasPendingCharacter = count % 2 != 0;
    if (state.hasPendingCharacter)
        state.pendingCharacter =
            static_cast<char16_t>(valueOf(inCase(characters[count - 1], upperCase)));
    const std::size_t pairs = count / 2;
    if (pairs == 0)
        return out;

    const LineBreakText<Unit> breakText(lineBreak);
    if (state.pendingSeparator == Separator::Plain) {
        out[0] = Unit(',');
        out[1] = Unit(' ');
        out += 2;
    } else if (state.pendingSeparator == Separator::WithLineBreak) {
        std::memcpy(out, breakText.text, sizeof breakText.text);
        out += breakText.size;
    }
    out = writeElements(PairedDigits<Unit>{characters, upperCase}, pairs, breakText,
                        state.lineLength, state.separatorsInLine, out);
    // The separator after the last pair is counted now and written before the next
    // element, as the plain loop does.
    state.separatorCount += static_cast<std::uint32_t>(pairs);
    const bool lineIsFull = state.lineLength != 0 && ++state.separatorsInLine == state.lineLength;
    if (lineIsFull)
        state.separatorsInLine = 0;
    state.pendingSeparator = lineIsFull ? Separator::WithLineBreak : Separator::Plain;
    return out;
}

// The functions dispatched to, one name each.
char *EncodeHexBytes(const char *in, std::size_t size, bool upperCase, const LineBreak &lineBreak,
                     EncoderState &state, char *out) {
    return encodeHexBlock(in, size, upperCase, lineBreak, state, out);
}
char16_t *EncodeHexUnits(const char16_t *in, std::size_t size, bool upperCase,
                         const LineBreak &lineBreak, EncoderState &state, char16_t *out) {
    return encodeHexBlock(in, size, upperCase, lineBreak, state, out);
}
char *WriteByteElements(const unsigned char *in, std::size_t count, bool upperCase,
                        const LineBreak &lineBreak, std::uint32_t lineLength,
                        std::uint32_t &separatorsInLine, char *out) {
    return writeElements(ByteDigits{in, count, upperCase}, count, LineBreakText<char>(lineBreak),
                         lineLength, separatorsInLine, out);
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
#define HEXLOOM_COMPILED_TARGET(target, name)                                                   \
    CompiledTarget {                                                                           \
        target, &name::EncodeHexBytes, &name::EncodeHexUnits, &name::WriteByteElements          \
    }

// Best first. The last, the one this file's own flags compile for, runs anywhere.
constexpr CompiledTarget kCompiledTargets[] = {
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
                     EncoderState &state, char *out) {
    return current().encodeHexBytes(in, size, upperCase, lineBreak, state, out);
}

char16_t *encodeHexBlock(const char16_t *in, std::size_t size, bool upperCase,
                         const LineBreak &lineBreak, EncoderState &state, char16_t *out) {
    return current().encodeHexUnits(in, size, upperCase, lineBreak, state, out);
}

char *writeByteElements(const unsigned char *in, std::size_t count, bool upperCase,
                        const LineBreak &lineBreak, std::uint32_t lineLength,
                        std::uint32_t &separatorsInLine, char *out) {
    return current().writeByteElements(in, count, upperCase, lineBreak, lineLength,
                                       separatorsInLine, out);
}

std::vector<std::int64_t> runnableTargets() {
    std::vector<std::int64_t> targets;
    for (const CompiledTarget &compiled : kCompiledTargets)
        if (runs(compiled) && std::find(targets.begin(), targets.end(), compiled.target) ==
                                  targets.end())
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
