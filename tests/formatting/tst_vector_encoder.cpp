// The vectorised encoder against the plain loop, on every instruction set this
// processor runs: random texts of every length around the vector and block
// sizes, whole and in random chunks, in bytes and in UTF-16 code units, with
// every mode of case, line length and line end. Both must write the same units
// and ask for the line length as often.
#include "ByteArrayEncoder.h"
#include "VectorTargets.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using formatting::ByteArrayEncoder;
using formatting::EncoderPath;
using LineEnd = ByteArrayEncoder::LineEnd;

enum class Unit { Bytes, Utf16 };

struct Mode {
    const char *name;
    Unit unit;
    bool upperCase;
    std::int32_t bytesPerLine;
    // Each answer adds the count of earlier questions modulo 3: the length changes
    // from one separator to the next.
    bool changingLength;
    LineEnd lineEnd;
    // The characters texts are drawn from; the blanks come often, as in dumps.
    std::u16string alphabet;
};

void PrintTo(const Mode &mode, std::ostream *os) {
    *os << mode.name;
}

const std::u16string kDump = u"0123456789ABCDEFabcdef      \r\n";
const std::u16string kDense = u"0123456789abcdefABCDEF";
const std::u16string kSparse = u"0aF \t\v\r\n        ";
const std::u16string kAnyByte = [] {
    std::u16string all;
    for (char16_t c = 0; c < 256; ++c)
        all += c;
    return all + u"    \r\n";
}();
const std::u16string kUnicode = u"0aZz \r\n\t\v\f\u00e9\u00a0\u3000\u0120\u0161\xD83D\xDE00,x";

const Mode kModes[] = {
    {"dump_bytes_crlf_10", Unit::Bytes, true, 10, false, LineEnd::CrLf, kDump},
    {"dump_units_crlf_10", Unit::Utf16, true, 10, false, LineEnd::CrLf, kDump},
    {"dump_bytes_lf_16_lower", Unit::Bytes, false, 16, false, LineEnd::Lf, kDump},
    {"dense_bytes_lf_12", Unit::Bytes, true, 12, false, LineEnd::Lf, kDense},
    {"dense_units_crlf_1_lower", Unit::Utf16, false, 1, false, LineEnd::CrLf, kDense},
    {"sparse_bytes_crlf_3_lower", Unit::Bytes, false, 3, false, LineEnd::CrLf, kSparse},
    {"sparse_units_lf_2", Unit::Utf16, true, 2, false, LineEnd::Lf, kSparse},
    {"any_byte_crlf_7", Unit::Bytes, true, 7, false, LineEnd::CrLf, kAnyByte},
    {"any_byte_lf_9_lower", Unit::Bytes, false, 9, false, LineEnd::Lf, kAnyByte},
    {"unicode_units_crlf_5", Unit::Utf16, true, 5, false, LineEnd::CrLf, kUnicode},
    {"unicode_units_lf_11_lower", Unit::Utf16, false, 11, false, LineEnd::Lf, kUnicode},
    {"step_of_bytes_8", Unit::Bytes, true, 8, false, LineEnd::CrLf, kDense},
    {"step_of_units_4", Unit::Utf16, true, 4, false, LineEnd::CrLf, kDense},
    {"one_line_bytes_0", Unit::Bytes, true, 0, false, LineEnd::CrLf, kDump},
    {"one_line_units_negative", Unit::Utf16, false, -1, false, LineEnd::Lf, kDump},
    {"long_lines_bytes_1000", Unit::Bytes, true, 1000, false, LineEnd::CrLf, kDense},
    {"changing_bytes_from_1", Unit::Bytes, true, 1, true, LineEnd::CrLf, kDump},
    {"changing_units_from_9", Unit::Utf16, false, 9, true, LineEnd::Lf, kDump},
    {"changing_bytes_from_0", Unit::Bytes, true, 0, true, LineEnd::Lf, kDense},
};

