// --from dump on dumps written by hand: what each shape lets through around its
// data, and where each refusal points.
#include "DumpReader.h"
#include "TextColumn.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

cli::Options dumpToBytes() {
    cli::Options options;
    options.from = cli::InputFormat::dump;
    options.to = cli::OutputFormat::binary;
    return options;
}

struct Reading {
    const char *name;
    std::string dump;
    std::string bytes;
};

void PrintTo(const Reading &r, std::ostream *os) {
    *os << r.name;
}

class DumpReads : public testing::TestWithParam<Reading> {};

TEST_P(DumpReads, TheBytesAndNothingElse) {
    const ToolResult result = runThroughPipes(GetParam().dump, dumpToBytes(), 1);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, GetParam().bytes);
}

// The tool reads whole chunks; the reader itself must give the same bytes from
// any pieces, for the shape is told, and lines end, wherever a chunk ends.
TEST_P(DumpReads, TheSameBytesFromAnyPieces) {
    const std::string_view dump = GetParam().dump;
    for (std::size_t piece = 1; piece <= 7; ++piece) {
        std::string bytes;
        cli::dump::ByteSink sink([&](std::string_view more) { bytes += more; });
        cli::dump::DumpReader reader;
        for (std::size_t at = 0; at < dump.size(); at += piece)
            ASSERT_FALSE(reader.read(dump.substr(at, piece), sink)) << piece;
        ASSERT_FALSE(reader.finish(sink)) << piece;
        sink.flush();
        EXPECT_EQ(bytes, GetParam().bytes) << "in pieces of " << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DumpReads,
    testing::Values(
        Reading{"bare_pairs_with_any_blanks", " 41\t42\r\n\n43  44 \v45\n", "ABCDE"},
        Reading{"bare_long_groups", "41424344\n45464748\n494a\n", "ABCDEFGHIJ"},
        Reading{"byte_order_mark",
                "\xEF\xBB\xBF"
                "4142",
                "AB"},
        Reading{"list_with_upper_x_and_trailing_comma", "0X41, 0x42,\n0x43,", "ABC"},
        Reading{"list_in_decimal_and_octal", "65, 0102, 67u", "ABC"},
        Reading{"array_with_comments_and_preprocessor",
                "#include <stdint.h>\n/* font */ static const uint8_t f[3] = { // glyph\n"
                "  0x41, /* B */ 0x42,\n  0x43\n};\n",
                "ABC"},
        Reading{"array_with_casts", "const char s[] = {0x41, (char)0x80, (std::int8_t)0xFF};",
                "A\x80\xff"},
        Reading{"array_with_length_after",
                "unsigned char a[] = {\n  0x41\n};\nunsigned int a_len = 1;\n", "A"},
        Reading{"empty_array", "unsigned char e[] = {\n};\nunsigned int e_len = 0;\n", ""},
        Reading{"placeholder_of_an_empty_input",
                "const byte code[] = {\n\t0x00\n};\nconst unsigned int code_len = 0;\n", ""},
        Reading{"lone_zero_kept_without_length", "const byte code[] = {0x00};",
                std::string(1, '\0')},
        Reading{"escapes_over_lines_and_quotes", "\"\\x41\\x42\"\n'\\x43'\n", "ABC"},
        Reading{"crlf_xxd", "00000000: 4142 43  ABC\r\n", "ABC"},
        Reading{"xxd_lines_alike_then_shorter",
                "00000000: 4142 4344  ABCD\r\n00000004: 4546 4748  EFGH\r\n"
                "00000008: 4a4b 4c4d  JKLM\r\n0000000c: 4e  N\r\n",
                "ABCDEFGHJKLMN"},
        Reading{"hexdump_with_repeats",
                "00000000  41 41 41 41 41 41 41 41  41 41 41 41 41 41 41 41  |AAAAAAAAAAAAAAAA|\n"
                "*\n"
                "00000030  42                                                |B|\n"
                "00000031\n",
                std::string(48, 'A') + "B"},
        Reading{"od_repeats", "000000 41 41\n*\n000006 42\n000007\n", "AAAAAAB"},
        Reading{"od_of_nothing", "000000\n", ""},
        Reading{"od_of_one_byte", "000000 41\n000001\n", "A"},
        Reading{"od_from_an_offset", "000010 41 42\n000012\n", "AB"},
        Reading{"only_blanks", " \n\t\r\n", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Every byte value at every place of lines up to two words long: the column is
// checked eight bytes at a time, each byte on its own.
TEST(TextColumn, ShowsEachByteItselfOrADot) {
    for (std::size_t length = 1; length <= 17; ++length)
        for (std::size_t at = 0; at < length; ++at)
            for (int value = 0; value < 256; ++value) {
                std::string bytes(length, 'A');
                bytes[at] = static_cast<char>(value);
                std::string text(length, 'A');
                text[at] = value >= 0x20 && value <= 0x7E ? static_cast<char>(value) : '.';
                ASSERT_TRUE(cli::dump::showsAsText(text, bytes))
                    << length << " " << at << " " << value;
                text[at] ^= 1;
                ASSERT_FALSE(cli::dump::showsAsText(text, bytes))
                    << length << " " << at << " " << value;
            }
}

struct Refusal {
    const char *name;
    std::string dump;
    const char *where;    // "line L, column C"
    const char *expected; // the shape named
};

void PrintTo(const Refusal &r, std::ostream *os) {
    *os << r.name;
}

class DumpRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(DumpRefuses, NamingLineColumnAndShape) {
    const ToolResult result = runThroughPipes(GetParam().dump, dumpToBytes(), 5);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.output, "");
    const std::string expected = "hexloom-format: --from dump: " + std::string(GetParam().where) +
                                 ": expected " + GetParam().expected + ";";
    EXPECT_EQ(result.errors.substr(0, expected.size()), expected) << result.errors;
    EXPECT_EQ(result.errors.find('\n'), result.errors.size() - 1) << result.errors;
}

const char *const kBare = "bare hex pairs";
const char *const kC = "a C array or a list of numbers such as 0x41, 0x42";
const char *const kXxd = "xxd's dump (OFFSET: HEX  TEXT)";
const char *const kHexdump = "hexdump -C's dump (OFFSET  HEX  |TEXT|)";
const char *const kOd = "od -A x -t x1's dump (OFFSET HEX)";
const char *const kEscapes = "\\x and two hex digits, such as \\x41";

INSTANTIATE_TEST_SUITE_P(
    Table, DumpRefuses,
    testing::Values(
        Refusal{"bare_odd_digits", "41 42\n43 4", "line 2, column 4", kBare},
        Refusal{"bare_letter", "41 42\n4g", "line 2, column 2", kBare},
        Refusal{"bare_offset_before_words", "000000 4142 4344\n000004\n", "line 1, column 13",
                kBare},
        Refusal{"bare_group_longer_than_the_first", "41 4243", "line 1, column 4", kBare},
        Refusal{"repeats_without_offsets", " 00 00\n*\n 41\n", "line 2, column 1", kBare},
        Refusal{"xxd_text_column_disagrees", "00000000: 4142  AC\n", "line 1, column 17", kXxd},
        Refusal{"xxd_little_endian_groups", "00000000: 44434241  ABCD\n", "line 1, column 21",
                kXxd},
        Refusal{"xxd_offsets_do_not_follow", "00000000: 41  A\n00000002: 42  B\n",
                "line 2, column 1", kXxd},
        Refusal{"xxd_line_without_offset", "00000000: 41  A\n42  B\n", "line 2, column 3", kXxd},
        Refusal{"xxd_bits", "00000000: 01000001  A\n", "line 1, column 19", kXxd},
        // Laid out as the line before, and read by its places: still checked whole.
        Refusal{"xxd_text_column_disagrees_later", "00000000: 4142  AB\n00000002: 4344  CE\n",
                "line 2, column 17", kXxd},
        Refusal{"xxd_digit_wrong_later", "00000000: 4142  AB\n00000002: 43G4  CE\n",
                "line 2, column 13", kXxd},
        Refusal{"xxd_offset_wrong_later", "00000000: 4142  AB\n0000000X: 4344  CD\n",
                "line 2, column 8", kXxd},
        Refusal{"hexdump_cut_short", "00000000  41 42                    |AB|\n",
                "line 1, column 1", kHexdump},
        Refusal{"hexdump_repeat_not_whole_lines",
                "00000000  41 41  |AA|\n*\n00000005  42  |B|\n00000006\n", "line 3, column 1",
                kHexdump},
        Refusal{"hexdump_repeat_at_the_end", "00000000  41 41  |AA|\n*\n", "line 2, column 1",
                kHexdump},
        Refusal{"od_octal_offsets_around_repeats", "0000000 00 00\n*\n0000010\n",
                "line 1, column 1", kOd},
        Refusal{"od_decimal_offsets", "0000000 41 42\n0000002\n", "line 1, column 1", kOd},
        Refusal{"od_offsets_do_not_follow", "000000 41 42\n000003\n", "line 2, column 1", kOd},
        Refusal{"od_words_after_confirmation", "000000 41\n000001 4243\n", "line 2, column 7", kOd},
        Refusal{"list_without_comma", "0x41 0x42", "line 1, column 6", kC},
        Refusal{"list_double_comma", "0x41,, 0x42", "line 1, column 6", kC},
        Refusal{"element_too_big", "{0x41,\n 256}", "line 2, column 2", kC},
        Refusal{"negative_element", "{0x41, -1}", "line 1, column 8", kC},
        Refusal{"not_a_number", "{0x41, 0x4G}", "line 1, column 8", kC},
        Refusal{"octal_digit_too_big", "{08}", "line 1, column 2", kC},
        Refusal{"identifier_among_elements", "{0x41, A}", "line 1, column 8", kC},
        Refusal{"nested_braces", "{{0x41}}", "line 1, column 2", kC},
        Refusal{"second_array", "a[] = {1};\nb[] = {2};", "line 2, column 7", kC},
        Refusal{"string_before_the_array", "char s[] = \"AB\";", "line 1, column 12", kC},
        Refusal{"array_not_closed", "x[] = {0x41,\n0x42", "line 2, column 5", kC},
        Refusal{"no_array", "int x;\n", "line 2, column 1", kC},
        Refusal{"comment_not_closed", "{0x41} /* a", "line 1, column 12", kC},
        Refusal{"length_disagrees", "x[] = {0x41};\nunsigned int x_len = 2;", "line 2, column 22",
                kC},
        Refusal{"escape_with_one_digit", "\"\\x4\"", "line 1, column 5", kEscapes},
        Refusal{"escape_with_a_third_digit", "\"\\x414\"", "line 1, column 6", kEscapes},
        Refusal{"other_escape", "\"\\x41\\n\"", "line 1, column 7", kEscapes},
        Refusal{"plain_character_in_escapes", "\"\\x41B\"\n\"C\"", "line 1, column 6", kEscapes}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
