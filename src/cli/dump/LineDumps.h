// The line dumps --from dump reads, each by the layout its tool writes.
#pragma once

#include "LineShapeReader.h"

#include <cstdint>
#include <vector>

namespace cli::dump {

// xxd, with any -g, -c, -u or -s: "00000010: 4865 6c6c  Hell"; '*' from -a. A
// group of several bytes is in the order written unless -e wrote it in the
// machine's order: the text column, in the bytes' own order, must show which
// wherever the order matters.
class XxdReader final : public LineShapeReader {
public:
    static constexpr const char *kDescription = "xxd's dump (OFFSET: HEX  TEXT)";

protected:
    const char *shape() const override { return kDescription; }
    std::optional<Fault> readLine(std::string_view text, std::uint64_t line,
                                  ByteSink &sink) override;
    bool closesWithOffset() const override { return false; }
    Run readRun(std::string_view text, ByteSink &sink) override;
    std::optional<Fault> finishShape() override;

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
    // Looks for a group of bytes_ whose text column tells its order.
    void noteOrder() {
        if (!orderShown_ && groupBytes_ > 1)
            lookForOrder();
    }
    void lookForOrder();

    Layout layout_;
    std::size_t groupBytes_ = 0;
    bool orderShown_ = false;
    // The first line with a group whose order matters yet does not show.
    std::uint64_t orderUnshownLine_ = 0;
    std::uint64_t lineRead_ = 0;
};

// hexdump -C: "00000010  48 65 6c 6c  |Hell|", closed by the offset of the end.
class HexdumpReader final : public LineShapeReader {
public:
    static constexpr const char *kDescription = "hexdump -C's dump (OFFSET  HEX  |TEXT|)";

protected:
    const char *shape() const override { return kDescription; }
    std::optional<Fault> readLine(std::string_view text, std::uint64_t line,
                                  ByteSink &sink) override;
    bool closesWithOffset() const override { return true; }
};

// od -A x -t x1: "000010 48 65 6c 6c", closed by the offset of the end; -t x1z
// adds "  >Hell<".
class OdReader final : public LineShapeReader {
public:
    static constexpr std::size_t kHexOffsetDigits = 6;
    static constexpr const char *kDescription = "od -A x -t x1's dump (OFFSET HEX  >TEXT<)";

protected:
    const char *shape() const override { return kDescription; }
    std::optional<Fault> readLine(std::string_view text, std::uint64_t line,
                                  ByteSink &sink) override;
    bool closesWithOffset() const override { return true; }
};

} // namespace cli::dump
