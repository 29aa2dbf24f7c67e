// The dumps of xxd, hexdump -C and od: a line at a time, each starting with
// the offset of its first byte. The offsets must follow on from each other, and a
// '*' line, which stands for repeats of the line before it, is expanded to
// where the next offset says the data goes on.
#pragma once

#include "ShapeReader.h"

#include <string>

namespace cli::dump {

class OffsetChain {
public:
    // A line of `bytes` starting at `offset`. The bytes must stay as they are
    // until the next line is given, in case that is a '*'.
    [[nodiscard]] std::optional<std::string> data(std::uint64_t offset, std::string_view bytes,
                                                  ByteSink &sink);
    // data() for a line that simply follows the one before; false, with nothing
    // done, for any other, which data() then tells about.
    bool follow(std::uint64_t offset, std::string_view bytes, ByteSink &sink) {
        if (offset != next_ || repeating_ || ended_ || !started_)
            return false;
        sink.append(bytes);
        lastLine_ = bytes;
        next_ = offset + bytes.size();
        return true;
    }
    // A '*' line.
    [[nodiscard]] std::optional<std::string> repeat();
    // The closing line that holds only the offset where the data ends.
    [[nodiscard]] std::optional<std::string> end(std::uint64_t offset, ByteSink &sink);
    // At the end of the text; `needsEnd` when the dump always closes with an offset.
    [[nodiscard]] std::optional<std::string> finish(bool needsEnd) const;

    // Whether a line has been given yet.
    bool started() const { return started_; }

private:
    [[nodiscard]] std::optional<std::string> reach(std::uint64_t offset, ByteSink &sink);

    bool started_ = false;
    bool repeating_ = false;
    bool ended_ = false;
    std::uint64_t next_ = 0;
    std::string_view lastLine_;
    // The line a '*' repeats, copied when the '*' comes.
    std::string repeated_;
};

class LineShapeReader : public ShapeReader {
public:
    std::optional<Fault> read(std::string_view text, ByteSink &sink) final;
    std::optional<Fault> finish(ByteSink &sink) final;

protected:
    // The shape as a message names it.
    virtual const char *shape() const = 0;
    // One line, without its line break; `line` is its number from 1.
    virtual std::optional<Fault> readLine(std::string_view text, std::uint64_t line,
                                          ByteSink &sink) = 0;
    // Whether the dump always closes with a line of the offset where it ends.
    virtual bool closesWithOffset() const = 0;
    // What the shape checks of the whole text once it has all been read.
    virtual std::optional<Fault> finishShape() { return std::nullopt; }

    // As many whole lines at the start of `text` as can be read by a quicker
    // rule that gives what readLine() would; a line it does not fit is left to
    // readLine(). Most lines of a dump are laid out like the one before them.
    struct Run {
        std::size_t characters = 0;
        std::uint64_t lines = 0;
    };
    virtual Run readRun(std::string_view, ByteSink &) { return {}; }

    Fault fault(std::uint64_t line, std::size_t index, std::string found) const {
        return {line, index + 1, shape(), std::move(found)};
    }
    // What the offsets said of a line, as a fault of that line.
    std::optional<Fault> chainFault(std::uint64_t line, std::optional<std::string> broken) const {
        if (broken)
            return fault(line, 0, std::move(*broken));
        return std::nullopt;
    }

    OffsetChain chain_;
    // A line's bytes, kept to spare an allocation a line.
    std::string bytes_;

    // The number of the line being read, from 1.
    std::uint64_t lineNumber_ = 1;

private:
    std::optional<Fault> takeLine(std::string_view text, ByteSink &sink);

    std::string line_;
};

} // namespace cli::dump
