#include "StreamFormatter.h"

#include "ByteArrayEncoder.h"
#include "ByteStreamFormatter.h"
#include "ChunkIo.h"
#include "Declaration.h"
#include "ProgressLine.h"
#include "StrictInput.h"
#include "TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace cli {

namespace {

constexpr std::size_t kChunkBytes = 256 * 1024;

// The declaration's text is ASCII: names and types are checked identifiers.
std::u16string widened(const std::string &ascii) {
    return {ascii.begin(), ascii.end()};
}

// Characters the hex rule pairs into elements: all but the five blanks.
template <class Unit> std::uint64_t dataUnits(std::basic_string_view<Unit> units) {
    return static_cast<std::uint64_t>(std::count_if(units.begin(), units.end(), [](Unit c) {
        return c != ' ' && c != '\t' && c != '\v' && c != '\r' && c != '\n';
    }));
}

// Hex text as the window reads it, through the window's formatter: in UTF-16 code
// units as the window holds it, or, for a chunk of ASCII, in its bytes as they
// came, which gives the same array without the round trip through UTF-16.
int formatHexStream(const Options &options, const Streams &streams) {
    ProgressLine progress(streams.input, streams.progress ? streams.errors : nullptr);
    auto refuse = [&](const std::string &message) {
        progress.endLine();
        std::fprintf(streams.errors, "hexloom-format: %s\n", message.c_str());
        return 2;
    };

    TextDecoder decoder(options.utf16);
    TextEncoder encoder(options.utf16);
    StrictInput strictInput;
    formatting::ByteArrayEncoder arrayEncoder(options.lineFeedOnly
                                                  ? formatting::ByteArrayEncoder::LineEnd::Lf
                                                  : formatting::ByteArrayEncoder::LineEnd::CrLf);
    const auto bytesPerLine = [&] { return options.bytesPerLine; };
    const Declaration declaration(options);
    std::uint64_t dataCount = 0;

    ChunkReader input(streams.input, kChunkBytes, kChunkBytes);
    std::u16string units, body;
    std::string outputBytes;
    bool started = false;
    bool endOfInput = false;
    while (!endOfInput) {
        const auto chunk = input.next();
        if (!chunk)
            return refuse("cannot read " + streams.inputName + ": " + std::strerror(errno));
        endOfInput = chunk->endOfInput;
        progress.advance(chunk->bytes.size());
        const std::string_view bytes = chunk->bytes;

        outputBytes.clear();
        if (!options.strict && arrayEncoder.takesBytes() && decoder.takeAscii(bytes)) {
            if (!started && !bytes.empty()) {
                started = true;
                outputBytes = declaration.opening;
            }
            if (!started)
                continue;
            if (options.length)
                dataCount += dataUnits(bytes);
            const std::size_t start = outputBytes.size();
            const std::size_t room = formatting::ByteArrayEncoder::maxUnitsFor(bytes.size()) +
                                     formatting::ByteArrayEncoder::kMaxFinishUnits;
            outputBytes.resize_and_overwrite(start + room, [&](char *begin, std::size_t) {
                char *out = arrayEncoder.encode(bytes, options.upperCase, true, begin + start,
                                                bytesPerLine);
                if (endOfInput)
                    out = arrayEncoder.finish(out);
                return static_cast<std::size_t>(out - begin);
            });
            encoder.countAscii(outputBytes.size());
        } else {
            units.clear();
            const auto decodingError = decoder.decode(bytes, endOfInput, units);
            // What was decoded before a bad byte comes first: it may already break the rule.
            if (options.strict)
                if (const auto offense = strictInput.check(units))
                    return refuse("--strict: " + *offense);
            if (decodingError)
                return refuse(options.utf16
                                  ? "the UTF-16 input ends in half a code unit"
                                  : "the input is not UTF-8: invalid byte sequence at byte offset " +
                                        std::to_string(decodingError->byteOffset));
            if (options.strict && endOfInput)
                if (const auto offense = strictInput.finish())
                    return refuse("--strict: " + *offense);

            body.clear();
            if (!started && !units.empty()) {
                started = true;
                body = widened(declaration.opening);
            }
            if (!started)
                continue;
            if (options.length)
                dataCount += dataUnits(std::u16string_view(units));
            const std::size_t start = body.size();
            body.resize(start + formatting::ByteArrayEncoder::maxUnitsFor(units.size()) +
                        formatting::ByteArrayEncoder::kMaxFinishUnits);
            // Whether more follows is unknown until read() says so, so every chunk is
            // taken as going on; the separator after a text's last pair is dropped at
            // finish() all the same, and only the count of queries differs.
            char16_t *out = arrayEncoder.encode(std::u16string_view(units), options.upperCase,
                                                true, body.data() + start, bytesPerLine);
            if (endOfInput)
                out = arrayEncoder.finish(out);
            body.resize(static_cast<std::size_t>(out - body.data()));
            if (const auto error = encoder.encode(body, outputBytes))
                return refuse(
                    "the output cannot be written as UTF-8: a character outside the Basic "
                    "Multilingual Plane is split across two elements (output unit " +
                    std::to_string(error->byteOffset) + "); use --utf16");
        }
        if (endOfInput) {
            const std::string end = declaration.closing + declaration.lengthLine((dataCount + 1) / 2);
            // ASCII, which every output encoding takes.
            (void)encoder.encode(widened(end), outputBytes);
        }
        if (!writeAll(streams.output, outputBytes))
            return refuse("cannot write " + streams.outputName + ": " + std::strerror(errno));
    }
    return 0;
}

} // namespace

int formatStream(const Options &options, const Streams &streams) {
    if (options.from == InputFormat::hex)
        return formatHexStream(options, streams);
    return formatByteStream(options, streams);
}

} // namespace cli
