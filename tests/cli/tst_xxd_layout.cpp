// --from binary --xxd against Debian's own `xxd -i`: byte for byte the same
// output for the same file, name and options, so that a build can swap one for
// the other.
#include "ShellOutput.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

namespace {

const std::string kTool = HEXLOOM_FORMAT;

struct XxdCase {
    const char *name;
    std::string path;      // as given on the command line; empty: standard input
    std::size_t size;      // of random bytes
    std::string arguments; // given to both programs
};

void PrintTo(const XxdCase &c, std::ostream *os) {
    *os << c.name;
}

class XxdLayout : public testing::TestWithParam<XxdCase> {};

TEST_P(XxdLayout, IsByteForByteWhatXxdWrites) {
    const XxdCase &use = GetParam();
    const TemporaryFolder folder;
    const std::string path = use.path.empty() ? "data" : use.path;
    std::filesystem::create_directories((folder.path() / path).parent_path());
    std::mt19937 random(static_cast<unsigned>(use.size));
    std::string bytes(use.size, '\0');
    for (char &byte : bytes)
        byte = static_cast<char>(random());
    folder.write(path, bytes);

    const std::string file = use.path.empty() ? " < data" : " -- '" + use.path + "'";
    const ShellOutput xxd = runShell(folder.path(), "xxd -i " + use.arguments + file);
    const ShellOutput ours =
        runShell(folder.path(), "'" + kTool + "' --from binary --xxd " + use.arguments + file);
    ASSERT_EQ(xxd.status, 0);
    EXPECT_EQ(ours.status, 0);
    EXPECT_FALSE(xxd.output.empty());
    EXPECT_EQ(ours.output, xxd.output);
}

INSTANTIATE_TEST_SUITE_P(
    Table, XxdLayout,
    testing::Values(
        XxdCase{"plain_name", "firmware", 100, ""},
        XxdCase{"dots_and_dashes", "font-v1.2.bin", 37, ""},
        XxdCase{"leading_digit", "3d_model.obj", 12, ""},
        XxdCase{"folders_in_the_path", "assets/icons.d/app.png", 13, ""},
        XxdCase{"dot_slash", "./key.der", 11, ""},
        XxdCase{"parent_folder", "sub/../up.bin", 24, ""},
        XxdCase{"spaces_and_non_ascii", "d\xc3\xa9j\xc3\xa0 vu.bin", 5, ""},
        XxdCase{"leading_dash", "-odd", 3, ""}, XxdCase{"one_byte", "one", 1, ""},
        XxdCase{"one_full_line", "line", 12, ""}, XxdCase{"one_past_a_line", "past", 25, ""},
        XxdCase{"large", "large.bin", 200'000, ""}, XxdCase{"standard_input", "", 30, ""},
        XxdCase{"standard_input_one_byte", "", 1, ""},
        XxdCase{"name_given", "x.bin", 30, "-n table"},
        XxdCase{"name_given_for_standard_input", "", 30, "-n table"},
        XxdCase{"columns", "c.bin", 30, "-c 5"}, XxdCase{"one_column", "c.bin", 4, "-c 1"},
        XxdCase{"wide_columns", "c.bin", 70, "-c 32"}),
    [](const auto &info) { return std::string(info.param.name); });

// `xxd -i` writes "{\n};" for an empty file, which no C compiler takes: here the
// array holds one 0x00 and its length says 0.
TEST(XxdLayout, EmptyFileGetsAPlaceholderElement) {
    const TemporaryFolder folder;
    folder.write("empty.bin", "");
    EXPECT_EQ(runShell(folder.path(), "'" + kTool + "' --from binary --xxd empty.bin").output,
              "unsigned char empty_bin[] = {\n  0x00\n};\nunsigned int empty_bin_len = 0;\n");
    // From standard input there is no declaration, and so nothing to write.
    EXPECT_EQ(runShell(folder.path(), "'" + kTool + "' --from binary --xxd < empty.bin").output,
              "");
}

} // namespace
