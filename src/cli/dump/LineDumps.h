// The line dumps --from dump reads, each by the layout its tool writes.
#pragma once

#include "LineShapeReader.h"

#include <cstdint>
#include <vector>

namespace cli::dump {

// xxd, with any -g, -c, -u or -s: "00000010: 4865 6c6c  Hell"; '*' from -a.
class XxdReader final : public LineShapeReader {
protected:
    const char *shape() const override { return "xxd's dump (OFFSET: HEX  TEXT)"; }
    std::optional<Fault> readLine(std::string_view text, std::uint64_t line,
                                  ByteSink &sink) override;
    bool closesWithOffset() const override { return false; }
    Run readRun(std::string_view text, ByteSink &sink) override;

private:
    // Where the characters of the last line read by the rule stood. Every line but
    // the last is laid out alike, so the next is read at these places with no
    // search; a line that is not laid out alike is read by the rule.
    struct Layout {
        std::size_t length = 0;
        std::size_t offsetDigits = 0;
        std::size_t textStart = 0;
        std::vector<std::uint16_t> pairs;
        std::vector<std::uint16_t> blanks;
    };
    // The line's offset, with its bytes in bytes_, when it is laid out alike.
    std::optional<std::uint64_t> readAlike(std::string_view text);

    Layout layout_;
};

// hexdump -C: "00000010  48 65 6c 6c  |Hell|", closed by the offset of the end.
class HexdumpReader final : public LineShapeReader {
protected:
    const char *shape() const override { return "hexdump -C's dump (OFFSET  HEX  |TEXT|)"; }
    std::optional<Fault> readLine(std::string_view text, std::uint64_t line,
                                  ByteSink &sink) override;
    bool closesWithOffset() const override { return true; }
};

// od -A x -t x1: "000010 48 65 6c 6c", closed by the offset of the end.
class OdReader final : public LineShapeReader {
public:
    static constexpr std::size_t kHexOffsetDigits = 6;

    // Whether an offset has been found where the line before it leads: until
    // then the text may as well be bare hex pairs.
    bool confirmed() const { return chain_.linked() > 0; }
    // Only the closing offset 0 has been read: od's dump of nothing.
    bool empty() const { return chain_.ended() && !hasData_ && closedAtZero_; }

protected:
    const char *shape() const override { return "od -A x -t x1's dump (OFFSET HEX)"; }
    std::optional<Fault> readLine(std::string_view text, std::uint64_t line,
                                  ByteSink &sink) override;
    bool closesWithOffset() const override { return true; }

private:
    bool hasData_ = false;
    bool closedAtZero_ = false;
};

} // namespace cli::dump
