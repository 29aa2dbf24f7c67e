// libFuzzer target for --from dump's reader, finding the shape or given one: no
// text crashes it or makes it read out of bounds; a text read in any pieces gives
// the same bytes or the same refusal; and the bytes of any text it accepts, written
// as our array and read back, are those bytes again.
#include "ArrayWriter.h"
#include "Declaration.h"
#include "DumpReader.h"

#include <cstdlib>
#include <string>

namespace {

// A '*' may stand for gigabytes, which the tool streams but this target would
// have to hold: such a text is read only up to here.
constexpr std::size_t kMostBytesKept = 1 << 20;
struct TooManyBytes {};

struct Read {
    bool tooLarge;
    bool accepted;
    std::string bytes;
    std::string refusal;
};

Read readInPieces(std::string_view text, std::size_t piece,
                  const cli::dump::Shape *chosen = nullptr) {
    Read result{false, true, {}, {}};
    cli::dump::ByteSink sink([&](std::string_view bytes) {
        if (result.bytes.size() + bytes.size() > kMostBytesKept)
            throw TooManyBytes{};
        result.bytes += bytes;
    });
    cli::dump::DumpReader reader(chosen);
    std::optional<cli::dump::Fault> fault;
    try {
        for (std::size_t at = 0; at < text.size() && !fault; at += piece)
            fault = reader.read(text.substr(at, piece), sink);
        if (!fault)
            fault = reader.finish(sink);
        sink.flush();
    } catch (const TooManyBytes &) {
        return {true, false, {}, {}};
    }
    // Read in other pieces, such a text may have been told apart before it held so much.
    if (reader.refusedForHolding())
        return {true, false, {}, {}};
    if (fault)
        return {false, false, {}, fault->message()};
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1)
        return 0;
    // The first byte picks the pieces the text comes in, and the shape, or none.
    const std::size_t piece = data[0] % 7 + 1;
    const auto shapes = cli::dump::shapes();
    const std::size_t shape = data[0] / 8 % (shapes.size() + 1);
    const cli::dump::Shape *chosen = shape < shapes.size() ? &shapes[shape] : nullptr;
    const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);

    const Read whole = readInPieces(text, text.size() + 1, chosen);
    const Read pieces = readInPieces(text, piece, chosen);
    // Pieces may refuse a later line before the whole text's run grows too large.
    if (whole.tooLarge || pieces.tooLarge)
        return 0;
    if (whole.accepted != pieces.accepted || whole.bytes != pieces.bytes ||
        whole.refusal != pieces.refusal)
        std::abort();
    if (!whole.accepted)
        return 0;

    cli::Options options;
    options.from = cli::InputFormat::dump;
    options.bytesPerLine = data[0] % 13;
    options.type = data[0] & 0x80 ? "char" : "byte";
    options.length = data[0] & 0x40;
    const cli::Declaration declaration(options);
    cli::ArrayWriter writer(declaration);
    std::string array;
    writer.write(whole.bytes, array);
    writer.finish(array);
    const Read back = readInPieces(array, piece);
    if (!back.accepted || back.bytes != whole.bytes)
        std::abort();
    return 0;
}