template <class Char> struct Encoded {
    std::basic_string<Char> text;
    int queries = 0;
    bool operator==(const Encoded &) const = default;
};

template <class Char> void PrintTo(const Encoded<Char> &encoded, std::ostream *os) {
    *os << encoded.queries << " queries, " << encoded.text.size() << " units: \"";
    for (Char c : encoded.text)
        *os << (c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.');
    *os << '"';
}

// The text through one encoder, chunk by chunk, each into a buffer of exactly
// the room encode() may use.
template <class Char>
Encoded<Char> encode(const std::basic_string<Char> &text, const std::vector<std::size_t> &chunkEnds,
                     const Mode &mode, EncoderPath path) {
    ByteArrayEncoder encoder(mode.lineEnd, path);
    Encoded<Char> result;
    const auto bytesPerLine = [&] {
        const int asked = result.queries++;
        return mode.changingLength ? mode.bytesPerLine + asked % 3 : mode.bytesPerLine;
    };
    std::size_t start = 0;
    for (const std::size_t end : chunkEnds) {
        const std::basic_string_view<Char> chunk(text.data() + start, end - start);
        const std::size_t room = ByteArrayEncoder::maxUnitsFor(chunk.size());
        const auto buffer = std::make_unique<Char[]>(room);
        Char *const written =
            encoder.encode(chunk, mode.upperCase, end < text.size(), buffer.get(), bytesPerLine);
        result.text.append(buffer.get(), static_cast<std::size_t>(written - buffer.get()));
        start = end;
    }
    Char finish[16];
    result.text.append(finish, static_cast<std::size_t>(encoder.finish(finish) - finish));
    return result;
}

class VectorisedEncoder : public testing::TestWithParam<Mode> {
protected:
    void TearDown() override { formatting::vectorised::useTarget(targets.front()); }

    // Holds the two paths against each other on one text, whole and in chunks.
    template <class Char> void compare(const std::basic_string<Char> &text) {
        std::vector<std::vector<std::size_t>> splits = {{text.size()}};
        std::vector<std::size_t> chunks;
        for (std::size_t end = 0; end < text.size();)
            chunks.push_back(end = std::min(text.size(), end + 1 + random() % 200));
        splits.push_back(chunks);
        for (const auto &chunkEnds : splits)
            ASSERT_EQ(encode(text, chunkEnds, GetParam(), EncoderPath::Vectorised),
                      encode(text, chunkEnds, GetParam(), EncoderPath::Plain))
                << "length " << text.size() << ", " << chunkEnds.size() << " chunks";
    }

    void compareOfLength(std::size_t length) {
        const std::u16string &alphabet = GetParam().alphabet;
        std::u16string text(length, u' ');
        for (char16_t &c : text)
            c = alphabet[random() % alphabet.size()];
        if (GetParam().unit == Unit::Bytes)
            compare(std::string(text.begin(), text.end()));
        else
            compare(text);
    }

    const std::vector<std::int64_t> targets = formatting::vectorised::runnableTargets();
    std::mt19937 random{20240611};
};

TEST_P(VectorisedEncoder, WritesWhatThePlainLoopWrites) {
    // Every length up to a few blocks of steps past the plain loop's tail, then
    // around the largest block, where a block ends and the next begins.
    std::vector<std::size_t> lengths;
    for (std::size_t length = 0; length <= 200; ++length)
        lengths.push_back(length);
    for (std::size_t length = 4096 + 32 - 24; length <= 4096 + 32 + 24; ++length)
        lengths.push_back(length);
    lengths.push_back(3 * 4096 + 77);
    for (const std::int64_t target : targets) {
        SCOPED_TRACE(formatting::vectorised::targetName(target));
        formatting::vectorised::useTarget(target);
        for (const std::size_t length : lengths)
            for (int round = 0; round < (length <= 200 ? 4 : 1); ++round)
                ASSERT_NO_FATAL_FAILURE(compareOfLength(length));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, VectorisedEncoder, testing::ValuesIn(kModes),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
