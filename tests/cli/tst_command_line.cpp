/*
 * Checks parseCommandLine, whose result is a variant holding Options, UsageError, HelpRequested or
 * VersionRequested. Tables of argument lists give either the fields the parsed Options must hold
 * or only that the line is refused. Further tests pin the exact text of usage errors, show that
 * help wins over anything else on the line, check the declaration and xxd options, and look for
 * every option's spelling in usage().
 */
#include "OptionTable.h"
#include "Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// When valid is false, only the UsageError alternative is checked and options is ignored, so the
// invalid rows pass an empty {}.
struct CommandLine {
    const char *name;
    std::vector<std::string> arguments;
    bool valid;
    cli::Options options;
};

void PrintTo(const CommandLine &c, std::ostream *os) {
    *os << c.name;
}

class CommandLines : public testing::TestWithParam<CommandLine> {};

// Each case parses its own argument vector independently, with no state carried between rows.
TEST_P(CommandLines, Parse) {
    const auto parsed = cli::parseCommandLine(GetParam().arguments);
    if (!GetParam().valid) {
        EXPECT_TRUE(std::holds_alternative<cli::UsageError>(parsed));
        return;
    }
    ASSERT_TRUE(std::holds_alternative<cli::Options>(parsed));
    const auto &options = std::get<cli::Options>(parsed);
    const cli::Options &expected = GetParam().options;
    // Only the formatting and file fields are compared here; from, to, layout, name and type are
    // checked by DeclarationLines.
    EXPECT_EQ(options.upperCase, expected.upperCase);
    EXPECT_EQ(options.bytesPerLine, expected.bytesPerLine);
    EXPECT_EQ(options.utf16, expected.utf16);
    EXPECT_EQ(options.lineFeedOnly, expected.lineFeedOnly);
    EXPECT_EQ(options.strict, expected.strict);
    EXPECT_EQ(options.input, expected.input);
    EXPECT_EQ(options.output, expected.output);
}

