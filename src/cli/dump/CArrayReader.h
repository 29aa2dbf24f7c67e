// Byte arrays as source code writes them: a list of numbers such as "0x41, 0x42,"
// or "0x41 0x42", or a whole array of C, C++, Go, Rust, Python or JavaScript, its
// declaration and what closes it around the elements, with comments anywhere.
// Elements are hex, octal or decimal as C reads them, each at most 0xFF, and may
// carry a cast, as our output for signed types does. The array holds what the
// language would hold: a declared size pads it with zeros (or, in Rust, must be
// the count), and an element type wider than a byte is refused. After the array
// only comments and a NAME_len (xxd -i's, our own --length) may follow, which must
// equal the count of elements, but for the one 0x00 that stands in for an empty
// input, which NAME_len 0 marks as such.
#pragma once

#include "ArrayHead.h"
#include "ShapeReader.h"

#include <cstdint>
#include <string>

namespace cli::dump {

class CArrayReader final : public ShapeReader {
public:
    std::optional<Fault> read(std::string_view text, ByteSink &sink) override;
    std::optional<Fault> finish(ByteSink &sink) override;

    static constexpr const char *kDescription = "a C array or a list of numbers such as 0x41, 0x42";

private:
    enum class Part { head, list, array, after };
    enum class Comment { none, slash, block, blockStar, line };

    std::optional<Fault> readCharacter(char c);
    std::optional<Fault> code(char c, const TextPosition &where);
    std::optional<Fault> headCode(char c);
    std::optional<Fault> openArray(const ArrayHead &head);
    std::optional<Fault> elementCode(char c, const TextPosition &where);
    std::optional<Fault> endWord();
    std::optional<Fault> element(const std::string &word);
    std::optional<Fault> punctuation(char c, const TextPosition &where);
    std::optional<Fault> closeArray(const TextPosition &where);
    Fault fault(const TextPosition &where, std::string found) const {
        return {where.line, where.column, kDescription, std::move(found)};
    }
    std::optional<Fault> readAfter();
    // The zeros a declared size adds after the elements, handed on a block at a time.
    void padWithZeros(ByteSink &sink);

    Part part_ = Part::head;
    Comment comment_ = Comment::none;
    TextPosition here_;
    TextPosition slash_;
    bool lineHasText_ = false;
    PlacedText head_;
    char lastHeadCode_ = 0;
    bool headHasBracket_ = false;
    // The declaration's word for the array: '}' or ']' ends it.
    char closer_ = '}';
    std::optional<std::uint64_t> size_;
    bool sizeExact_ = false;
    unsigned openCalls_ = 0;

    std::string word_;
    TextPosition wordStart_;
    bool expectingElement_ = true;
    bool inCast_ = false;
    // A list without braces: its elements are parted by commas, or by blanks
    // when every one is written in hex.
    bool sawComma_ = false;
    bool blankParted_ = false;
    bool allHex_ = true;
    TextPosition firstElement_;
    std::string bytes_;
    std::uint64_t count_ = 0;
    // The array's first element waits until a second comes or NAME_len is read.
    std::optional<char> firstHeld_;
    std::uint64_t zerosToPad_ = 0;
    PlacedText after_;
};

} // namespace cli::dump
