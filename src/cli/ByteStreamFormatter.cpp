#include "ByteStreamFormatter.h"

#include "ArrayWriter.h"
#include "ChunkIo.h"
#include "Declaration.h"
#include "ProgressLine.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace cli {

namespace {

// Small, since a byte can become forty characters of output.
constexpr std::size_t kChunkBytes = 64 * 1024;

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
    std::string input(kChunkBytes, '\0');
    std::string output;
    bool endOfInput = false;
    while (!endOfInput) {
        const auto chunk = readChunk(streams.input, input);
        if (!chunk)
            return refuse("cannot read " + streams.inputName + ": " + std::strerror(errno));
        endOfInput = chunk->endOfInput;
        progress.advance(chunk->size);
        const std::string_view bytes(input.data(), chunk->size);

        std::string_view written = bytes;
        if (options.to == OutputFormat::c) {
            output.clear();
            writer.write(bytes, output);
            if (endOfInput)
                writer.finish(output);
            if (options.utf16)
                toUtf16(output);
            written = output;
        }
        if (!writeAll(streams.output, written))
            return refuse("cannot write " + streams.outputName + ": " + std::strerror(errno));
    }
    return 0;
}

} // namespace cli