// The brace lists fill Options' leading members in the order the comparisons above use: upper
// case, bytes per line, UTF-16, LF only, strict, input, output. Shorter lists leave the rest at
// their default initialisers. Boundaries of note: -2147483648 parses but 2147483648 is refused,
// and "010" is read as ten while "0x10" is refused. Of two width options, the later one wins.
// After "--", "--lf" and "-x" become file names. "-c-3" joins the value to the short option. A
// third file name is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLines,
    testing::Values(
        CommandLine{"defaults", {}, true, {true, 10, false, false, false, "-", "-"}},
        CommandLine{"all_options",
                    {"--lower", "--bytes-per-line", "-3", "--utf16", "--lf", "--strict"},
                    true,
                    {false, -3, true, true, true, "-", "-"}},
        CommandLine{"equals_form", {"--bytes-per-line=16"}, true, {true, 16, false}},
        CommandLine{
            "int32_min", {"--bytes-per-line", "-2147483648"}, true, {true, INT32_MIN, false}},
        CommandLine{"input_only", {"dump.txt"}, true, {true, 10, false, false, false, "dump.txt"}},
        CommandLine{"input_and_output",
                    {"--lf", "dump.txt", "array.c"},
                    true,
                    {true, 10, false, true, false, "dump.txt", "array.c"}},
        CommandLine{"options_after_files",
                    {"dump.txt", "array.c", "--strict"},
                    true,
                    {true, 10, false, false, true, "dump.txt", "array.c"}},
        CommandLine{"dashes_for_standard_streams",
                    {"-", "-"},
                    true,
                    {true, 10, false, false, false, "-", "-"}},
        CommandLine{"standard_input_to_file",
                    {"-", "array.c"},
                    true,
                    {true, 10, false, false, false, "-", "array.c"}},
        CommandLine{"file_names_after_double_dash",
                    {"--", "--lf", "-x"},
                    true,
                    {true, 10, false, false, false, "--lf", "-x"}},
        CommandLine{"short_bytes_per_line", {"-c", "16"}, true, {true, 16, false}},
        CommandLine{"short_bytes_per_line_joined", {"-c-3"}, true, {true, -3, false}},
        CommandLine{"leading_zero_is_decimal", {"-c", "010"}, true, {true, 10, false}},
        CommandLine{
            "last_value_wins", {"-c", "4", "--bytes-per-line", "6"}, true, {true, 6, false}},
        CommandLine{"three_files", {"a", "b", "c"}, false, {}},
        CommandLine{"hex_number", {"-c", "0x10"}, false, {}},
        CommandLine{"unknown_input_format", {"--from", "text"}, false, {}},
        CommandLine{"unknown_output_format", {"--to", "h"}, false, {}},
        CommandLine{"bytes_from_hex_text", {"--to", "binary"}, false, {}},
        CommandLine{"xxd_layout_of_hex_text", {"--xxd"}, false, {}},
        CommandLine{"name_with_a_dash", {"-n", "my-array"}, false, {}},
        CommandLine{"name_with_a_leading_digit", {"--name", "1st"}, false, {}},
        CommandLine{"name_that_is_a_keyword", {"--name", "int"}, false, {}},
        CommandLine{"empty_name", {"--name", ""}, false, {}},
        CommandLine{"type_with_code", {"--type", "int; int x"}, false, {}},
        CommandLine{"type_with_a_pointer", {"--type", "char *"}, false, {}},
        CommandLine{"type_with_two_spaces", {"--type", "unsigned  char"}, false, {}},
        CommandLine{"type_ending_in_colons", {"--type", "std::"}, false, {}},
        CommandLine{"type_with_const", {"--type", "const unsigned char"}, false, {}},
        CommandLine{"type_std_byte", {"--type", "std::byte"}, false, {}},
        CommandLine{"too_big", {"--bytes-per-line", "2147483648"}, false, {}},
        CommandLine{"not_a_number", {"--bytes-per-line", "10x"}, false, {}},
        CommandLine{"missing_value", {"--bytes-per-line"}, false, {}},
        CommandLine{"unknown", {"--upper"}, false, {}},
        CommandLine{"unknown_short", {"-x"}, false, {}},
        CommandLine{"switch_with_a_value", {"--lf=no"}, false, {}},
        CommandLine{"help_with_a_value", {"--help=no"}, false, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// The user's own words, not the parser's.
TEST(CommandLines, MistakesAreNamedAsTyped) {
    // Each message quotes the option as the user typed it. "--lower=banana" is reported under
    // "--lower", and a keyword given as a name is quoted back.
    const std::pair<std::vector<std::string>, std::string> mistakes[] = {
        {{"--lower=banana"}, "--lower takes no value"},
        {{"--name", "int"}, "--name takes a C identifier, not 'int', a keyword"},
        {{"--bytes-per-line"}, "--bytes-per-line needs a value"},
        {{"--upper"}, "unknown option '--upper'"},
    };
    // ASSERT_TRUE stops the test at the first line that is not refused, because calling std::get
    // on another alternative would throw.
    for (const auto &[arguments, message] : mistakes) {
        const auto parsed = cli::parseCommandLine(arguments);
        ASSERT_TRUE(std::holds_alternative<cli::UsageError>(parsed)) << message;
        EXPECT_EQ(std::get<cli::UsageError>(parsed).message, message);
    }
}

// --help wins even with a file name before it and an unknown option after it, and the short -h
// gives the same result.
TEST(CommandLines, HelpWins) {
    EXPECT_TRUE(std::holds_alternative<cli::HelpRequested>(
        cli::parseCommandLine({"dump.txt", "--help", "--upper"})));
    EXPECT_TRUE(std::holds_alternative<cli::HelpRequested>(cli::parseCommandLine({"-h"})));
}

// Unlike CommandLine, this has no validity flag: every row here must parse to Options.
struct DeclarationLine {
    const char *name;
    std::vector<std::string> arguments;
    cli::Options options;
};

void PrintTo(const DeclarationLine &d, std::ostream *os) {
    *os << d.name;
}

class DeclarationLines : public testing::TestWithParam<DeclarationLine> {};

// Unlike Parse above, this compares the fields that shape the declaration, along with width and
// case.
TEST_P(DeclarationLines, Parse) {
    const auto parsed = cli::parseCommandLine(GetParam().arguments);
    ASSERT_TRUE(std::holds_alternative<cli::Options>(parsed));
    const auto &options = std::get<cli::Options>(parsed);
    const cli::Options &expected = GetParam().options;
    EXPECT_EQ(options.from, expected.from);
    EXPECT_EQ(options.to, expected.to);
    EXPECT_EQ(options.layout, expected.layout);
    EXPECT_EQ(options.name, expected.name);
    EXPECT_EQ(options.type, expected.type);
    EXPECT_EQ(options.isStatic, expected.isStatic);
    EXPECT_EQ(options.length, expected.length);
    EXPECT_EQ(options.elementsOnly, expected.elementsOnly);
    EXPECT_EQ(options.bytesPerLine, expected.bytesPerLine);
    EXPECT_EQ(options.upperCase, expected.upperCase);
}

// Starts from a default Options, so the width and upper case stay at the defaults the first table
// shows: 10 and true.
cli::Options declaration(cli::InputFormat from, const char *name, const char *type,
                         bool isStatic = false, bool length = false) {
    cli::Options options;
    options.from = from;
    options.name = name;
    options.type = type;
    options.isStatic = isStatic;
    options.length = length;
    return options;
}

// The xxd layout is expected to read bytes and to change the defaults to 12 per line, lower case,
// unsigned char and a length line. A call can still override the width and the type.
cli::Options xxdLayout(const char *name, bool elementsOnly = false, std::int32_t bytesPerLine = 12,
                       const char *type = "unsigned char") {
    cli::Options options = declaration(cli::InputFormat::binary, name, type, false, true);
    options.layout = cli::Layout::xxd;
    options.elementsOnly = elementsOnly;
    options.bytesPerLine = bytesPerLine;
    options.upperCase = false;
    return options;
}

cli::Options toBinary(cli::Options options) {
    options.to = cli::OutputFormat::binary;
    return options;
}

// With --xxd, the name comes from the input path: "assets/1.font.bin" becomes "assets_1_font_bin".
// Reading standard input instead keeps the name "code" and sets elementsOnly. An explicit -n
// replaces the derived name, and elementsOnly stays false.
INSTANTIATE_TEST_SUITE_P(
    Table, DeclarationLines,
    testing::Values(
        DeclarationLine{"defaults", {}, declaration(cli::InputFormat::hex, "code", "byte")},
        DeclarationLine{
            "declaration_options",
            {"-n", "font_8x16", "--type", "std::uint8_t", "--static", "--length"},
            declaration(cli::InputFormat::hex, "font_8x16", "std::uint8_t", true, true)},
        DeclarationLine{"type_of_two_words",
                        {"--from", "binary", "--type", "unsigned char"},
                        declaration(cli::InputFormat::binary, "code", "unsigned char")},
        DeclarationLine{"bytes_to_bytes",
                        {"--from", "binary", "--to", "binary"},
                        toBinary(declaration(cli::InputFormat::binary, "code", "byte"))},
        DeclarationLine{"dump_to_bytes",
                        {"--from", "dump", "--to", "binary"},
                        toBinary(declaration(cli::InputFormat::dump, "code", "byte"))},
        DeclarationLine{"xxd_names_after_the_file",
                        {"--from", "binary", "--xxd", "assets/1.font.bin"},
                        xxdLayout("assets_1_font_bin")},
        DeclarationLine{"xxd_from_standard_input_writes_elements_only",
                        {"--from", "binary", "--xxd"},
                        xxdLayout("code", true)},
        DeclarationLine{"xxd_with_a_name_given",
                        {"--from", "binary", "--xxd", "-n", "table"},
                        xxdLayout("table")},
        DeclarationLine{"xxd_with_its_options_given",
                        {"--from", "binary", "--xxd", "-c", "8", "--type", "uint8_t", "a"},
                        xxdLayout("a", false, 8, "uint8_t")}),
    [](const auto &info) { return std::string(info.param.name); });

// --version alone parses to VersionRequested rather than Options.
TEST(CommandLines, Version) {
    EXPECT_TRUE(
        std::holds_alternative<cli::VersionRequested>(cli::parseCommandLine({"--version"})));
}

// The help text names every option the parser takes.
TEST(CommandLines, HelpNamesEveryOption) {
    // Each check is a substring search, so a string passes if it appears anywhere in usage(),
    // whatever its position or the text around it.
    for (const char *option : {"[OPTIONS] [INPUT [OUTPUT]]", "--lower", "--bytes-per-line N",
                               "--lf", "--strict", "--utf16", "--help", "'-'", "byte-order mark",
                               "-c, --bytes-per-line", "--version", "--from FORMAT", "--to FORMAT",
                               "-n, --name NAME", "--type TYPE", "--static", "--length", "--xxd"})
        EXPECT_NE(cli::usage().find(option), std::string::npos) << option;
}

} // namespace
