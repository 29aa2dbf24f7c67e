// --from binary: raw bytes into the array, in the window's layout with the
// declaration the options ask for, or passed on as they are.
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Turns on line feeds only, so the expected texts use "\n". The case that wants CR LF undoes this
// with withCrLf.
cli::Options binary(cli::Options options = {}) {
    options.from = cli::InputFormat::binary;
    options.lineFeedOnly = true;
    return options;
}

// Gives two lower-case digits and a space per byte, so "\x0a\xff" becomes "0a ff ". Reading that
// with --from hex should give the same array as the raw bytes.
std::string hexOf(const std::string &bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
        text += ' ';
    }
    return text;
}

// The bytes give the array that their hex text gives, whatever the line width
// and however the chunks fall.
TEST(ByteInput, GivesTheArrayOfItsHexText) {
    std::mt19937 random(11);
    // The sizes sit on each side of 10, the default width, and of 65 536, plus one large input of
    // 300 000 bytes.
    for (const std::size_t size : {1u, 9u, 10u, 11u, 65'535u, 65'536u, 65'537u, 300'000u}) {
        std::string bytes(size, '\0');
        for (char &byte : bytes)
            byte = static_cast<char>(random());
        for (const std::int32_t bytesPerLine : {10, 1, 0, 16}) {
            cli::Options options = binary();
            options.bytesPerLine = bytesPerLine;
            // Upper case is kept for every width except 16, so both cases of hex digits are
            // compared.
            options.upperCase = bytesPerLine != 16;
            cli::Options hex = options;
            hex.from = cli::InputFormat::hex;
            const ToolResult fromBytes = runThroughPipes(bytes, options, 4093);
            ASSERT_EQ(fromBytes.status, 0) << fromBytes.errors;
            // Only the hex run's output is compared; its exit status is not checked.
            EXPECT_EQ(fromBytes.output, runThroughPipes(hexOf(bytes), hex).output)
                << size << " bytes, " << bytesPerLine << " a line";
        }
    }
}

// One table row: the name becomes the test's suffix and PrintTo's text, followed by the raw input,
// the options, and the exact text expected.
struct ByteConversion {
    const char *name;
    std::string input;
    cli::Options options;
    std::string output;
};

void PrintTo(const ByteConversion &c, std::ostream *os) {
    *os << c.name;
}

class ByteInputConverts : public testing::TestWithParam<ByteConversion> {};

TEST_P(ByteInputConverts, ToExactlyThisOutput) {
    const ToolResult result = runThroughPipes(GetParam().input, GetParam().options, 1);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, GetParam().output);
}

// Builds on binary(), so every declared case also expects line feeds only.
cli::Options declared(const char *name, const char *type, bool isStatic, bool length) {
    cli::Options options = binary();
    options.name = name;
    options.type = type;
    options.isStatic = isStatic;
    options.length = length;
    return options;
}

cli::Options withCrLf(cli::Options options) {
    options.lineFeedOnly = false;
    return options;
}

cli::Options utf16(cli::Options options) {
    options.utf16 = true;
    return options;
}

// Puts a zero byte after each character, giving little-endian UTF-16 that is correct for ASCII
// text, where every character is one code unit. For example, "A" becomes "A\0".
std::string utf16Of(const std::string &ascii) {
    std::string units;
    for (const char c : ascii)
        units += {c, '\0'};
    return units;
}

cli::Options toBinary(cli::Options options) {
    options.to = cli::OutputFormat::binary;
    return options;
}

// Of note: only 0x80 and above gain the signed cast, while 0x7F stays bare. Empty input still
// holds a 0x00 element while its length reads 0. The pass-through case is built with an explicit
// size of 4 so that its leading NUL, CR, LF and 0xFF bytes survive and must come out unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, ByteInputConverts,
    testing::Values(
        ByteConversion{"window_layout", "\x0a\xb0\xc1", withCrLf(binary()),
                       "const byte code[] = {\r\n\t0x0A, 0xB0, 0xC1\r\n};\r\n"},
        ByteConversion{"static_with_length", "AB", declared("hello", "uint8_t", true, true),
                       "static const uint8_t hello[] = {\n\t0x41, 0x42\n};\n"
                       "static const unsigned int hello_len = 2;\n"},
        ByteConversion{"signed_type_casts_high_bytes", "\x7f\x80\xff",
                       declared("code", "signed char", false, false),
                       "const signed char code[] = {\n\t0x7F, (signed char)0x80, (signed "
                       "char)0xFF\n};\n"},
        ByteConversion{"qualified_type", "A", declared("code", "std::uint8_t", false, true),
                       "const std::uint8_t code[] = {\n\t0x41\n};\n"
                       "const unsigned int code_len = 1;\n"},
        ByteConversion{"empty_holds_a_placeholder", "", declared("code", "byte", false, true),
                       "const byte code[] = {\n\t0x00\n};\nconst unsigned int code_len = 0;\n"},
        ByteConversion{"utf16_output", "A", utf16(binary()),
                       utf16Of("const byte code[] = {\n\t0x41\n};\n")},
        ByteConversion{"to_binary_passes_bytes_on", std::string("\0\r\n\xff", 4),
                       toBinary(binary()), std::string("\0\r\n\xff", 4)}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
