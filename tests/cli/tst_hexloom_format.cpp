/*
 * Checks the tool's formatting run end to end: input goes through pipes in pieces, and what comes
 * out must equal what formatting::FormatByteArray gives for the whole text, plus a closing CRLF.
 * The helpers build both sides: asBytes and swapped make UTF-16 input in either byte order, utf8Of
 * makes UTF-8, and formatted makes the expected output from the same cli::Options the run gets.
 * Tables cover byte-order marks, line-feed and declaration options, and refusals, which must give
 * status 2, no output and a one-line message naming where the fault is; strict runs must refuse
 * non-hex characters yet accept blanks.
 */
#include "FormatByteArray.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// The units' bytes as they lie in memory, two per unit, so 6 units give 12 bytes; the tests use
// this as UTF-16 without a mark and as the little-endian form after "\xFF\xFE".
std::string asBytes(const std::u16string &units) {
    return {reinterpret_cast<const char *>(units.data()), units.size() * 2};
}

// Swaps each pair of bytes, turning UTF-16 units to the other byte order: 30 00 61 00 becomes 00
// 30 00 61; a last odd byte is left where it is.
std::string swapped(std::string bytes) {
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

// What the window's output box holds for `text`, and the line break after it
// that makes the output a text file.
std::u16string formatted(const std::u16string &text, const cli::Options &options) {
    // The bytes-per-line count comes through a callback that returns the option, and the other two
    // callbacks do nothing here; the result is dereferenced, so every text used must get a value
    // from the formatter.
    return *formatting::FormatByteArray(
               text, options.upperCase, [&] { return options.bytesPerLine; }, [] {}, [](int) {}) +
           u"\r\n";
}

// Upper case and 10 bytes per line unless given otherwise, with UTF-16 input.
cli::Options utf16Options(bool upperCase = true, std::int32_t bytesPerLine = 10) {
    cli::Options options;
    options.upperCase = upperCase;
    options.bytesPerLine = bytesPerLine;
    options.utf16 = true;
    return options;
}

// Across many chunks, pieces of every size and every kind of blank, the stream
// gives exactly what the window's formatter gives for the whole text.
TEST(HexloomFormat, StreamsTheSameOutputAsTheFormatter) {
    // A fixed seed, so the same text is formatted on every run.
    std::mt19937 random(3);
    // 24 characters before the terminating null, hence random() % 24: hex digits, non-hex letters
    // and the four kinds of blank.
    const char16_t alphabet[] = u"0123456789abcdefXYZ \r\n\t\v";
    // An odd number of units, so the text does not split evenly into pairs.
    std::u16string text(700'001, u' ');
    for (char16_t &c : text)
        c = alphabet[random() % 24];
    for (const cli::Options &options :
         {utf16Options(true, 10), utf16Options(false, 7), utf16Options(true, 0)}) {
        // Pieces of 4093 bytes, an odd count, so every other piece ends in the middle of a UTF-16
        // unit.
        const ToolResult result = runThroughPipes(asBytes(text), options, 4093);
        ASSERT_EQ(result.status, 0) << result.errors;
        EXPECT_EQ(result.output, asBytes(formatted(text, options)));
    }
    // Every alphabet character is ASCII, so narrowing each unit loses nothing; the same text then
    // goes through as UTF-8 with default options.
    std::string ascii(text.begin(), text.end());
    const ToolResult utf8 = runThroughPipes(ascii, {});
    const std::u16string expected = formatted(text, {});
    // The expected UTF-16 output, narrowed the same way, is the expected UTF-8 output.
    EXPECT_EQ(utf8.output, std::string(expected.begin(), expected.end()));
}

// UTF-8 of a text without surrogates.
std::string utf8Of(std::u16string_view text) {
    // Two-byte forms below U+0800, three-byte forms from there up: U+00E9 gives 0xC0 | 0xE9 >> 6 =
    // 0xC3 and 0x80 | 0x29 = 0xA9, and U+4E2D gives E4 B8 AD.
    std::string bytes;
    for (const char16_t c : text) {
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            bytes += static_cast<char>(0xC0 | c >> 6);
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes += static_cast<char>(0xE0 | c >> 12);
            bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

// ASCII input is encoded in its bytes, anything else in UTF-16 units. Switching at
// chunk edges, with a character cut by an edge and one left over from an odd count
// before an ASCII chunk, gives what the formatter gives for the whole text.
TEST(HexloomFormat, Utf8ChunksOfAsciiAndWiderCharactersGiveTheFormattersArray) {
    // The pieces of the text below are sized against edges every kChunk bytes of its UTF-8.
    constexpr std::size_t kChunk = 256 * 1024;
    std::u16string text = std::u16string(kChunk - 1, u'a') + u"\u00E9" +     // é cut by the edge
                          std::u16string(kChunk - 4, u'b') + u" \u00E9" +    // é left over
                          std::u16string(kChunk, u'c') + u"\r\n" +           // ASCII after it
                          std::u16string(kChunk / 2, u'd') + u"\u4E2D\t" +   // wider in the middle
                          std::u16string(kChunk + 5, u'e');
    // The two bytes of the é start at byte kChunk - 1, so the first edge falls between them.
    ASSERT_EQ(utf8Of(text).substr(kChunk - 1, 2), "\xC3\xA9");
    // After kChunk + 1 bytes of a's and the é, kChunk - 4 b's and a space bring the second é to
    // byte 2 * kChunk - 2, so it ends exactly at the second edge.
    ASSERT_EQ(utf8Of(text).substr(2 * kChunk - 2, 2), "\xC3\xA9");
    // Line feeds only, with the length declaration, in lower case.
    cli::Options lineFeeds;
    lineFeeds.lineFeedOnly = true;
    lineFeeds.length = true;
    lineFeeds.upperCase = false;
    for (const cli::Options &options : {cli::Options{}, lineFeeds}) {
        const ToolResult result = runThroughPipes(utf8Of(text), options);
        ASSERT_EQ(result.status, 0) << result.errors;
        std::string expected = utf8Of(formatted(text, options));
        // The formatter's output has CRLF line ends and no length line, so for the line-feed run
        // each CR is dropped and the length line is added.
        if (options.lineFeedOnly) {
            std::erase(expected, '\r');
            // Four characters are blanks, the space, CR, LF and tab, and every other character
            // counts as data; two data characters make one byte and a lone last one makes a byte
            // too, so 5 data characters give (5 + 1) / 2 = 3.
            const std::size_t dataCharacters = text.size() - 4;
            expected += "const unsigned int code_len = " +
                        std::to_string((dataCharacters + 1) / 2) + ";\n";
        }
        // Compared with == rather than EXPECT_EQ, so a mismatch in over a megabyte of output is
        // reported by its options alone.
        EXPECT_TRUE(result.output == expected) << "options " << options.lineFeedOnly;
    }
}

TEST(HexloomFormat, Utf16KeepsLoneSurrogates) {
    // Split into two literals because a hex escape takes every hex digit after it, and the 'A'
    // would otherwise join \xD800.
    const std::u16string text = u"\xD800"
                                u"A \xDFFF";
    // U+D800 and U+DFFF without partners must come out as the formatter formats them.
    EXPECT_EQ(runThroughPipes(asBytes(text), utf16Options()).output,
              asBytes(formatted(text, utf16Options())));
}

// No input gives no output at all, not even a line break.
TEST(HexloomFormat, EmptyInputWritesNothing) {
    const ToolResult result = runThroughPipes("", {});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "");
}

// One accepted input, the options to run it with and the exact output expected.
struct Conversion {
    const char *name;
    std::string input;
    cli::Options options;
    std::string output;
};

// Named, so that test listings show the case's name rather than its bytes.
void PrintTo(const Conversion &c, std::ostream *os) {
    *os << c.name;
}

class HexloomFormatConverts : public testing::TestWithParam<Conversion> {};

TEST_P(HexloomFormatConverts, ToExactlyThisOutput) {
    // Status 0 and exactly the expected output.
    const ToolResult result = runThroughPipes(GetParam().input, GetParam().options, 1);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, GetParam().output);
}

cli::Options withLineFeeds(cli::Options options) {
    options.lineFeedOnly = true;
    return options;
}

// For "0a b0\r\nc 1 d" these give "static const uint8_t table[] = {" and, after the bytes 0x0A,
// 0xB0, 0xC1, 0x0D, "static const unsigned int table_len = 4;": the blank inside "c 1" is dropped
// and the lone 'd' ends as 0x0D.
cli::Options declaredStaticWithLength(cli::Options options) {
    options.name = "table";
    options.type = "uint8_t";
    options.isStatic = true;
    options.length = true;
    return options;
}

// The formatter's output for 0a b0 c1 at two bytes a line in upper case; kTwoLinesUtf8 is the same
// ASCII text at one byte a character, and kTwoLinesLf its line-feed form.
const std::u16string kTwoLines = u"const byte code[] = {\r\n\t0x0A, 0xB0, \r\n\t0xC1\r\n};\r\n";
const std::string kTwoLinesUtf8(kTwoLines.begin(), kTwoLines.end());
const std::string kTwoLinesLf = "const byte code[] = {\n\t0x0A, 0xB0, \n\t0xC1\n};\n";

// The input goes in one byte at a time, so that a byte-order mark arrives in pieces.
INSTANTIATE_TEST_SUITE_P(
    Table, HexloomFormatConverts,
    testing::Values(Conversion{"crlf_by_default", "0a b0\r\nc1", {true, 2}, kTwoLinesUtf8},
                    Conversion{"lf", "0a b0\r\nc1", withLineFeeds({true, 2}), kTwoLinesLf},
                    Conversion{"declaration_options", "0a b0\r\nc 1 d",
                               declaredStaticWithLength({true, 2}),
                               "static const uint8_t table[] = {\r\n\t0x0A, 0xB0, \r\n\t0xC1, "
                               "0x0D\r\n};\r\nstatic const unsigned int table_len = 4;\r\n"},
                    Conversion{"utf8_mark_skipped",
                               "\xEF\xBB\xBF"
                               "0ab0c1",
                               {true, 2},
                               kTwoLinesUtf8},
                    Conversion{"only_one_utf8_mark_skipped", "\xEF\xBB\xBF\xEF\xBB\xBF",
                               withLineFeeds({}), "const byte code[] = {\n\t0x0\xEF\xBB\xBF\n};\n"},
                    Conversion{"utf8_mark_alone_is_empty", "\xEF\xBB\xBF", {}, ""},
                    Conversion{"utf8_mark_later_is_data", "0\xEF\xBB\xBF", withLineFeeds({}),
                               "const byte code[] = {\n\t0x0\xEF\xBB\xBF\n};\n"},
                    Conversion{"utf16_little_endian_mark", "\xFF\xFE" + asBytes(u"0ab0c1"),
                               utf16Options(true, 2), asBytes(kTwoLines)},
                    Conversion{"utf16_big_endian_mark", "\xFE\xFF" + swapped(asBytes(u"0ab0c1")),
                               utf16Options(true, 2), asBytes(kTwoLines)},
                    Conversion{"utf16_without_mark_is_little_endian", asBytes(u"0ab0c1"),
                               utf16Options(true, 2), asBytes(kTwoLines)},
                    Conversion{"utf16_lf", "\xFE\xFF" + swapped(asBytes(u"0ab0c1")),
                               withLineFeeds(utf16Options(true, 2)),
                               asBytes(std::u16string(kTwoLinesLf.begin(), kTwoLinesLf.end()))}),
    [](const auto &info) { return std::string(info.param.name); });

// One input the tool must refuse, the options to run it with, and a part the message must contain.
struct Refusal {
    const char *name;
    std::string input;
    cli::Options options;
    const char *message;
};

void PrintTo(const Refusal &r, std::ostream *os) {
    *os << r.name;
}

class HexloomFormatRefuses : public testing::TestWithParam<Refusal> {};

// Each input is found bad before anything is written, even when the fault is at
// its very end and it comes through a pipe in pieces.
TEST_P(HexloomFormatRefuses, WithStatusTwoAndNoOutput) {
    // Pieces of 3 through the pipe, so a fault at the very end arrives after earlier pieces were
    // taken.
    const ToolResult result = runThroughPipes(GetParam().input, GetParam().options, 3);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.output, "");
    // Only the given part is looked for; the rest of the message is free, but it must be one line.
    EXPECT_NE(result.errors.find(GetParam().message), std::string::npos) << result.errors;
    EXPECT_EQ(result.errors.find('\n'), result.errors.size() - 1) << result.errors;
}

// The given options with strict set.
cli::Options strict(cli::Options options = {}) {
    options.strict = true;
    return options;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HexloomFormatRefuses,
    testing::Values(
        Refusal{"bad_byte", "AB C\xff", {}, "at byte offset 4"},
        Refusal{"surrogate_in_utf8", "AB\xed\xa0\x80", {}, "at byte offset 2"},
        Refusal{"cut_sequence_at_end", "ABC\xe4\xb8", {}, "at byte offset 3"},
        Refusal{"overlong_form", "AB\xc0\xaf", {}, "at byte offset 2"},
        Refusal{"overlong_three_bytes", "AB\xe0\x80\xaf", {}, "at byte offset 2"},
        Refusal{"beyond_unicode", "AB\xf4\x90\x80\x80", {}, "at byte offset 2"},
        Refusal{"stray_continuation", "AB\x80", {}, "at byte offset 2"},
        Refusal{"sequence_cut_by_ascii",
                "AB\xe4\xb8"
                "C",
                {},
                "at byte offset 2"},
        Refusal{"bad_byte_after_mark",
                "\xEF\xBB\xBF"
                "AB\xff",
                {},
                "at byte offset 5"},
        Refusal{"split_supplementary", "A\xf0\x9f\x98\x80", {}, "--utf16"},
        Refusal{"odd_utf16", "AB\x00C", utf16Options(), "half a code unit"},
        Refusal{"strict_letter", "0a 1B\n2c 3G", strict(),
                "'G' at character offset 10 (line 2, column 5)"},
        Refusal{"strict_crlf_is_one_line_end", "0a\r\n1b\r\n  x", strict(),
                "'x' at character offset 10 (line 3, column 3)"},
        Refusal{"strict_lone_cr_ends_a_line", "0a\r\r1b,", strict(),
                "',' at character offset 6 (line 3, column 3)"},
        Refusal{"strict_tab_and_vt_are_blanks", "\t0a\v1b-", strict(),
                "'-' at character offset 6 (line 1, column 7)"},
        Refusal{"strict_non_ascii_by_code_point", "0a\xc3\xa9", strict(),
                "U+00E9 at character offset 2 (line 1, column 3)"},
        Refusal{"strict_supplementary_by_code_point", "0a\xf0\x9f\x98\x80", strict(),
                "U+1F600 at character offset 2"},
        Refusal{"strict_invisible_by_code_point", "0a\xc2\xa0", strict(), "U+00A0"},
        Refusal{"strict_nul", std::string("0a\0", 3), strict(), "U+0000"},
        Refusal{"strict_mark_not_counted",
                "\xEF\xBB\xBF"
                "0x",
                strict(), "'x' at character offset 1 (line 1, column 2)"},
        Refusal{"strict_before_bad_utf8", "0az\xff", strict(), "'z' at character offset 2"},
        Refusal{"strict_odd_digits", "0a 1b\r\n2 ", strict(),
                "an odd number of hex digits: the last one, at character offset 7 (line 2, "
                "column 1), has no partner"},
        Refusal{"strict_only_blanks", " \r\n\t", strict(), "no hex digits"},
        Refusal{"strict_empty", "", strict(), "no hex digits"},
        Refusal{"strict_utf16", asBytes(u"0a\n0x"), strict(utf16Options()),
                "'x' at character offset 4 (line 2, column 2)"}),
    [](const auto &info) { return std::string(info.param.name); });

// Without --strict every character is data, as in the window.
TEST(HexloomFormat, StrictAcceptsWhatItShould) {
    // A mark, both cases of letters and every kind of blank, including an empty line at the end,
    // pass the strict check, and the output equals that of the loose run.
    const std::string dump = "\xEF\xBB\xBF 0a1B\t2c\v3D\r\n4e 5F\n\r\n";
    const ToolResult loose = runThroughPipes(dump, {});
    const ToolResult checked = runThroughPipes(dump, strict());
    EXPECT_EQ(checked.status, 0) << checked.errors;
    EXPECT_EQ(checked.output, loose.output);
    // Loosely, a non-hex letter and an odd count of digits still give status 0.
    EXPECT_EQ(runThroughPipes("0G", {}).status, 0);
    EXPECT_EQ(runThroughPipes("0", {}).status, 0);
}

} // namespace
