// --from dump --to binary gives back exactly the bytes that the real tools
// dumped: xxd, hexdump, od and hexloom-format itself, over random bytes of
// every length that matters: none, one, and around each tool's line width, with
// runs of repeated lines that the tools write as '*'.
#include "ShellOutput.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

const std::string kTool = HEXLOOM_FORMAT;

struct Dumper {
    const char *name;
    std::string command; // given the file "data"; "$F" is hexloom-format
    std::size_t skipped = 0;
    // What a refusal says where the dump may not show its bytes, as xxd's groups
    // of several bytes whose order no text column shows; else none is allowed.
    const char *mayRefuse = nullptr;
};

void PrintTo(const Dumper &d, std::ostream *os) {
    *os << d.name;
}

std::string randomBytes(std::size_t size, unsigned variant) {
    std::mt19937 random(static_cast<unsigned>(size * 7 + variant));
    std::string bytes(size, '\0');
    for (char &byte : bytes)
        byte = static_cast<char>(random());
    // Every other input has a long run of one value, which the tools fold into '*'.
    if (variant % 2 == 1 && size > 8)
        std::fill(bytes.begin() + 3, bytes.begin() + 3 + (size - 3) * 3 / 4,
                  variant == 1 ? 0 : 'A');
    return bytes;
}

const char *const kOrderNotShown = "no text column shows which";
// od's dump of nothing, 000000, is as well three zero bytes.
const char *const kNothingButAnOffset = "--from od or --from pairs";

class DumpRoundTrip : public testing::TestWithParam<Dumper> {};

TEST_P(DumpRoundTrip, GivesBackTheBytes) {
    const TemporaryFolder folder;
    const std::size_t sizes[] = {0,  1,  2,  6,  7,  8,  11, 12, 13, 15,  16,  17,  19,  20,
                                 21, 29, 30, 31, 32, 33, 63, 64, 65, 255, 256, 257, 1000};
    for (const std::size_t size : sizes) {
        for (unsigned variant = 0; variant < 4; ++variant) {
            const std::string bytes = randomBytes(size, variant);
            folder.write("data", bytes);
            const ShellOutput dumped =
                runShell(folder.path(), "F='" + kTool + "'; " + GetParam().command + " > dump");
            ASSERT_EQ(dumped.status, 0) << GetParam().command;
            const ShellOutput back =
                runShell(folder.path(), "'" + kTool + "' --from dump --to binary dump 2>&1");
            const std::string expected = bytes.substr(std::min(size, GetParam().skipped));
            if (back.status == 2 && GetParam().mayRefuse &&
                back.output.find(GetParam().mayRefuse) != std::string::npos)
                continue;
            EXPECT_EQ(back.status, 0)
                << size << " bytes, variant " << variant << ": " << back.output << "\n"
                << folder.read("dump");
            EXPECT_EQ(back.output, expected) << size << " bytes, variant " << variant;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DumpRoundTrip,
    testing::Values(
        Dumper{"xxd", "xxd data", 0, kOrderNotShown},
        Dumper{"xxd_one_byte_groups", "xxd -g 1 data"},
        Dumper{"xxd_one_group", "xxd -g 0 -c 7 data", 0, kOrderNotShown},
        Dumper{"xxd_upper_case_wide", "xxd -u -c 20 -g 4 data", 0, kOrderNotShown},
        Dumper{"xxd_odd_groups", "xxd -g 3 -c 11 data", 0, kOrderNotShown},
        Dumper{"xxd_autoskip", "xxd -a -g 1 data"}, Dumper{"xxd_seek", "xxd -s 5 -g 1 data", 5},
        Dumper{"xxd_plain", "xxd -p data"}, Dumper{"xxd_plain_narrow", "xxd -p -c 5 data"},
        Dumper{"xxd_include", "xxd -i data"}, Dumper{"xxd_include_stdin", "xxd -i < data"},
        Dumper{"xxd_include_upper_case", "xxd -i -u -c 5 data"},
        Dumper{"hexdump_canonical", "hexdump -C data"},
        Dumper{"od_hex_offsets", "od -A x -t x1 data", 0, kNothingButAnOffset},
        Dumper{"od_hex_offsets_narrow", "od -A x -t x1 -w5 data", 0, kNothingButAnOffset},
        Dumper{"od_text_column", "od -A x -t x1z -w7 data", 0, kNothingButAnOffset},
        Dumper{"od_without_offsets", "od -A n -t x1 -v data"},
        Dumper{"hexloom_format", "\"$F\" --from binary data"},
        Dumper{"hexloom_format_lf_lower_one_a_line", "\"$F\" --from binary --lf --lower -c 1 data"},
        Dumper{"hexloom_format_all_on_one_line", "\"$F\" --from binary -c 0 data"},
        Dumper{"hexloom_format_signed_with_length",
               "\"$F\" --from binary --type 'signed char' --static --length data"},
        Dumper{"hexloom_format_xxd", "\"$F\" --from binary --xxd data"},
        Dumper{"hexloom_format_utf16_read_as_utf16",
               "\"$F\" --from binary --utf16 data | \"$F\" --from dump --utf16 --to binary | "
               "\"$F\" --from binary"},
        Dumper{"hexloom_format_round_again",
               "\"$F\" --from binary data | \"$F\" --from dump -n again --length"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
