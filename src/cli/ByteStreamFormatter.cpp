#include "ByteStreamFormatter.h"

#include "ArrayWriter.h"
#include "ChunkIo.h"
#include "Declaration.h"
#include "ProgressLine.h"
#include "TextCodec.h"
#include "dump/ByteSink.h"
#include "dump/DumpReader.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace cli {

namespace {

// The array is written a slice of this many bytes at a time, small, since a byte
// can become forty characters of output; and the first chunk is read as small.
constexpr std::size_t kChunkBytes = 64 * 1024;
// Later chunks are larger, so that the reader's thread is handed one less often:
// with the array written as fast as the bytes are read, the hand-overs cost more
// than the writing.
constexpr std::size_t kLaterChunkBytes = 1024 * 1024;

// --utf16's output is UTF-16LE; the array's text is ASCII.
void toUtf16(std::string &ascii) {
    const std::size_t size = ascii.size();
    ascii.resize(size * 2);
    for (std::size_t i = size; i-- > 0;) {
        ascii[2 * i] = ascii[i];
        ascii[2 * i + 1] = '\0';
    }
}

} // namespace

int formatByteStream(const Options &options, const Streams &streams) {
    ProgressLine progress(streams.input, streams.progress ? streams.errors : nullptr);
    auto refuse = [&](const std::string &message) {
        progress.endLine();
        std::fprintf(streams.errors, "hexloom-format: %s\n", message.c_str());
        return 2;
    };

    const Declaration declaration(options);
    ArrayWriter writer(declaration);
    std::string output;
    struct WriteFailed {};
    auto write = [&](std::string_view text) {
        if (!writeAll(streams.output, text))
            throw WriteFailed{};
    };
    // A few bytes can become many characters: the array is written a slice at a time.
    auto emit = [&](std::string_view bytes) {
        if (options.to == OutputFormat::binary)
            return write(bytes);
        for (std::size_t at = 0; at < bytes.size(); at += kChunkBytes) {
            output.clear();
            writer.write(bytes.substr(at, kChunkBytes), output);
            if (options.utf16)
                toUtf16(output);
            write(output);
        }
    };
    dump::ByteSink sink(emit);
    dump::DumpReader dumpReader(dump::shapeNamed(options.dumpShape));
    // A dump in UTF-16, such as --utf16's own array, is read as the UTF-8 it
    // stands for.
    const bool dumpInUtf16 = options.from == InputFormat::dump && options.utf16;
    TextDecoder utf16Decoder(true);
    TextEncoder utf8Encoder(false);
    std::u16string units;
    std::string utf8;

    ChunkReader input(streams.input, kChunkBytes, kLaterChunkBytes);
    bool endOfInput = false;
    try {
        while (!endOfInput) {
            const auto chunk = input.next();
            if (!chunk)
                return refuse("cannot read " + streams.inputName + ": " + std::strerror(errno));
            endOfInput = chunk->endOfInput;
            progress.advance(chunk->bytes.size());
            std::string_view text = chunk->bytes;
            if (options.from == InputFormat::binary) {
                emit(text);
                continue;
            }
            if (dumpInUtf16) {
                units.clear();
                utf8.clear();
                if (utf16Decoder.decode(text, endOfInput, units))
                    return refuse("the UTF-16 input ends in half a code unit");
                if (const auto error = utf8Encoder.encode(units, utf8))
                    return refuse("the UTF-16 input holds half a surrogate pair at code unit " +
                                  std::to_string(error->byteOffset));
                text = utf8;
            }
            auto fault = dumpReader.read(text, sink);
            if (!fault && endOfInput)
                fault = dumpReader.finish(sink);
            if (fault)
                return refuse("--from " + options.dumpShape + ": " + fault->message());
            sink.flush();
        }
        if (options.to == OutputFormat::c) {
            output.clear();
            writer.finish(output);
            if (options.utf16)
                toUtf16(output);
            write(output);
        }
    } catch (const WriteFailed &) {
        return refuse("cannot write " + streams.outputName + ": " + std::strerror(errno));
    }
    return 0;
}

} // namespace cli
