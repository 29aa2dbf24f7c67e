// --from dump on dumps written by hand: what each shape lets through around its
// data, and where each refusal points.
#include "BareHexReader.h"
#include "CArrayReader.h"
#include "DumpReader.h"
#include "EscapeReader.h"
#include "LineDumps.h"
#include "PacketReader.h"
#include "TextColumn.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Options for reading the input as a dump and writing the bytes it stands for as they are; every
// run in this file starts from these, and the shape tests set dumpShape on a copy.
cli::Options dumpToBytes() {
    cli::Options options;
    options.from = cli::InputFormat::dump;
    options.to = cli::OutputFormat::binary;
    return options;
}

// One dump the reader must accept: the case's name for test listings, the text given to the tool,
// and the exact bytes it must write.
struct Reading {
    const char *name;
    std::string dump;
    std::string bytes;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print a parameter, so
// a failure names the case rather than printing its text.
void PrintTo(const Reading &r, std::ostream *os) {
    *os << r.name;
}

// Parameterized by Reading; the table below supplies the cases.
class DumpReads : public testing::TestWithParam<Reading> {};

TEST_P(DumpReads, TheBytesAndNothingElse) {
    // With 1 as the last argument the dump goes in one byte at a time, as in the conversion
    // table's runs.
    const ToolResult result = runThroughPipes(GetParam().dump, dumpToBytes(), 1);
    // Status 0 means the dump was read; the tool's error text is shown if it was not.
    EXPECT_EQ(result.status, 0) << result.errors;
    // Exact equality: a trailing line break or any byte beyond the data would fail here.
    EXPECT_EQ(result.output, GetParam().bytes);
}

// The tool reads whole chunks; the reader itself must give the same bytes from
// any pieces, for the shape is told, and lines end, wherever a chunk ends.
TEST_P(DumpReads, TheSameBytesFromAnyPieces) {
    // Drives DumpReader directly rather than the tool, so where the pieces end is the test's own
    // choice.
    const std::string_view dump = GetParam().dump;
    // Sizes 1 to 7 cut the short tokens at every place: with pieces of 3, "41424344\n" arrives as
    // "414", "243", "44\n", so pairs straddle pieces.
    for (std::size_t piece = 1; piece <= 7; ++piece) {
        std::string bytes;
        // The sink hands each run of bytes it passes on to this lambda, which collects them for
        // the comparison.
        cli::dump::ByteSink sink([&](std::string_view more) { bytes += more; });
        // A fresh reader for each piece size, so nothing held back from one size carries over into
        // the next.
        cli::dump::DumpReader reader;
        for (std::size_t at = 0; at < dump.size(); at += piece)
            ASSERT_FALSE(reader.read(dump.substr(at, piece), sink)) << piece;
        // finish reads whatever is still held once the text ends, such as a last element with no
        // line break after it ("0x43," in the list case); a fault from it fails the case as well.
        ASSERT_FALSE(reader.finish(sink)) << piece;
        // Flushed before comparing, so any bytes the sink still holds reach the collected string.
        sink.flush();
        EXPECT_EQ(bytes, GetParam().bytes) << "in pieces of " << piece;
    }
}

// Accepted dumps, one per shape and quirk. Some outcomes hang on details: a lone 0x00 element is
// an empty input when a length of 0 follows it, but a kept zero byte without one; "00000000\n" is
// four zero pairs, not an offset; od's "*" repeats the last line up to the next offset, so "41
// 41", "*", "000006" gives six A's before the B; an array with a size is padded with zeros up to
// it.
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
        Reading{"zeros_are_pairs", "00000000\n", std::string(4, '\0')},
        Reading{"one_group_a_line_in_order", "0000000000000000\n01020304\n",
                std::string(8, '\0') + "\x01\x02\x03\x04"},
        Reading{"pairs_joined_by_colons_and_dashes", "41:42:43\n44-45 46:47", "ABCDEFG"},
        Reading{"od_with_text_column",
                "000000 41 42 43 01  >ABC.<\n000004 44                 >D<\n000005\n",
                "ABC\x01"
                "D"},
        Reading{"hex_list_parted_by_blanks", "0x41 0x42\n0X43", "ABC"},
        Reading{"array_pads_to_its_size", "unsigned char a[4] = {1, 2};",
                std::string("\1\2\0\0", 4)},
        Reading{"array_of_its_size", "static const uint8_t a[0x2] PROGMEM = {1, 2};\n// end\n",
                "\1\2"},
        Reading{"python_list", "data = [0x41, 0x42]\n", "AB"},
        Reading{"python_bytes_call", "data = bytes([65, 66])", "AB"},
        Reading{"python_bytes_literal", "b'\\x41\\x42'", "AB"},
        Reading{"rust_array", "let x: [u8; 2] = [0x41, 0x42u8];", "AB"},
        Reading{"go_slice", "x := []byte{0x41, 0x42}", "AB"},
        Reading{"go_array_pads", "var x = [3]byte{0x41}", std::string("A\0\0", 3)},
        Reading{"javascript_typed_array", "const x = new Uint8Array([0x41, 0x42]);", "AB"},
        Reading{"tcpdump",
                "00:00:01.000002 IP 172.16.10.99.1 > 172.16.10.12.515: tcp 40\n"
                "\t0x0000:  4500 003c 2041 4243 44                 E..<.ABCD\n"
                "00:00:01.000003 IP 172.16.10.99.1 > 172.16.10.12.515: tcp 40\n"
                "\t0x0000:  4142                                    AB\n",
                std::string("E\0\0< ABCDAB", 11)},
        Reading{"tshark",
                "0000  45 00 00 3c 20 41 42 43 44 45 46 47 48 49 4a 4b   E..< ABCDEFGHIJK\n"
                "0010  4c                                                L\n",
                std::string("E\0\0< ABCDEFGHIJKL", 17)},
        Reading{"od_of_one_byte", "000000 41\n000001\n", "A"},
        Reading{"od_from_an_offset", "000010 41 42\n000012\n", "AB"},
        Reading{"only_blanks", " \n\t\r\n", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Every byte value at every place of lines up to two words long: the column is
// checked eight bytes at a time, each byte on its own.
TEST(TextColumn, ShowsEachByteItselfOrADot) {
    // Lengths 1 to 17 cover one and two whole eight-byte words and a byte past them; with every
    // place and every value that is 153 places times 256 values, 39168 checks.
    for (std::size_t length = 1; length <= 17; ++length)
        for (std::size_t at = 0; at < length; ++at)
            for (int value = 0; value < 256; ++value) {
                // Every other byte is 'A', so only the byte at "at" can make the column wrong.
                std::string bytes(length, 'A');
                bytes[at] = static_cast<char>(value);
                std::string text(length, 'A');
                // The expected column: printable ASCII from 0x20 to 0x7E shows as itself, every
                // other value as '.'.
                text[at] = value >= 0x20 && value <= 0x7E ? static_cast<char>(value) : '.';
                // ASSERT stops at the first failure rather than reporting thousands, and the
                // message gives length, place and value to reproduce it.
                ASSERT_TRUE(cli::dump::showsAsText(text, bytes))
                    << length << " " << at << " " << value;
                // Flipping the low bit always gives a different character, '.' becoming '/' or 'A'
                // becoming '@', so the column no longer matches the byte at that place.
                text[at] ^= 1;
                ASSERT_FALSE(cli::dump::showsAsText(text, bytes))
                    << length << " " << at << " " << value;
            }
}

// One dump the reader must refuse, where the fault is reported, and which shape's description the
// message names.
struct Refusal {
    const char *name;
    std::string dump;
    const char *where;    // "line L, column C"
    const char *expected; // the shape named
};

// Prints only the name, as for Reading.
void PrintTo(const Refusal &r, std::ostream *os) {
    *os << r.name;
}

class DumpRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(DumpRefuses, NamingLineColumnAndShape) {
    // Pieces of 5 through the pipe; the refusal must not depend on where they end.
    const ToolResult result = runThroughPipes(GetParam().dump, dumpToBytes(), 5);
    // Status 2 for a refused dump, and nothing written, so no part of a bad dump reaches the
    // output.
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.output, "");
    const std::string expected = "hexloom-format: --from dump: " + std::string(GetParam().where) +
                                 ": expected " + GetParam().expected + ";";
    EXPECT_EQ(result.errors.substr(0, expected.size()), expected) << result.errors;
    // The first line break must be the last character: the refusal is one line, ending in a line
    // break.
    EXPECT_EQ(result.errors.find('\n'), result.errors.size() - 1) << result.errors;
}

// Which shape's fault is given depends on the first line, which pieces may cut
// before the last shape refuses: the refusal must not.
TEST_P(DumpRefuses, TheSameFromAnyPieces) {
    const std::string_view dump = GetParam().dump;
    // Holds the message from the first run, which reads the whole dump as one piece; every smaller
    // size must give it word for word.
    std::string whole;
    // Starting at the size plus one makes the first substr take the entire dump; the loop ends
    // after size 1, when piece drops to 0.
    for (std::size_t piece = dump.size() + 1; piece >= 1; --piece) {
        // The bytes are thrown away: only the fault matters here.
        cli::dump::ByteSink sink([](std::string_view) {});
        cli::dump::DumpReader reader;
        std::optional<cli::dump::Fault> fault;
        // Reading stops at the first fault; finish is only called when every piece was taken
        // without one.
        for (std::size_t at = 0; at < dump.size() && !fault; at += piece)
            fault = reader.read(dump.substr(at, piece), sink);
        if (!fault)
            fault = reader.finish(sink);
        ASSERT_TRUE(fault) << "in pieces of " << piece;
        if (whole.empty())
            whole = fault->message();
        EXPECT_EQ(fault->message(), whole) << "in pieces of " << piece;
    }
}

// Each reader's description, as the refusal's "expected" part names it; the table below picks one
// per case.
const char *const kBare = cli::dump::BareHexReader::kDescription;
const char *const kC = cli::dump::CArrayReader::kDescription;
const char *const kXxd = cli::dump::XxdReader::kDescription;
const char *const kHexdump = cli::dump::HexdumpReader::kDescription;
const char *const kOd = cli::dump::OdReader::kDescription;
const char *const kEscapes = cli::dump::EscapeReader::kDescription;
const char *const kPacket = cli::dump::PacketReader::kDescription;

INSTANTIATE_TEST_SUITE_P(
    Table, DumpRefuses,
    testing::Values(
        Refusal{"bare_odd_digits", "41 42\n43 4", "line 2, column 4", kBare},
        Refusal{"bare_letter", "41 42\n4g", "line 2, column 2", kBare},
        // Pieces may end before the first line shows what it was meant as.
        Refusal{"first_line_told_late", "\r\r\n4\\x", "line 3, column 1", kEscapes},
        Refusal{"bare_offset_before_words", "000000 4142 4344\n000004\n", "line 1, column 8",
                kBare},
        Refusal{"words_without_offsets", " 4241 4443\n 0045\n", "line 1, column 2", kBare},
        Refusal{"word_a_line_after_a_blank", " 4241\n 4443\n", "line 1, column 2", kBare},
        Refusal{"words_on_a_line", "42414443 46454847\n", "line 1, column 10", kBare},
        Refusal{"od_decimal_numbers", "   72   73   32\n", "line 1, column 4", kBare},
        Refusal{"joined_pair_of_three_digits", "41:423", "line 1, column 6", kBare},
        Refusal{"od_upper_case_offsets", "00000A 41\n00000B\n", "line 1, column 8", kBare},
        Refusal{"od_text_column_disagrees", "000000 41 42  >AC<\n000002\n", "line 1, column 16",
                kOd},
        Refusal{"array_longer_than_its_size", "char a[2] = {1, 2, 3};", "line 1, column 20", kC},
        Refusal{"array_of_wide_elements", "uint32_t w[] = {1, 2};", "line 1, column 1", kC},
        Refusal{"array_of_an_unknown_type", "const foo_t w[] = {1, 2};", "line 1, column 7", kC},
        Refusal{"array_of_unsigned_int", "unsigned w[] = {1, 2};", "line 1, column 1", kC},
        Refusal{"array_size_not_a_number", "char a[N] = {1};", "line 1, column 8", kC},
        Refusal{"rust_count_differs", "let x: [u8; 3] = [1, 2];", "line 1, column 23", kC},
        Refusal{"element_after_the_array", "{0x41}, 0x42", "line 1, column 7", kC},
        Refusal{"declaration_after_the_array", "char a[] = {1};\nint b;", "line 2, column 1", kC},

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
        Refusal{"list_parted_by_blanks_then_commas", "0x41 0x42, 0x43", "line 1, column 10", kC},
        Refusal{"list_double_comma", "0x41,, 0x42", "line 1, column 6", kC},
        Refusal{"element_too_big", "{0x41,\n 256}", "line 2, column 2", kC},
        Refusal{"negative_element", "{0x41, -1}", "line 1, column 8", kC},
        Refusal{"not_a_number", "{0x41, 0x4G}", "line 1, column 8", kC},
        Refusal{"octal_digit_too_big", "{08}", "line 1, column 2", kC},
        Refusal{"identifier_among_elements", "{0x41, A}", "line 1, column 8", kC},
        Refusal{"nested_braces", "{{0x41}}", "line 1, column 2", kC},
        Refusal{"second_array", "a[] = {1};\nb[] = {2};", "line 2, column 1", kC},
        Refusal{"string_before_the_array", "char s[] = \"AB\";", "line 1, column 12", kC},
        Refusal{"array_not_closed", "x[] = {0x41,\n0x42", "line 2, column 5", kC},
        Refusal{"no_array", "int x;\n", "line 2, column 1", kC},
        Refusal{"comment_not_closed", "{0x41} /* a", "line 1, column 12", kC},
        Refusal{"length_disagrees", "x[] = {0x41};\nunsigned int x_len = 2;", "line 2, column 22",
                kC},
        Refusal{"packet_summary_without_lines", "12:00:00.000001 IP 10.0.0.1 > 10.0.0.2\n",
                "line 1, column 1", kPacket},
        Refusal{"packet_text_column_disagrees", "\t0x0000:  4142 20                    AB \n",
                "line 1, column 38", kPacket},
        Refusal{"escape_with_one_digit", "\"\\x4\"", "line 1, column 5", kEscapes},
        Refusal{"escape_with_a_third_digit", "\"\\x414\"", "line 1, column 6", kEscapes},
        Refusal{"other_escape", "\"\\x41\\n\"", "line 1, column 7", kEscapes},
        Refusal{"plain_character_in_escapes", "\"\\x41B\"\n\"C\"", "line 1, column 6", kEscapes}),
    [](const auto &info) { return std::string(info.param.name); });

// A text that shapes read as other bytes is refused, naming each and the
// option that chooses it; chosen, the shape reads it.
struct Choice {
    const char *name;
    std::string dump;
    const char *shapes; // the --from options the refusal names
    // Given as options.dumpShape for the second run.
    const char *chosen;
    // What the chosen shape must write.
    std::string bytes;
};

void PrintTo(const Choice &c, std::ostream *os) {
    *os << c.name;
}

class DumpShapeChoice : public testing::TestWithParam<Choice> {};

TEST_P(DumpShapeChoice, RefusedUnlessChosen) {
    // First without a shape: the text fits more than one, so the tool must refuse it, in pieces of
    // 3 through the pipe.
    const ToolResult found = runThroughPipes(GetParam().dump, dumpToBytes(), 3);
    EXPECT_EQ(found.status, 2);
    EXPECT_EQ(found.output, "");
    // The message must name the competing options, such as "--from od or --from pairs".
    EXPECT_NE(found.errors.find(GetParam().shapes), std::string::npos) << found.errors;

    // The same dump again, now with the shape given; it must be read and give the case's bytes.
    cli::Options options = dumpToBytes();
    options.dumpShape = GetParam().chosen;
    const ToolResult chosen = runThroughPipes(GetParam().dump, options, 3);
    EXPECT_EQ(chosen.status, 0) << chosen.errors;
    EXPECT_EQ(chosen.output, GetParam().bytes);
}

// One text, two readings: "000000\n" is an od dump of nothing, ending at offset 0, or three zero
// pairs; "00000003\n" is a hexdump's closing offset with no data, or four bytes. The first two
// cases choose each reading of the same text.
INSTANTIATE_TEST_SUITE_P(Table, DumpShapeChoice,
                         testing::Values(Choice{"od_of_nothing_or_three_zeros", "000000\n",
                                                "--from od or --from pairs", "od", ""},
                                         Choice{"three_zeros_or_od_of_nothing", "000000\n",
                                                "--from od or --from pairs", "pairs",
                                                std::string(3, '\0')},
                                         Choice{"lone_od_offset_or_three_bytes", "000001\n",
                                                "--from od or --from pairs", "od", ""},
                                         Choice{"lone_hexdump_offset_or_four_bytes", "00000003\n",
                                                "--from hexdump or --from pairs", "hexdump", ""}),
                         [](const auto &info) { return std::string(info.param.name); });

// xxd -e writes the layout of xxd -g4 with each group's bytes the other way
// round: where no text column shows the order, xxd's groups are refused, even
// when the shape is chosen; where one does, the whole dump is in that order.
TEST(DumpXxdGroups, ReadOnlyWhereTheTextColumnShowsTheirOrder) {
    // Four-digit groups under a text column of dots only: the column cannot show in which order
    // each group's bytes stand.
    const std::string unshown = "00000000: 8182 8384  ....\n";
    // Refused whether the shape is left to be found or xxd is chosen, so choosing it does not
    // settle the order.
    for (const char *shape : {"dump", "xxd"}) {
        cli::Options options = dumpToBytes();
        options.dumpShape = shape;
        const ToolResult result = runThroughPipes(unshown, options);
        EXPECT_EQ(result.status, 2) << shape;
        EXPECT_EQ(result.output, "");
        // The refusal says why, with "no text column shows which".
        EXPECT_NE(result.errors.find("no text column shows which"), std::string::npos)
            << result.errors;
    }
    // A second line whose column shows 'A' then 'B' for "4142" fixes the order as written, and the
    // first line is then read in it too: 81 82 83 84 41 42 85 86.
    const ToolResult shown =
        runThroughPipes(unshown + "00000004: 4142 8586  AB..\n", dumpToBytes());
    EXPECT_EQ(shown.status, 0) << shown.errors;
    EXPECT_EQ(shown.output, "\x81\x82\x83\x84\x41\x42\x85\x86");
    // "4241" under a column reading "AB" contradicts the written order and is refused.
    const ToolResult littleEndian = runThroughPipes("00000000: 4241 8586  AB..\n", dumpToBytes());
    EXPECT_EQ(littleEndian.status, 2);
}

// Past what is held back while shapes are told apart, a dump that only one shape
// reads must still be read: every other shape has to drop out early.
TEST(DumpShapes, ALongDumpOfOneShapeIsRead) {
    // Lines are added until the bytes number more than kMostHeldBytes, so the reader cannot hold
    // the whole dump back while shapes are still being told apart.
    std::string dump, bytes;
    // Each formatted line is 68 characters plus the terminating null, within the 80 given.
    char line[80];
    for (std::uint32_t offset = 0; bytes.size() <= cli::dump::DumpReader::kMostHeldBytes;
         offset += 16) {
        // %08x gives each line an offset 16 past the one before, as xxd's lines follow each other:
        // 00000000, 00000010, 00000020 and so on.
        std::snprintf(line, sizeof line,
                      "%08x: 4142 4344 4546 4748 494a 4b4c 4d4e 4f50  ABCDEFGHIJKLMNOP\n", offset);
        dump += line;
        bytes += "ABCDEFGHIJKLMNOP";
    }
    // No shape is chosen, so the dump's shape must be found from the lines alone.
    const ToolResult result = runThroughPipes(dump, dumpToBytes());
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, bytes);
}

} // namespace
