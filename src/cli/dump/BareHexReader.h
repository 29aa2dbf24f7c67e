// Bare hex pairs, as xxd -p, od -A n -t x1 and hex editors write them: hex
// digits in groups an even number long, parted by blanks, or pairs joined by ':'
// or '-' as MAC addresses and fingerprints are written. Every group is as long as
// the first but the last, which may be shorter: a longer first group would be an
// offset, and groups of other lengths another tool's words.
//
// A group longer than a pair is read in the order written when it stands alone at
// the start of its line, as xxd -p writes it. Beside another group, or after a
// blank, it is laid out as od -t x2 and hexdump write words, whose bytes are in an
// order the text does not show: refused. So is a line whose first group follows
// two blanks or more, as od -A n -t d1 and u1 write decimal numbers, which pairs
// of decimal digits would pass for.
#pragma once

#include "ShapeReader.h"
#include "TextPosition.h"

namespace cli::dump {

class BareHexReader final : public ShapeReader {
public:
    std::optional<Fault> read(std::string_view text, ByteSink &sink) override;
    std::optional<Fault> finish(ByteSink &sink) override;

    static constexpr const char *kDescription = "bare hex pairs (xxd -p, od -A n -t x1, 41:42:43)";

private:
    std::optional<Fault> readCharacter(char c);
    std::optional<Fault> startGroup();
    std::optional<Fault> separator(char c);
    std::optional<Fault> endGroup();
    Fault fault(const TextPosition &where, std::string found) const {
        return {where.line, where.column, kDescription, std::move(found)};
    }

    TextPosition here_;
    TextPosition groupStart_;
    std::uint64_t groupLength_ = 0;
    std::uint64_t firstLength_ = 0;
    bool afterShorter_ = false;
    // Of the current line: a group longer than a pair ends on it; the blanks
    // before its first group.
    bool lineHasLongGroup_ = false;
    unsigned leadingBlanks_ = 0;
    bool lineHasGroup_ = false;
    // Pairs joined by ':' or '-': the digits since the last, and whether one is
    // still waiting for its next pair.
    bool joined_ = false;
    unsigned digitsSinceJoint_ = 0;
    bool afterJoint_ = false;
    bool sawJoined_ = false;
    bool sawLongGroup_ = false;
    char high_ = 0;
    std::string bytes_;
};

} // namespace cli::dump
