// The array of bytes written by the vectorised steps against the plain pieces,
// on every instruction set this processor runs: random bytes of every length
// around the steps' width, whole and in random slices, in every layout.
#include "ArrayWriter.h"
#include "Declaration.h"
#include "VectorTargets.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

namespace {

// Pairs a name with a change to the default options, so each entry describes one layout by how it
// differs from the window layout; the name also becomes the test's suffix.
struct Layout {
    const char *name;
    std::function<void(cli::Options &)> choose;
};

// GoogleTest finds this overload by argument-dependent lookup and prints a failing parameter by
// its name rather than as raw bytes.
void PrintTo(const Layout &layout, std::ostream *os) {
    *os << layout.name;
}

// Each entry edits a default-built Options. The widths include 0 and the negative -5, so the
// writer is checked on widths that are not positive.
const Layout kLayouts[] = {
    {"window", [](cli::Options &) {}},
    {"lower_case", [](cli::Options &o) { o.upperCase = false; }},
    {"line_feeds", [](cli::Options &o) { o.lineFeedOnly = true; }},
    {"one_a_line", [](cli::Options &o) { o.bytesPerLine = 1; }},
    {"seven_a_line", [](cli::Options &o) { o.bytesPerLine = 7; }},
    {"eight_a_line", [](cli::Options &o) { o.bytesPerLine = 8; }},
    {"nine_a_line_lf", [](cli::Options &o) { o.bytesPerLine = 9, o.lineFeedOnly = true; }},
    {"one_line", [](cli::Options &o) { o.bytesPerLine = 0; }},
    {"one_line_negative", [](cli::Options &o) { o.bytesPerLine = -5; }},
    {"xxd",
     [](cli::Options &o) {
         // The commas chain three assignments into one expression statement, so the lambda needs
         // no braces of its own.
         o.layout = cli::Layout::xxd, o.upperCase = false, o.bytesPerLine = 12;
     }},
    {"xxd_upper_case_16",
     [](cli::Options &o) { o.layout = cli::Layout::xxd, o.bytesPerLine = 16; }},
    // Casts make the pieces differ in length: both take the plain pieces.
    {"signed_char_casts", [](cli::Options &o) { o.type = "char"; }},
};

// Writes the bytes to a fresh writer in consecutive slices, each ending at the next offset in
// sliceEnds, and then calls finish. The offsets must rise and the last must equal bytes.size() for
// every byte to be written. For example, {3, 7} over 7 bytes writes [0,3) and then [3,7).
std::string written(const std::string &bytes, const std::vector<std::size_t> &sliceEnds,
                    const cli::Declaration &declaration, formatting::EncoderPath path) {
    cli::ArrayWriter writer(declaration, path);
    std::string array;
    std::size_t start = 0;
    for (const std::size_t end : sliceEnds) {
        writer.write(std::string_view(bytes).substr(start, end - start), array);
        start = end;
    }
    writer.finish(array);
    return array;
}

// targets is filled once, when the fixture is built. TearDown switches back to the first runnable
// target so that later tests do not inherit whichever target the loop selected last.
class VectorisedArrayWriter : public testing::TestWithParam<Layout> {
protected:
    void TearDown() override { formatting::vectorised::useTarget(targets.front()); }
    const std::vector<std::int64_t> targets = formatting::vectorised::runnableTargets();
};

TEST_P(VectorisedArrayWriter, WritesWhatThePlainPiecesWrite) {
    cli::Options options;
    options.from = cli::InputFormat::binary;
    GetParam().choose(options);
    const cli::Declaration declaration(options);
    // A fixed seed gives the same bytes and slice ends on every run, so a failure can be
    // reproduced.
    std::mt19937 random(7);
    for (const std::int64_t target : targets) {
        SCOPED_TRACE(formatting::vectorised::targetName(target));
        formatting::vectorised::useTarget(target);
        // Covers every length from 0 to 99, then 100, 137, 174, 211, 248 and 285. The next step,
        // 322, is above 300 and ends the loop.
        for (std::size_t length = 0; length <= 300; length += length < 100 ? 1 : 37) {
            std::string bytes(length, '\0');
            for (char &byte : bytes)
                byte = static_cast<char>(random());
            std::vector<std::size_t> slices;
            // Each slice is 1 to 40 bytes long, and the last one is clipped to length. For length
            // 0 there are no slices, so that run only calls finish.
            for (std::size_t end = 0; end < length;)
                slices.push_back(end = std::min(length, end + 1 + random() % 40));
            // Every length is compared twice: once written as a single slice and once in the
            // random slices.
            for (const auto &sliceEnds : {std::vector<std::size_t>{length}, slices})
                ASSERT_EQ(
                    written(bytes, sliceEnds, declaration, formatting::EncoderPath::Vectorised),
                    written(bytes, sliceEnds, declaration, formatting::EncoderPath::Plain))
                    << length << " bytes in " << sliceEnds.size() << " slices";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, VectorisedArrayWriter, testing::ValuesIn(kLayouts),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
