// libFuzzer target: the formatter, on its vectorised path and on the plain one,
// must agree with the plain implementation on every text, case flag and line
// length, down to the query count and the progress; and a text of ASCII fed as
// bytes, in chunks, as hexloom-format does, must give the same array. An input's
// fifth byte also picks the instruction set the vectorised steps run on.
#include "FormatterRun.h"
#include "VectorTargets.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The body of an array, as hexloom-format writes it from bytes arriving in chunks.
std::u16string encodedInChunks(const std::string &text, std::size_t chunk, bool upperCase,
                               std::int32_t bytesPerLine) {
    formatting::ByteArrayEncoder encoder;
    std::string body;
    for (std::size_t at = 0; at < text.size(); at += chunk) {
        const std::string_view piece = std::string_view(text).substr(at, chunk);
        const std::size_t start = body.size();
        body.resize(start + formatting::ByteArrayEncoder::maxUnitsFor(piece.size()) + 16);
        char *const end = encoder.encode(piece, upperCase, at + chunk < text.size(),
                                         body.data() + start, [&] { return bytesPerLine; });
        body.resize(static_cast<std::size_t>(end - body.data()));
    }
    const std::size_t start = body.size();
    body.resize(start + 16);
    body.resize(static_cast<std::size_t>(encoder.finish(body.data() + start) - body.data()));
    return {body.begin(), body.end()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 5)
        return 0;
    std::int32_t bytesPerLine;
    std::memcpy(&bytesPerLine, data, 4);
    const bool upperCase = data[4] & 1;
    // Small line lengths are the interesting ones; keep most of them small.
    if (data[4] & 2)
        bytesPerLine %= 8;
    // A changing line length exercises the query's timing too.
    const bool changing = data[4] & 4;
    std::u16string text((size - 5) / 2, u'\0');
    std::memcpy(text.data(), data + 5, text.size() * 2);
    for (char16_t &c : text)
        if (!(data[4] & 8)) // mostly blanks and digits, so pairs and lines really form
            c = u"0A b\r\n\t\v\fz"[c % 11];
    static const auto targets = formatting::vectorised::runnableTargets();
    formatting::vectorised::useTarget(targets[(data[4] >> 4) % targets.size()]);

    int fastCalls = 0, plainCalls = 0, referenceCalls = 0;
    const auto fast = runFormatter(
        text, upperCase, [&] { return changing ? bytesPerLine + fastCalls++ % 3 : bytesPerLine; });
    const auto plain = runFormatter(
        text, upperCase, [&] { return changing ? bytesPerLine + plainCalls++ % 3 : bytesPerLine; },
        formatting::EncoderPath::Plain);
    const auto reference = reference::formatByteArray(text, upperCase, [&] {
        return changing ? bytesPerLine + referenceCalls++ % 3 : bytesPerLine;
    });
    if (!(fast == reference) || !(plain == reference))
        std::abort();

    const bool ascii = std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
    if (ascii && !changing && fast.output) {
        const std::u16string &array = *fast.output;
        const std::u16string body =
            array.substr(formatting::kOpening.size(),
                         array.size() - formatting::kOpening.size() - formatting::kClosing.size());
        const std::size_t chunk = data[0] % 97 + 1;
        if (encodedInChunks(std::string(text.begin(), text.end()), chunk, upperCase,
                            bytesPerLine) != body)
            std::abort();
    }
    return 0;
}
